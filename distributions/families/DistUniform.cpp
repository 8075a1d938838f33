#include "distributions/families/DistUniform.h"

#include <algorithm>
#include <cmath>

#include "numerics/SafeMath.h"
#include "numerics/families/Symmetric.h"

namespace {

constexpr int LowerEndDef = 9;
constexpr int UpperEndDef = 10;
constexpr int CurveColor = 0x000000;  // black

constexpr int LowerTag = 111;
constexpr int UpperTag = 112;

// The uniform kurtosis (not excess) 9/5.
constexpr double UniformKurtosis = 1.8;

}  // namespace

TDistUniform::TDistUniform() : TDistFamily(dsBounded)
{
    AddParam(DistParamDefs[LowerEndDef], Lower);
    AddParam(DistParamDefs[UpperEndDef], Upper);
    Color = CurveColor;
}

bool TDistUniform::ReadTag(int tag, std::string_view buffer, int& position)
{
    switch (tag) {
    case LowerTag: ReadDouble(buffer, position, Lower, true); return true;
    case UpperTag: ReadDouble(buffer, position, Upper, true); return true;
    default: return false;
    }
}

double TDistUniform::Cdf(double x) const
{
    if (x < Lower)
        return 0.0;
    if (x > Upper)
        return 1.0;
    return (x - Lower) / (Upper - Lower);
}

double TDistUniform::Surv(double x) const
{
    if (x < Lower)
        return 1.0;
    if (x > Upper)
        return 0.0;
    return (Upper - x) / (Upper - Lower);
}

double TDistUniform::Pdf(double) const
{
    return 1.0 / (Upper - Lower);
}

double TDistUniform::CalcHaz(double x, double, double) const
{
    if (x >= Upper)
        throw nePlusInf;
    return 1.0 / (Upper - x);
}

double TDistUniform::CalcCumHaz(double x, double) const
{
    if (x >= Upper)
        throw nePlusInf;
    if (x <= Lower)
        return 0.0;
    // ln((b - a)/(b - x)): as -ln(1 - F) through log1p in the lower half, where F is small and
    // exact; in the upper half b - x is exact and keeps the digits that 1 - F would lose.
    const double width = Upper - Lower;
    const double cdf = (x - Lower) / width;
    return cdf <= 0.5 ? -std::log1p(-cdf) : -std::log((Upper - x) / width);
}

double TDistUniform::InvCore(double p) const
{
    return InvUniform(p, Lower, Upper);
}

double TDistUniform::CalcStat(int code) const
{
    const double width = Upper - Lower;
    switch (code) {
    case scMean: return 0.5 * (Lower + Upper);
    case scVar: return width * width / 12.0;
    case scSkew: return 0.0;
    case scKurt: return UniformKurtosis;
    default: throw neNotAvailable;
    }
}

bool TDistUniform::CheckParams(const double* values) const
{
    return CheckParamsUniform(values[0], values[1]);
}

void TDistUniform::DefaultParams()
{
    Lower = 0.0;
    Upper = 1.0;
}

void TDistUniform::Estimate(TData& sample)
{
    const double mean = sample.GetStat(scMean);
    const double halfWidth = std::sqrt(3.0) * sample.GetStat(scStdev);
    // The moment ends fall inside the sample's own range for most samples, which would leave
    // values outside the support: an end that falls short moves out to the sample.
    Lower = std::min(mean - halfWidth, sample.GetStat(scMin));
    Upper = std::max(mean + halfWidth, sample.GetStat(scMax));
}
