// The distributions that the default fitting options give for a sample type, for the tests that
// fit the whole catalogue.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "distributions/DistCatalogue.h"
#include "distributions/DistFactory.h"
#include "fitting/Dist.h"

// Every fittable family of the type, one lower-bounded at its location twice (location fixed at
// 0, then estimated); with `only` not empty, just the families it names.
inline std::vector<std::unique_ptr<TDist>> DefaultFitList(int type, const std::vector<int>& only = {})
{
    std::vector<std::unique_ptr<TDist>> list;
    for (int id = 1; id <= DistCount; ++id) {
        if (!IsDistFittable(id) || DistCreators[id] == nullptr)
            continue;
        if (!only.empty() && std::find(only.begin(), only.end(), id) == only.end())
            continue;
        auto dist = std::make_unique<TDist>(id);
        if (dist->GetDistType() != type)
            continue;
        if (dist->GetSupport() == dsLowerBounded) {
            dist->Distribution().LowerState = bsFixed;
            dist->LowerBound() = 0.0;
            list.push_back(std::move(dist));
            dist = std::make_unique<TDist>(id);
        }
        dist->Distribution().LowerState = bsFree;
        list.push_back(std::move(dist));
    }
    return list;
}
