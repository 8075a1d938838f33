#include "distributions/families/DistChiSqr.h"

#include <algorithm>
#include <cmath>

#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/families/GammaFamily.h"
#include "distributions/families/GammaShaped.h"
#include "distributions/families/PenaltyTerms.h"

namespace {

constexpr int DofDef = 12;
constexpr int LocationDef = 6;
constexpr int CurveColor = 0x0000FF;  // red

constexpr int ExponentialCase = 1;

// The chi-squared variable is a gamma variable with half the degrees of freedom as its shape and
// scale 2; with 2 degrees of freedom it is exponential with hazard 1/2.
constexpr double GammaScale = 2.0;
constexpr double ExponentialHazard = 0.5;

constexpr double StartStep = 0.2;

// Graph ends beyond the location for 1 and 2 degrees of freedom; otherwise a span of standard
// deviations (in units of sqrt(nu/2)) around the mode, with a quarter of it added on the right.
constexpr double OneDofGraphSpan = 5.0;
constexpr double TwoDofGraphSpan = 12.0;
constexpr double ModeGraphSpan = 7.0;
constexpr double RightMargin = 0.25;

}  // namespace

TDistChiSqr::TDistChiSqr()
{
    AddParam(DistParamDefs[DofDef], Nu);
    AddParam(DistParamDefs[LocationDef], Lower);
    Color = CurveColor;
}

double TDistChiSqr::Cdf(double x) const
{
    return CdfChiSqr(x, Nu, Lower);
}

double TDistChiSqr::Pdf(double x) const
{
    return PdfChiSqr(x, Nu, Lower);
}

double TDistChiSqr::LogDensity(double x) const
{
    return LnPdfGamma(x, Nu / 2.0, 2.0, Lower);
}

double TDistChiSqr::Surv(double x) const
{
    return SurvChiSqr(x, Nu, Lower);
}

double TDistChiSqr::CalcHaz(double x, double pdf, double surv) const
{
    if (CaseCode == ExponentialCase)
        return ExponentialHazard;
    if (Nu == 1.0 && x == Lower)
        throw nePlusInf;
    return TDistBase::CalcHaz(x, pdf, surv);
}

double TDistChiSqr::CalcCumHaz(double x, double surv) const
{
    if (x <= Lower)
        return 0.0;
    if (CaseCode == ExponentialCase)
        return (x - Lower) * ExponentialHazard;
    // Near the location -ln(surv) cancels; the lower tail keeps the digits there.
    if (surv > 0.5)
        return -std::log1p(-CdfChiSqr(x, Nu, Lower));
    return TDistBase::CalcCumHaz(x, surv);
}

double TDistChiSqr::Rand()
{
    return RandChiSqr(Nu, Lower);
}

void TDistChiSqr::GetGraphRange(double& lo, double& hi) const
{
    lo = Lower;
    if (Nu == 1.0) {
        hi = Lower + OneDofGraphSpan;
    } else if (Nu == 2.0) {
        hi = Lower + TwoDofGraphSpan;
    } else {
        const double mode = Nu - 2.0 + Lower;
        const double end = mode + ModeGraphSpan * SafeSqrt(Nu / 2.0);
        lo = std::max(2.0 * mode - end, Lower);
        hi = end + RightMargin * (end - mode);
    }
}

void TDistChiSqr::ParamsChanged()
{
    CaseCode = Nu == 2.0 ? ExponentialCase : 0;
}

bool TDistChiSqr::CheckParams(const double* values) const
{
    return CheckParamsChiSqr(values[0]);
}

double TDistChiSqr::InvCore(double p) const
{
    return InvChiSqr(p, Nu) + Lower;
}

double TDistChiSqr::CalcStat(int code) const
{
    return CalcStatGamma(code, Nu / 2.0, GammaScale, Lower);
}

double TDistChiSqr::ExcessKurtosis() const
{
    return ExcessKurtosisGamma(Nu / 2.0);
}

void TDistChiSqr::DefaultParams()
{
    Nu = 3.0;
    Lower = 0.0;
}

double TDistChiSqr::NegLogLik(const TData& sample) const
{
    if (!ParamsValid())
        return TDistBase::NegLogLik(sample);
    return GammaShapedNegLogLik(*this, sample, Nu / 2.0, GammaScale);
}

double TDistChiSqr::Penalty(const TData& sample) const
{
    return (BelowTerm(Nu, 1.0) + AboveTerm(Lower, sample.Min())) * NumBig;
}

void TDistChiSqr::EstimateFixedLoc(TData& sample)
{
    Nu = Floor(sample.GetStat(scMean));
    if (Nu >= 1.0)
        return;
    // A mean below 1 leaves no whole degrees of freedom by the mean. With the location at 0 the
    // likelihood is concave in nu, and its maximum over real nu lies below 2: it solves
    // digamma(nu/2) = mean(ln x) - ln 2, which is below -ln 2 = digamma(z) for a z below 1, as
    // mean(ln x) is at most ln(mean). So the best whole value is 1 or 2; the better is kept (1 where
    // neither scores). It also starts the search with a free location.
    Nu = 2.0;
    ParamsChanged();
    double two = INFINITY;
    try {
        two = NegLogLik(sample);
    } catch (TNumError) {
    }
    Nu = 1.0;
    ParamsChanged();
    double one = INFINITY;
    try {
        one = NegLogLik(sample);
    } catch (TNumError) {
    }
    if (two < one) {
        Nu = 2.0;
        ParamsChanged();
    }
}

void TDistChiSqr::EstimateFreeLoc(TData& sample)
{
    // The search treats the degrees of freedom as real; the estimate keeps their whole part.
    const double steps[] = {StartStep * Nu, StartStep * sample.GetStat(scMin)};
    FitMLE(sample, steps);
    Nu = Floor(Nu);
}
