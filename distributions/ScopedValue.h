// Gives a variable a value for the life of a scope and gives it back the one it had, however the
// scope ends (a search that throws leaves no state of its own behind).
#pragma once

template <class T>
class TScopedValue {
public:
    TScopedValue(T& slot, const T& value) : slot(slot), before(slot) { slot = value; }
    ~TScopedValue() { slot = before; }
    TScopedValue(const TScopedValue&) = delete;
    TScopedValue& operator=(const TScopedValue&) = delete;

private:
    T& slot;
    T before;
};
