// A progress object that answers a cancel from its at-th question on, for tests of where a cancel ends work.
#pragma once

#include <chrono>

#include "numerics/Progress.h"

// It asks for a pulse at every poll, so that each evaluation of a search asks once.
class TCancelFrom : public TProgress {
public:
    explicit TCancelFrom(int at) : at(at) { PulseInterval = std::chrono::steady_clock::duration::zero(); }

    int asked = 0;

    bool Canceled() override { return ++asked >= at; }

private:
    int at;
};
