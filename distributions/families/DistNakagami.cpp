#include "distributions/families/DistNakagami.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "numerics/GammaBeta.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/families/GammaFamily.h"
#include "distributions/families/GammaRelatedTerms.h"

namespace {

constexpr int ShapeDef = 35;
constexpr int SpreadDef = 38;
constexpr int CurveColor = 0x369600;  // RGB(0, 150, 54)
// Graph range about the mode, in standard deviations, for m > 1.
constexpr double ModeSpread = 3.6;

// The density 2 u g(u^2)/s from the standardised u = x/s, s = sqrt(omega/m), whose square is gamma
// distributed with shape m and scale 1; NaN where u^2 leaves the normal doubles. At a wide or
// narrow spread the density of x^2 itself leaves them while the density of x is a normal number.
double StandardisedPdf(double x, double m, double omega)
{
    const double s = std::sqrt(omega / m);
    const double u = x / s;
    const double square = u * u;
    if (!(square >= DBL_MIN && std::isfinite(square)))
        return std::numeric_limits<double>::quiet_NaN();
    return DensityExpScaled(std::log(2.0 * u) + LnPdfGamma(square, m, 1.0, 0.0), 1.0, s);
}

}  // namespace

TDistNakagami::TDistNakagami() : TDistFamily(dsFamily)
{
    AddParam(DistParamDefs[ShapeDef], M);
    AddParam(DistParamDefs[SpreadDef], Omega);
    Color = CurveColor;
}

// Below x of about 1e-154 the square of x leaves the normal range, where the gamma variable
// m x^2/omega is formed from x over the root of the scale instead; where that too is below the
// normal range, P(m, y) is y^m/Gamma(m + 1) to the last digit and the complement is 1.
double TDistNakagami::Cdf(double x) const
{
    if (x <= 0.0)
        return 0.0;
    const double square = x * x;
    if (square >= DBL_MIN)
        return CdfGamma(square, M, Omega / M, 0.0);
    const double ratio = x / std::sqrt(Omega / M);
    const double y = ratio * ratio;
    if (y >= DBL_MIN)
        return CdfGamma(y, M, 1.0, 0.0);
    return DensityExp(2.0 * M * std::log(ratio) - LnGamma(M + 1.0));
}

double TDistNakagami::Surv(double x) const
{
    if (x <= 0.0)
        return 1.0;
    const double square = x * x;
    if (square >= DBL_MIN)
        return SurvGamma(square, M, Omega / M, 0.0);
    const double ratio = x / std::sqrt(Omega / M);
    const double y = ratio * ratio;
    return y >= DBL_MIN ? SurvGamma(y, M, 1.0, 0.0) : 1.0;
}

double TDistNakagami::Pdf(double x) const
{
    if (x < 0.0)
        return 0.0;
    const double power = 2.0 * M - 1.0;
    // x^0 = 1 also at x = 0.
    const double lnPower = power == 0.0 ? 0.0 : power * std::log(x);
    const double lnDensity = std::log(2.0) + M * std::log(M / Omega) + lnPower - M * x * x / Omega - LnGamma(M);
    // X^2 is gamma distributed with shape m and scale omega/m; its density keeps the digits
    // that the logarithmic form loses to cancellation for large m.
    const double square = x * x;
    if (lnDensity > KernelLnValueFloor && square >= DBL_MIN && std::isfinite(square)) {
        const double squareDensity = PdfGamma(square, M, Omega / M, 0.0);
        if (squareDensity >= DBL_MIN)
            return 2.0 * x * squareDensity;
    }
    const double standardised = StandardisedPdf(x, M, Omega);
    if (!std::isnan(standardised))
        return standardised;
    return FiniteOrFail(std::exp(lnDensity));
}

double TDistNakagami::LogDensity(double x) const
{
    if (!(x > 0.0))
        return TDistBase::LogDensity(x);
    // X^2 is gamma distributed with shape m and scale omega/m; where the square leaves the normal
    // doubles the density's logarithmic form serves.
    const double square = x * x;
    if (square >= DBL_MIN && std::isfinite(square))
        return std::log(2.0 * x) + LnPdfGamma(square, M, Omega / M, 0.0);
    return std::log(2.0) + M * std::log(M / Omega) + (2.0 * M - 1.0) * std::log(x) - M * square / Omega - LnGamma(M);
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

void TDistNakagami::DefaultParams()
{
    M = 2.0;
    Omega = 1.0;
}

void TDistNakagami::Estimate(TData& sample)
{
    if (sample.GetStat(scMin) < 0.0)
        throw neError;
    const TData squares = TransformedSample(sample, [](double x) { return x * x; });
    const double mean = squares.GetStat(scMean);
    Omega = mean;
    M = CheckedRatio(mean * mean, squares.GetStat(scVar));
}
