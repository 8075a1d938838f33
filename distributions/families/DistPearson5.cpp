#include "distributions/families/DistPearson5.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <optional>

#include "numerics/GammaBeta.h"
#include "numerics/GammaKernels.h"
#include "numerics/LineMinimum.h"
#include "distributions/LogLikelihood.h"
#include "numerics/NumError.h"
#include "numerics/VectorMath.h"
#include "numerics/families/GammaFamily.h"
#include "distributions/families/GammaRelatedTerms.h"
#include "distributions/families/PenaltyTerms.h"

namespace {

constexpr int ShapeDef = 0;
constexpr int ScaleDef = 3;
constexpr int LocationDef = 6;
constexpr int CurveColor = 0x0000C0;  // RGB(192, 0, 0)

// Graph ranges by the shape alpha: from this alpha on, mode − Below·sd to mode + Above·sd.
struct TSpreadRow {
    double Alpha;
    double Below;
    double Above;
};
constexpr TSpreadRow SpreadRows[] = {
    {5000.0, 4.0, 4.2}, {400.0, 3.9, 4.2}, {300.0, 3.7, 4.2}, {200.0, 3.5, 4.2}, {100.0, 3.3, 4.2},
    {60.0, 3.0, 4.2},   {33.0, 2.7, 4.9},  {18.0, 2.4, 5.0},  {5.0, 2.0, 5.0},
};

// Below alpha 3 the range ends at gamma + beta·t: from this alpha on, t = Width.
struct TWidthRow {
    double Alpha;
    double Width;
};
constexpr TWidthRow WidthRows[] = {
    {2.0, 3.5},  {1.5, 5.0},  {1.2, 7.0},  {0.9, 10.0}, {0.7, 15.0},
    {0.5, 25.0}, {0.3, 40.0}, {0.2, 50.0}, {0.1, 70.0}, {0.05, 90.0},
};
constexpr double WidestWidth = 100.0;

// The fixed-location fit scans ln alpha in unit steps over [ShapeStepsBelow, ShapeStepsAbove] and
// ends within ShapeTolerance of the minimum in ln alpha. Alpha is about 1/cv^2 for a sample whose
// spread is cv times its distance from the location: e^70 reaches the least cv, near 1e-15, that
// the doubles of its values resolve.
constexpr int ShapeStepsBelow = -25;
constexpr int ShapeStepsAbove = 70;
constexpr double ShapeTolerance = 1e-12;
// Secant steps that finish it from there, the first a step of SecantStart in ln alpha, and not
// beyond ShapeSecantReach of where the search ended.
constexpr int SecantSteps = 8;
constexpr double SecantStart = 1e-6;
constexpr double ShapeSecantReach = 1e-3;

// From this shape on, ln a - psi(a) comes from its asymptotic series, whose terms through
// a^-14 leave less than 1e-15 of it out; below it the difference loses no more than 2 digits.
constexpr double SeriesShape = 10.0;

// ln a - psi(a) for a > 0, without the cancellation of its two terms at large a, where it is
// about 1/(2a): the equation of the best shape of a sample narrow against its distance from the
// location puts c there.
double LnMinusPsi(double a)
{
    if (a < SeriesShape)
        return std::log(a) - Psi(a);
    // B(2k)/(2k) for k = 7 down to 1, in powers of 1/a^2.
    constexpr double Coefficients[] = {1.0 / 12.0, -691.0 / 32760.0, 1.0 / 132.0, -1.0 / 240.0,
                                       1.0 / 252.0, -1.0 / 120.0,    1.0 / 12.0};
    const double inverseSquare = 1.0 / (a * a);
    double sum = 0.0;
    for (const double coefficient : Coefficients)
        sum = sum * inverseSquare + coefficient;
    return 0.5 / a + sum * inverseSquare;
}

// The sums of the shape's equation taken about a reference r near the values: with e = r/y - 1,
// c = ln(1 + mean e) - mean ln(1 + e) = mean RLog1(e) - RLog1(mean e), where RLog1(e) = e - ln(1 + e),
// keeps its digits where ln mean(1/y) and mean ln y, written out, would cancel.
struct TReciprocalGap {
    double Gap = 0.0;
    double MeanReciprocal = 0.0;
};

TReciprocalGap ReciprocalGap(const TData& sample, double location)
{
    const std::size_t n = sample.Values.size();
    const bool weighted = sample.Weighting == wtWeighted;
    if ((!weighted && sample.Weighting != wtPlain) || !sample.WeightsMatchValues())
        throw neError;
    const auto weightAt = [&](std::size_t i) { return weighted ? sample.Weights[i] : 1.0; };
    double total = 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double y = sample.Values[i] - location;
        if (y > 0.0) {
            total += weightAt(i);
            sum += weightAt(i) * y;
        }
    }
    if (!(total > 0.0))
        throw neError;
    const double reference = sum / total;
    if (!(reference > 0.0) || !std::isfinite(reference))
        throw neError;
    double meanE = 0.0;
    double meanRLog1 = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double y = sample.Values[i] - location;
        if (!(y > 0.0))
            continue;
        const double e = (reference - y) / y;
        meanE += weightAt(i) * e;
        meanRLog1 += weightAt(i) * RLog1(e);
    }
    meanE /= total;
    meanRLog1 /= total;
    return {meanRLog1 - RLog1(meanE), (1.0 + meanE) / reference};
}

// ln f = a ln w - w - ln Gamma(a) + ln w - ln beta changes by (a + 1 - w) d - w d^2/2 where ln w
// moves by d. From the double w = beta/x' to the exact beta/(x' + rest), d is the first-order
// term of the quotient's rounding and of rest: a large shape multiplies it by its square root
// (a + 1 - w), far beyond the rounding of the sum.
double ExactDistanceTerm(double alpha, double beta, double xp, double rest)
{
    const double w = beta / xp;
    if (!(w >= DBL_MIN && w <= DBL_MAX))
        return 0.0;
    const double d = (std::fma(-w, xp, beta) / w - rest) / xp;
    return (alpha + 1.0 - w) * d - 0.5 * w * d * d;
}

}  // namespace

TDistPearson5::TDistPearson5()
{
    AddParam(DistParamDefs[ShapeDef], Alpha);
    AddParam(DistParamDefs[ScaleDef], Beta);
    AddParam(DistParamDefs[LocationDef], Lower, true);
    Color = CurveColor;
}

// P(X <= x) = P(G >= 1/x'), the upper gamma tail, which keeps its digits where it is small.
// 1/x' is gamma distributed with shape alpha and scale 1/beta. Where either reciprocal leaves the
// normal range (a subnormal x' or an extreme scale) the gamma variable beta/x' is formed whole.
double TDistPearson5::Cdf(double x) const
{
    const double xp = x - Lower;
    if (xp <= 0.0)
        return 0.0;
    const double inverse = 1.0 / xp;
    const double rate = 1.0 / Beta;
    if (std::isnormal(inverse) && std::isnormal(rate))
        return SurvGamma(inverse, Alpha, rate, 0.0);
    return SurvGamma(Beta / xp, Alpha, 1.0, 0.0);
}

double TDistPearson5::Surv(double x) const
{
    const double xp = x - Lower;
    if (xp <= 0.0)
        return 1.0;
    const double inverse = 1.0 / xp;
    const double rate = 1.0 / Beta;
    if (std::isnormal(inverse) && std::isnormal(rate))
        return CdfGamma(inverse, Alpha, rate, 0.0);
    return CdfGamma(Beta / xp, Alpha, 1.0, 0.0);
}

double TDistPearson5::Pdf(double x) const
{
    if (x - Lower <= 0.0)
        return 0.0;
    return FiniteOrFail(std::exp(LogDensity(x)));
}

double TDistPearson5::LogDensity(double x) const
{
    const double xp = x - Lower;
    if (xp <= 0.0)
        return TDistBase::LogDensity(x);
    // The gamma kernel at w = beta/x', as in NegLogLik, keeps the digits that the plain
    // logarithmic form loses for large shapes; where w leaves the normal range its logarithm comes
    // from the parts.
    const double w = Beta / xp;
    const double lnW = w >= DBL_MIN && w <= DBL_MAX ? std::log(w) : std::log(Beta) - std::log(xp);
    double lnKernel = 0.0;
    LnGammaKernel(GammaKernelTerms(Alpha), &w, &lnW, &lnKernel, 1);
    const double exactTerm =
        ExactDistanceTermAt(x, [this](double y, double rest) { return ExactDistanceTerm(Alpha, Beta, y, rest); });
    return lnKernel - std::log(xp) + exactTerm;
}

double TDistPearson5::Rand()
{
    return RandPearson5(Alpha, Beta, Lower);
}

void TDistPearson5::GetGraphRange(double& lo, double& hi) const
{
    if (Alpha < 3.0) {
        double width = WidestWidth;
        for (const TWidthRow& row : WidthRows) {
            if (Alpha >= row.Alpha) {
                width = row.Width;
                break;
            }
        }
        lo = Lower;
        hi = Lower + Beta * width;
        return;
    }
    const double mode = GetStat(scMode);
    const double sd = GetStat(scStdev);
    if (Alpha < 5.0) {
        lo = Lower;
        hi = mode + (Alpha >= 4.0 ? 4.5 : 3.5) * sd;
        return;
    }
    for (const TSpreadRow& row : SpreadRows) {
        if (Alpha >= row.Alpha) {
            lo = std::fmax(Lower, mode - row.Below * sd);
            hi = mode + row.Above * sd;
            return;
        }
    }
}

bool TDistPearson5::CheckParams(const double* values) const
{
    return CheckParamsPearson5(values[0], values[1]);
}

double TDistPearson5::InvCore(double p) const
{
    // The lower tail p of x is the upper tail of the gamma variable beta/x.
    return CheckedRatio(1.0, InvGammaUpper(p, Alpha, 1.0 / Beta, 0.0)) + Lower;
}

double TDistPearson5::CalcStat(int code) const
{
    const double a = Alpha;
    switch (code) {
    case scMean:
        if (a <= 1.0)
            throw neUndefined;
        return Beta / (a - 1.0) + Lower;
    case scVar: {
        if (a <= 2.0)
            throw neUndefined;
        const double m = Beta / (a - 1.0);
        return m * m / (a - 2.0);
    }
    case scSkew:
        if (a <= 3.0)
            throw neUndefined;
        return 4.0 * std::sqrt(a - 2.0) / (a - 3.0);
    case scKurt:
        return 3.0 + ExcessKurtosis();
    case scMode:
        return Lower + Beta / (a + 1.0);
    default:
        throw neNotAvailable;
    }
}

// 3 (a + 5)(a - 2)/((a - 3)(a - 4)) less 3.
double TDistPearson5::ExcessKurtosis() const
{
    const double a = Alpha;
    if (a <= 4.0)
        throw neUndefined;
    return 6.0 * ((5.0 * a - 11.0) / (a - 3.0)) / (a - 4.0);
}

void TDistPearson5::DefaultParams()
{
    Alpha = 2.0;
    Beta = 1.0;
    Lower = 0.0;
}

double TDistPearson5::SumNegLogLik(const TData& sample, bool exactDistances) const
{
    if (!ParamsValid())
        return TDistBase::NegLogLik(sample);
    // With w = beta/(x - gamma) the density is w^(alpha + 1) e^-w / (Gamma(alpha) beta).
    const TGammaKernelTerms terms = GammaKernelTerms(Alpha);
    const double lnBeta = std::log(Beta);
    const auto inside = [](double xp) { return xp > 0.0 && !std::isinf(xp); };
    return SumNegLogDensityByBlock(sample, [&](const double* x, double* lnf, std::size_t count) {
        double w[LikelihoodBlock];
        double lnW[LikelihoodBlock];
        for (std::size_t i = 0; i < count; ++i) {
            w[i] = inside(x[i] - Lower) ? Beta / (x[i] - Lower) : 1.0;
            lnW[i] = w[i];
        }
        LogInPlace(lnW, count);
        // Where w leaves the normal range its logarithm comes from the parts.
        for (std::size_t i = 0; i < count; ++i)
            if (w[i] < DBL_MIN)
                lnW[i] = lnBeta - std::log(x[i] - Lower);
        LnGammaKernel(terms, w, lnW, lnf, count);
        for (std::size_t i = 0; i < count; ++i)
            lnf[i] = lnf[i] + lnW[i] - lnBeta;
        if (exactDistances)
            for (std::size_t i = 0; i < count; ++i) {
                const double xp = x[i] - Lower;
                if (inside(xp))
                    lnf[i] += ExactDistanceTerm(Alpha, Beta, xp, DistanceRest(x[i], Lower, xp));
            }
        for (std::size_t i = 0; i < count; ++i)
            if (!inside(x[i] - Lower))
                lnf[i] = LogPdf(x[i]);
    });
}

double TDistPearson5::Penalty(const TData& sample) const
{
    double sum = TooSmallTerm(Alpha) + TooSmallTerm(Beta);
    if (LowerState == bsFree)
        sum += AboveTerm(Lower, sample.Min());
    return sum * NumBig;
}

void TDistPearson5::InitialEstimate(TData& sample)
{
    const double mean = sample.GetStat(scMean);
    const double variance = sample.GetStat(scVar);
    if (mean > 0.0 && variance > 0.0) {
        Alpha = CheckedRatio(mean * mean, variance) + 2.0;
        Beta = mean * (Alpha - 1.0);
    }
    else {
        Alpha = 1.0;
        Beta = 1.0;
    }
}

// With the location held, the likelihood of the inverse gamma is that of a gamma fitted to 1/y:
// the best beta for a shape alpha is alpha / mean(1/y), and what is left of the negative
// log-likelihood per unit weight, ln Gamma(alpha) - alpha ln alpha + alpha (1 + c) with
// c = ln mean(1/y) + mean(ln y) >= 0 (the constant dropped), is strictly convex in alpha: its one
// minimum, where ln alpha - psi(alpha) = c, needs a search in one variable over sums taken once.
// A value on the location has density 0 whatever the parameters are and takes no part (the fit
// then fails there unless it is the single minimum that a fixed location was put on).
void TDistPearson5::EstimateFixedLoc(TData& sample)
{
    const TReciprocalGap gap = ReciprocalGap(sample, Lower);
    const double c = gap.Gap;
    if (!(c > 0.0) || !std::isfinite(c) || !std::isfinite(gap.MeanReciprocal) || !(gap.MeanReciprocal > 0.0))
        throw neError;
    // ln Gamma(alpha) - alpha ln alpha + alpha is -GammaPeakConstant(alpha), which stays small
    // where its terms would cancel at the shapes of a sample narrow against its distance from the
    // location.
    const TLineFunction profile = [c](double v) {
        const double alpha = std::exp(v);
        return alpha * c - GammaPeakConstant(alpha);
    };
    const std::optional<double> v = ScannedMinimum(profile, profile, ShapeStepsBelow, ShapeStepsAbove, ShapeTolerance);
    if (!v)
        throw neError;
    // The minimum of a function is placed only to the square root of its rounding; secant steps
    // on its derivative's equation, ln alpha - psi(alpha) = c, decreasing in alpha, finish it.
    const auto equation = [c](double at) { return LnMinusPsi(std::exp(at)) - c; };
    double from = *v;
    double to = *v + SecantStart;
    double fromValue = equation(from);
    double toValue = equation(to);
    for (int step = 0; step < SecantSteps && toValue != fromValue && toValue != 0.0; ++step) {
        const double next = to - toValue * (to - from) / (toValue - fromValue);
        if (!std::isfinite(next) || std::fabs(next - *v) > ShapeSecantReach)
            break;
        from = to;
        fromValue = toValue;
        to = next;
        toValue = equation(to);
    }
    const double shape = std::fabs(toValue) < std::fabs(equation(*v)) ? to : *v;
    Alpha = std::exp(shape);
    Beta = Alpha / gap.MeanReciprocal;
}

void TDistPearson5::EstimateFreeLoc(TData& sample)
{
    const double steps[] = {0.2 * Alpha, 0.2 * Beta, 0.2 * sample.GetStat(scMin)};
    FitMLE(sample, steps);
}
