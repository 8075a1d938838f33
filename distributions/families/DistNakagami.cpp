#include "distributions/families/DistNakagami.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "numerics/GammaBeta.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/families/GammaFamily.h"
#include "distributions/families/DiscreteSupport.h"
#include "distributions/families/GammaRelatedTerms.h"

namespace {

constexpr int ShapeDef = 35;
constexpr int SpreadDef = 38;
constexpr int CurveColor = 0x369600;  // RGB(0, 150, 54)
// Graph range about the mode, in standard deviations, for m > 1.
constexpr double ModeSpread = 3.6;
// The smallest shape of the family.
constexpr double SmallestShape = 0.5;

// The standard scale s = sqrt(omega/m), also where the quotient leaves the normal range.
double StandardScale(double m, double omega)
{
    const double ratio = omega / m;
    return ratio >= DBL_MIN && ratio <= DBL_MAX ? std::sqrt(ratio) : std::sqrt(omega) / std::sqrt(m);
}

// Whether x^2 and omega/m are normal numbers, so that X^2 can be taken as gamma distributed with
// shape m and scale omega/m as it is.
bool SquareInRange(double x, double m, double omega)
{
    return std::isnormal(x * x) && std::isnormal(omega / m);
}

// The density 2 u g(u^2)/s from the standardised u = x/s, whose square is gamma distributed with
// shape m and scale 1; NaN where u^2 leaves the normal doubles. At a wide or narrow spread the
// density of x^2 itself leaves them while the density of x is a normal number.
double StandardisedPdf(double x, double m, double omega)
{
    const double s = StandardScale(m, omega);
    const double u = x / s;
    const double square = u * u;
    if (!(square >= DBL_MIN && std::isfinite(square)))
        return std::numeric_limits<double>::quiet_NaN();
    return DensityExpScaled(std::log(2.0 * u) + LnPdfGamma(square, m, 1.0, 0.0), 1.0, s);
}

// ln of the density from the same u: ln 2 + (2m - 1) ln u - u^2 - ln Gamma(m) - ln s, with ln u
// from the parts where u leaves the normal range.
double StandardisedLnPdf(double x, double m, double omega)
{
    const double s = StandardScale(m, omega);
    const double u = x / s;
    const double lnU = u >= DBL_MIN && u <= DBL_MAX ? std::log(u) : std::log(x) - std::log(s);
    const double power = 2.0 * m - 1.0;
    // u^0 = 1 also at x = 0.
    const double lnPower = power == 0.0 ? 0.0 : power * lnU;
    return std::log(2.0) + lnPower - u * u - LnGamma(m) - std::log(s);
}

// P(m, u^2) and its complement: a u^2 below the normal range gives u^(2m)/Gamma(m + 1) to the last
// digit, whose complement is 1, and one beyond the doubles the limits 1 and 0.
void StandardisedTails(double x, double m, double omega, double& lower, double& upper)
{
    const double s = StandardScale(m, omega);
    const double u = x / s;
    const double y = u * u;
    if (y >= DBL_MIN) {
        lower = CdfGamma(y, m, 1.0, 0.0);
        upper = SurvGamma(y, m, 1.0, 0.0);
        return;
    }
    const double lnU = u >= DBL_MIN ? std::log(u) : std::log(x) - std::log(s);
    lower = DensityExp(2.0 * m * lnU - LnGamma(m + 1.0));
    upper = 1.0;
}

}  // namespace

TDistNakagami::TDistNakagami() : TDistFamily(dsFamily)
{
    AddParam(DistParamDefs[ShapeDef], M);
    AddParam(DistParamDefs[SpreadDef], Omega);
    Color = CurveColor;
}

// Below x of about 1e-154 the square of x leaves the normal range, and at extreme spreads omega/m,
// where the gamma variable m x^2/omega is formed from x over the root of the scale instead.
double TDistNakagami::Cdf(double x) const
{
    if (x <= 0.0)
        return 0.0;
    if (SquareInRange(x, M, Omega))
        return CdfGamma(x * x, M, Omega / M, 0.0);
    double lower = 0.0;
    double upper = 0.0;
    StandardisedTails(x, M, Omega, lower, upper);
    return lower;
}

double TDistNakagami::Surv(double x) const
{
    if (x <= 0.0)
        return 1.0;
    if (SquareInRange(x, M, Omega))
        return SurvGamma(x * x, M, Omega / M, 0.0);
    double lower = 0.0;
    double upper = 0.0;
    StandardisedTails(x, M, Omega, lower, upper);
    return upper;
}

double TDistNakagami::Pdf(double x) const
{
    if (x < 0.0)
        return 0.0;
    // X^2 is gamma distributed with shape m and scale omega/m; its density keeps the digits
    // that the logarithmic form loses to cancellation for large m.
    if (SquareInRange(x, M, Omega)) {
        const double power = 2.0 * M - 1.0;
        const double lnDensity =
            std::log(2.0) + M * std::log(M / Omega) + power * std::log(x) - M * x * x / Omega - LnGamma(M);
        if (lnDensity > KernelLnValueFloor) {
            const double squareDensity = PdfGamma(x * x, M, Omega / M, 0.0);
            if (squareDensity >= DBL_MIN)
                return 2.0 * x * squareDensity;
        }
    }
    const double standardised = StandardisedPdf(x, M, Omega);
    if (!std::isnan(standardised))
        return standardised;
    return DensityExp(StandardisedLnPdf(x, M, Omega));
}

double TDistNakagami::LogDensity(double x) const
{
    if (!(x > 0.0))
        return TDistBase::LogDensity(x);
    // X^2 is gamma distributed with shape m and scale omega/m; where the square or the scale leaves
    // the normal doubles the standardised form serves.
    if (SquareInRange(x, M, Omega))
        return std::log(2.0 * x) + LnPdfGamma(x * x, M, Omega / M, 0.0);
    return StandardisedLnPdf(x, M, Omega);
}

double TDistNakagami::Rand()
{
    return RandNakagami(M, Omega);
}

bool TDistNakagami::InDomain(double x) const
{
    return x >= 0.0;
}

void TDistNakagami::GetGraphRange(double& lo, double& hi) const
{
    if (M > 1.0) {
        const double mode = GetStat(scMode);
        const double sd = GetStat(scStdev);
        lo = std::fmax(0.0, mode - ModeSpread * sd);
        hi = mode + ModeSpread * sd;
        return;
    }
    lo = 0.0;
    hi = 3.0 * std::sqrt(Omega);
}

void TDistNakagami::SplitRange(double a, double b, int& count, double points[3]) const
{
    if (IntersectInterval(a, b, 0.0, std::numeric_limits<double>::infinity(), points[0], points[1]))
        count = 2;
}

bool TDistNakagami::CheckParams(const double* values) const
{
    return CheckParamsNakagami(values[0], values[1]);
}

double TDistNakagami::InvCore(double p) const
{
    return InvNakagami(p, M, Omega);
}

double TDistNakagami::CalcStat(int code) const
{
    return CalcStatNakagami(code, M, Omega);
}

double TDistNakagami::ExcessKurtosis() const
{
    return ExcessKurtosisNakagami(M);
}

void TDistNakagami::DefaultParams()
{
    M = 2.0;
    Omega = 1.0;
}

void TDistNakagami::Estimate(TData& sample)
{
    RequireMinimumAtLeast(*this, sample, 0.0);
    const TData squares = TransformedSample(sample, [](double x) { return x * x; });
    const double mean = squares.GetStat(scMean);
    Omega = mean;
    M = CheckedRatio(mean * mean, squares.GetStat(scVar));
    // Squares more spread than a half-normal's (heavy right tails) put the moment shape below the
    // smallest, 1/2; and a value at 0 has a positive density only at m = 1/2 (0 above it). The
    // half-normal is the member at that edge, with omega the mean of the squares as for every m.
    if (M < SmallestShape || sample.GetStat(scMin) == 0.0)
        M = SmallestShape;
}
