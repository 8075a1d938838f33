#include "distributions/families/LimitStart.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/NumError.h"

namespace {

constexpr int LimitShapeIndex = 0;
constexpr int LimitScaleIndex = 1;
constexpr int LimitLocationIndex = 2;

// Relative start step of the shape and scale search of a limit family with a fixed location.
constexpr double LimitStartStep = 0.2;

}  // namespace

bool FitLimitFamily(TDistBase& limit, TData& sample, bool locationFixed, double location, TProgress* progress)
{
    limit.Prepare();
    limit.Progress = progress;
    limit.SetDefaults();
    limit.SetParamFixed(LimitLocationIndex, locationFixed);
    if (locationFixed)
        limit.Lower = location;
    limit.Fit(sample);
    if (!limit.FitOk)
        return false;
    if (!locationFixed)
        return true;
    try {
        const double steps[] = {LimitStartStep * *limit.Params[LimitShapeIndex].Value,
                                LimitStartStep * *limit.Params[LimitScaleIndex].Value};
        const int indexes[] = {LimitShapeIndex, LimitScaleIndex};
        limit.FitMLESubset(sample, steps, indexes, 2);
    } catch (const TNumError&) {
        return false;
    }
    return limit.ParamsValid();
}

bool TakeIfBetter(TDistBase& dist, const TData& sample, const double* values)
{
    std::vector<double> present(dist.ParamCount);
    dist.Params.ReadValues(present.data());
    const double presentNegLogLik = dist.ScoreCurrent(sample);
    try {
        if (dist.SetParams(values) && dist.ScoreCurrent(sample) < presentNegLogLik)
            return true;
    } catch (const TNumError&) {
    }
    dist.Params.StoreValues(present.data());
    dist.ParamsChanged();
    return false;
}

TData MirroredSample(const TData& sample)
{
    TData mirrored(sample);
    std::reverse(mirrored.Values.begin(), mirrored.Values.end());
    for (double& x : mirrored.Values)
        x = -x;
    std::reverse(mirrored.Weights.begin(), mirrored.Weights.end());
    mirrored.CalcStats();
    return mirrored;
}
