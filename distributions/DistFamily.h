// The base that every concrete family derives from: the family's Clone, written once.
#pragma once

#include <memory>

#include "distributions/DistBase.h"

// TFamily is the family itself, TParent the base it would otherwise derive from (TDistBase or a
// shared base such as TDistNonNegative).
template <class TFamily, class TParent = TDistBase>
class TDistFamily : public TParent {
public:
    using TParent::TParent;

    std::unique_ptr<TDistBase> Clone() const override
    {
        auto copy = std::make_unique<TFamily>();
        copy->AssignIdentity(*this);
        return copy;
    }
};
