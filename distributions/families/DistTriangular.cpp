#include "distributions/families/DistTriangular.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "distributions/LogLikelihood.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/VectorMath.h"
#include "distributions/families/ModeFit.h"
#include "numerics/families/MomentStats.h"
#include "numerics/families/Symmetric.h"

namespace {

constexpr int ModeDef = 16;
constexpr int LowerEndDef = 9;
constexpr int UpperEndDef = 10;
constexpr int CurveColor = 0x0000C0;  // RGB(192, 0, 0)

// The distribution function and survival take 1 minus the other side's probability while that
// is at most this.
constexpr double ComplementLimit = 0.5;

// The triangular kurtosis (not excess) 12/5, whatever the mode.
constexpr double TriangularKurtosis = 2.4;

// The mean (a + m + b)/3 solved for m.
double ModeOfMean(double mean, double a, double b)
{
    return 3.0 * mean - a - b;
}

// For fixed ends the likelihood peaks at a sample value: between two of them it is a product of
// (m - a)^-i (b - m)^-(n - i), which has no interior maximum. Every value inside (a, b) is tried in
// one pass, the sums over the values below it carried along: with m at x_k the negative
// log-likelihood is W ln((b - a)/2) - A_k + C_k ln(m - a) - (B - B_k) + (W - C_k) ln(b - m), where
// A_k, B_k and C_k sum ln(x - a), ln(b - x) and the shares over the values below x_k.
double TriangularModeForEnds(const TDistBase& dist, const TData& sample, double& nll)
{
    const double a = dist.Lower;
    const double b = dist.Upper;
    nll = std::numeric_limits<double>::infinity();
    if (!(sample.Min() > a && sample.Max() < b))
        return a;
    const std::size_t n = sample.Values.size();
    double total = 0.0;
    double upperLogs = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double share = LikelihoodShare(sample, i);
        total += share;
        upperLogs += share * std::log(b - sample.Values[i]);
    }
    const double base = total * std::log((b - a) / 2.0);
    double best = a;
    double lowerLogs = 0.0;
    double lowerUpperLogs = 0.0;
    double below = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        const double m = sample.Values[k];
        if (k == 0 || m != sample.Values[k - 1]) {
            const double value = base - lowerLogs + below * std::log(m - a) - (upperLogs - lowerUpperLogs) +
                                 (total - below) * std::log(b - m);
            if (value < nll) {
                nll = value;
                best = m;
            }
        }
        const double share = LikelihoodShare(sample, k);
        lowerLogs += share * std::log(m - a);
        lowerUpperLogs += share * std::log(b - m);
        below += share;
    }
    return best;
}

// F(x) for a <= x <= b with the mode m, on the side of the mode that `rising` tells. Each
// width is divided by b - a on its own: their sum may overflow where the ends lie near both ends
// of the doubles.
double TriangularCdf(double x, double a, double m, double b, bool rising)
{
    const double width = b - a;
    if (rising)
        return (x - a) / (m - a) * ((x - a) / width);
    const double upperShare = (b - x) / (b - m) * ((b - x) / width);
    if (upperShare <= ComplementLimit)
        return 1.0 - upperShare;
    return (m - a) / width + (x - m) / (b - m) * ((b - m) / width + (b - x) / width);
}

}  // namespace

// The shares are the same between halves of the ends, whose distance no longer overflows.
double TDistTriangular::EndsScale() const
{
    return std::isfinite(Upper - Lower) ? 1.0 : 0.5;
}

TDistTriangular::TDistTriangular() : TDistFamily(dsBounded)
{
    AddParam(DistParamDefs[ModeDef], Mode);
    AddParam(DistParamDefs[LowerEndDef], Lower);
    AddParam(DistParamDefs[UpperEndDef], Upper);
    Color = CurveColor;
}

bool TDistTriangular::OnRisingSide(double x) const
{
    if (!(x >= Lower && x <= Upper))
        throw neError;
    return x < Mode || (x == Mode && Mode > Lower);
}

// Across the mode from x: 1 minus the tail beyond x while that is at most one half, else the
// triangle on the other side of the mode plus the band between the mode and x, a sum of positive
// terms. 1 - (b - x)^2/((b - m)(b - a)) alone would cancel where the mode lies at or near a and x
// close to it, and mirrored for the survival.
double TDistTriangular::Cdf(double x) const
{
    const bool rising = OnRisingSide(x);
    const double h = EndsScale();
    return TriangularCdf(h * x, h * Lower, h * Mode, h * Upper, rising);
}

double TDistTriangular::Surv(double x) const
{
    const bool rising = OnRisingSide(x);
    const double h = EndsScale();
    // The mirror image about the origin swaps the ends and the sides of the mode.
    return TriangularCdf(-h * x, -h * Upper, -h * Mode, -h * Lower, !rising);
}

// The share of the side's height times the peak 2/(b - a). Ends near both ends of the doubles
// overflow the differences, which are then taken between halves; a product of the two widths
// would overflow (or underflow) long before the density does.
double TDistTriangular::Pdf(double x) const
{
    // (a - b)/(c - d).
    const auto share = [](double a, double b, double c, double d) {
        const double span = c - d;
        return std::isfinite(span) ? (a - b) / span : (0.5 * a - 0.5 * b) / (0.5 * c - 0.5 * d);
    };
    const double ratio = OnRisingSide(x) ? share(x, Lower, Mode, Lower) : share(Upper, x, Upper, Mode);
    if (ratio == 0.0)
        return 0.0;
    const double width = Upper - Lower;
    const double peak = std::isfinite(width) ? 2.0 / width : 1.0 / (0.5 * Upper - 0.5 * Lower);
    const double density = ratio * peak;
    if (std::isinf(density))
        throw nePlusInf;
    return density;
}

double TDistTriangular::LogDensity(double x) const
{
    if (!(x > Lower && x < Upper))
        return TDistBase::LogDensity(x);
    // A slope times the distance to the nearer end, as in the density, each factor in logarithms.
    const double width = std::log(Upper - Lower);
    if (OnRisingSide(x))
        return std::log(2.0 * (x - Lower)) - std::log(Mode - Lower) - width;
    return std::log(2.0 * (Upper - x)) - std::log(Upper - Mode) - width;
}

double TDistTriangular::NegLogLik(const TData& sample) const
{
    const double a = Lower;
    const double b = Upper;
    const double m = Mode;
    const double width = b - a;
    // The density is a slope times the distance to the nearer end: 2/((m - a)(b - a)) on the
    // rising side, 2/((b - m)(b - a)) on the falling one. A side of zero width is never used.
    const double riseSlope = 2.0 / ((m - a) * width);
    const double fallSlope = 2.0 / ((b - m) * width);
    if (!ParamsValid() || (m > a && !std::isnormal(riseSlope)) || (m < b && !std::isnormal(fallSlope)))
        return TDistBase::NegLogLik(sample);
    return SumNegLogDensityByBlock(sample, [&](const double* x, double* lnf, std::size_t count) {
        // The constants as locals, read before the loops, so that the vectorizer sees them fixed;
        // both sides' products are taken and one kept, and the points that need the density's own
        // answer only raise a flag, so that the loops run as vector code.
        const double lower = a;
        const double upper = b;
        const double mode = m;
        const double rise = riseSlope;
        const double fall = fallSlope;
        // Strictly inside, a value at the mode lies on the rising side, as in the density.
        double outside = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            const double rising = (x[i] - lower) * rise;
            const double falling = (upper - x[i]) * fall;
            const bool inside = (x[i] > lower) & (x[i] < upper);
            lnf[i] = !inside ? 1.0 : x[i] <= mode ? rising : falling;
            outside = inside ? outside : 1.0;
        }
        LogInPlace(lnf, count);
        // The ends and beyond keep the density's own answers; a product that underflowed is
        // taken again in logarithms.
        double lost = outside;
        for (std::size_t i = 0; i < count; ++i)
            lost = std::isfinite(lnf[i]) ? lost : 1.0;
        if (lost == 0.0)
            return;
        for (std::size_t i = 0; i < count; ++i)
            if (!(x[i] > a && x[i] < b) || !std::isfinite(lnf[i]))
                lnf[i] = LogPdf(x[i]);
    });
}

double TDistTriangular::CalcHaz(double x, double pdf, double surv) const
{
    if (x == Upper)
        throw nePlusInf;
    return TDistBase::CalcHaz(x, pdf, surv);
}

double TDistTriangular::CalcCumHaz(double x, double surv) const
{
    if (x == Upper)
        throw nePlusInf;
    return TDistBase::CalcCumHaz(x, surv);
}

void TDistTriangular::SplitRange(double a, double b, int& count, double points[3]) const
{
    if (b <= Lower || a >= Upper)
        return;
    if (b <= Mode) {
        count = 2;
        points[0] = std::max(a, Lower);
        points[1] = b;
    } else if (a >= Mode) {
        count = 2;
        points[0] = a;
        points[1] = std::min(b, Upper);
    } else {
        count = 3;
        points[0] = std::max(a, Lower);
        points[1] = Mode;
        points[2] = std::min(b, Upper);
    }
}

double TDistTriangular::InvCore(double p) const
{
    return InvTriangular(p, Mode, Lower, Upper);
}

double TDistTriangular::CalcStat(int code) const
{
    const double a = Lower;
    const double b = Upper;
    const double m = Mode;
    switch (code) {
    case scMean: {
        const double mean = (a + m + b) / 3.0;
        return std::isfinite(mean) ? mean : a / 3.0 + m / 3.0 + b / 3.0;
    }
    // (a^2 + m^2 + b^2 - am - mb - ab)/18 from the three distances between the points: the
    // squares of the ends cancel to nothing for a narrow distribution far from 0 and overflow
    // to inf - inf for wide ones.
    case scVar: {
        const double width = b - a;
        const double rise = m - a;
        const double fall = b - m;
        return FiniteStat((width * width + rise * rise + fall * fall) / 36.0);
    }
    case scSkew: {
        const double e = 2.0 * (m - a) / (b - a) - 1.0;
        return std::numbers::sqrt2 * 2.0 * e * (e * e - 9.0) / (5.0 * SafePow(e * e + 3.0, 1.5));
    }
    case scKurt: return TriangularKurtosis;
    case scMode: return m;
    default: throw neNotAvailable;
    }
}

bool TDistTriangular::CheckParams(const double* values) const
{
    return CheckParamsTriangular(values[ModeIndex], values[ModeLowerIndex], values[ModeUpperIndex]);
}

void TDistTriangular::DefaultParams()
{
    Mode = 0.75;
    Lower = 0.0;
    Upper = 1.0;
}

void TDistTriangular::Estimate(TData& sample)
{
    EstimateModeAndEnds(*this, Mode, sample, ModeOfMean, TriangularModeForEnds);
}

double TDistTriangular::Penalty(const TData& sample) const
{
    return ModePenalty(Mode, Lower, Upper, sample);
}
