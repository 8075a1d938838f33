#include "distributions/families/DistGamma.h"

#include <cfloat>
#include <cmath>

#include "distributions/LogLikelihood.h"
#include "numerics/SafeMath.h"
#include "numerics/families/GammaFamily.h"
#include "distributions/families/GammaShaped.h"
#include "distributions/families/PenaltyTerms.h"

namespace {

constexpr int ShapeDef = 0;
constexpr int ScaleDef = 3;
constexpr int LocationDef = 6;
constexpr int CurveColor = 0x8000FF;  // pink

// Graph span in means beyond the location for a shape below 1.
constexpr double SmallShapeGraphSpan = 6.0;

// On a sample skewed to the left the likelihood rises towards the normal limit, the shape and minus
// the location growing together, while the search from the moment estimate can stop at a local
// maximum with the location next to the minimum. A second search starts out on that ridge at this
// shape, with the sample's mean and variance, and the better of the two is kept.
constexpr double RidgeStartShape = 1e4;

// Along that ridge the location runs off with the square root of the shape; beyond this shape the
// sample values lose their digits against it and the log-likelihood its own against the shape, so
// that rounding, not the sample, decides the search. There the likelihood lies within about 1e-9
// (relative) of its normal limit.
constexpr double LargestSearchedShape = 1e16;

}  // namespace

TDistGamma::TDistGamma()
{
    AddParam(DistParamDefs[ShapeDef], Alpha);
    AddParam(DistParamDefs[ScaleDef], Beta);
    AddParam(DistParamDefs[LocationDef], Lower);
    Color = CurveColor;
}

double TDistGamma::Cdf(double x) const
{
    return CdfGamma(x, Alpha, Beta, Lower);
}

double TDistGamma::Pdf(double x) const
{
    const double pdf = PdfGamma(x, Alpha, Beta, Lower);
    const double term = DistanceTerm(x);
    if (term == 0.0)
        return pdf;
    // Below the normal range the rounded distance's density may have underflowed to 0 where the
    // term would lift it, or be 0 while the term's exponential overflows: the logarithms join.
    if (pdf >= DBL_MIN)
        return pdf * std::exp(term);
    return DensityExp(LnPdfGamma(x, Alpha, Beta, Lower) + term);
}

double TDistGamma::LogDensity(double x) const
{
    return LnPdfGamma(x, Alpha, Beta, Lower) + DistanceTerm(x);
}

double TDistGamma::DistanceTerm(double x) const
{
    return ExactDistanceTermAt(x, [this](double xp, double rest) { return GammaExactDistanceTerm(Alpha, Beta, xp, rest); });
}

double TDistGamma::Surv(double x) const
{
    return SurvGamma(x, Alpha, Beta, Lower);
}

double TDistGamma::CalcHaz(double x, double pdf, double surv) const
{
    if (Alpha < 1.0 && x == Lower)
        throw nePlusInf;
    return GammaShapedHaz(*this, Beta, x, pdf, surv);
}

double TDistGamma::CalcCumHaz(double x, double surv) const
{
    return GammaShapedCumHaz(*this, Alpha, Beta, x, surv);
}

double TDistGamma::Rand()
{
    return RandGamma(Alpha, Beta, Lower);
}

void TDistGamma::GetGraphRange(double& lo, double& hi) const
{
    if (Alpha < 1.0) {
        lo = Lower;
        hi = Lower + SmallShapeGraphSpan * Alpha * Beta;
        return;
    }
    GammaShapedGraphRange(*this, Alpha, Beta, lo, hi);
}

void TDistGamma::ParamsChanged()
{
    CaseCode = GammaCaseCode(Alpha);
}

bool TDistGamma::CheckParams(const double* values) const
{
    return CheckParamsGamma(values[0], values[1]);
}

double TDistGamma::InvCore(double p) const
{
    return InvGamma(p, Alpha, Beta, Lower);
}

double TDistGamma::CalcStat(int code) const
{
    return CalcStatGamma(code, Alpha, Beta, Lower);
}

double TDistGamma::ExcessKurtosis() const
{
    return ExcessKurtosisGamma(Alpha);
}

void TDistGamma::DefaultParams()
{
    Alpha = 2.0;
    Beta = 1.0;
    Lower = 0.0;
}

double TDistGamma::Penalty(const TData& sample) const
{
    const double tooLarge = Alpha > LargestSearchedShape ? Alpha / LargestSearchedShape : 0.0;
    return (TooSmallTerm(Alpha) + TooSmallTerm(Beta) + AboveTerm(Lower, sample.Min()) + tooLarge) * NumBig;
}

void TDistGamma::EstimateFixedLoc(TData& sample)
{
    GammaMomentEstimate(sample, Alpha, Beta);
}

void TDistGamma::EstimateFreeLoc(TData& sample)
{
    FitGammaShaped(*this, sample, Alpha, Beta);
    // A fixed shape or scale leaves no ridge to follow.
    if (!(sample.GetStat(scSkew) <= 0.0) || IsParamFixed(0) || IsParamFixed(1))
        return;
    // The two fits compete as the searches score their points.
    const double found[] = {Alpha, Beta, Lower};
    const double foundNegLogLik = SearchNegLogLik(sample);
    const double scale = sample.GetStat(scStdev) / std::sqrt(RidgeStartShape);
    const double ridgeStart[] = {RidgeStartShape, scale, sample.GetStat(scMean) - RidgeStartShape * scale};
    try {
        if (!SetParams(ridgeStart))
            return;
        FitGammaShaped(*this, sample, Alpha, Beta);
        if (SearchNegLogLik(sample) < foundNegLogLik)
            return;
    } catch (const TNumError&) {
    }
    SetParams(found);
}
