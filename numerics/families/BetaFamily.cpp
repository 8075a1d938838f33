#include "numerics/families/BetaFamily.h"

#include "numerics/BetaKernels.h"
#include "numerics/GammaBeta.h"
#include "numerics/GammaKernels.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/families/GammaFamily.h"
#include "numerics/families/KernelGuards.h"
#include "numerics/families/MomentStats.h"
#include "numerics/families/NormalBased.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace {

// Relative step below which the quantile iteration has converged; Newton's method squares the
// error of each step, so the result is accurate far beyond it.
constexpr double QuantileTolerance = 1e-10;
constexpr int QuantileMaxSteps = 100;

// ln of the smallest positive double: a quantile below it is 0.
const double LnSmallest = std::log(DBL_TRUE_MIN);
const double LnHalf = std::log(0.5);

// I_t(alpha1, alpha2) and its complement, with u = 1 - t passed as computed by the caller.
void BetaTails(double t, double u, double alpha1, double alpha2, double& lower, double& upper)
{
    if (std::isnan(t) || std::isnan(u) || BRatio(alpha1, alpha2, t, u, &lower, &upper) != 0)
        throw neError;
}

// The point x of [a, b] on the standard interval (t) and its distance from the upper end (u);
// the smaller of the two is computed directly and the other as its complement.
void StandardPoint(double x, double a, double b, double& t, double& u)
{
    const double width = b - a;
    t = (x - a) / width;
    if (t <= 0.5) {
        u = 1.0 - t;
    }
    else {
        u = (b - x) / width;
        t = 1.0 - u;
    }
}

struct TTails {
    double Lower = 0.0;
    double Upper = 0.0;
};

TTails TailsAt(double t, double u, double alpha1, double alpha2)
{
    TTails tails;
    BetaTails(t, u, alpha1, alpha2, tails.Lower, tails.Upper);
    return tails;
}

// t = z/(1 + z) and u = 1/(1 + z) = 1 - t, each to a few units of its own last digit; above 1
// t comes from 1/z, so that an infinite z gives t = 1 and u = 0.
void OddsPoint(double z, double& t, double& u)
{
    t = z <= 1.0 ? z / (1.0 + z) : 1.0 / (1.0 + 1.0 / z);
    u = 1.0 / (1.0 + z);
}

TTails OddsTails(double z, double alpha1, double alpha2)
{
    double t = 0.0;
    double u = 0.0;
    OddsPoint(z, t, u);
    return TailsAt(t, u, alpha1, alpha2);
}

// phi(r) = r - 1 - ln r, given r and e = r - 1 each to full accuracy: near 1 through e, where
// ln r and e cancel; elsewhere through ln r itself, since 1 + e rounds a tiny r away.
double Deviance(double r, double e)
{
    return std::fabs(e) < 0.5 ? RLog1(e) : e - std::log(r);
}

// Shapes from which the beta density is formed around its centre x0 = alpha1/s, s = alpha1 +
// alpha2: t^alpha1 u^alpha2/B = sqrt(alpha1 alpha2/(2 pi s)) e^(-BCorr - alpha1 phi(t/x0) -
// alpha2 phi(u/(1 - x0))) with phi(r) = r - 1 - ln r (Stirling's formula for the three gamma
// functions). The logarithms of the plain form would cancel to their last digits.
constexpr double CentredShapes = 8.0;

// The standard beta density t^(alpha1 - 1) u^(alpha2 - 1)/B(alpha1, alpha2) at 0 < t = 1 - u;
// below the normal range it may come out inexact or 0.
double StdBetaDensity(double t, double u, double alpha1, double alpha2)
{
    if (alpha1 >= CentredShapes && alpha2 >= CentredShapes) {
        // t/x0 - 1 = (t alpha2 - u alpha1)/alpha1, u/(1 - x0) - 1 = -(t alpha2 - u alpha1)/alpha2.
        const double d = t * alpha2 - u * alpha1;
        const double s = alpha1 + alpha2;
        const double exponent = -BCorr(alpha1, alpha2) -
                                alpha1 * Deviance(t * s / alpha1, d / alpha1) -
                                alpha2 * Deviance(u * s / alpha2, -d / alpha2) +
                                0.5 * std::log(alpha1 / (2.0 * std::numbers::pi) * (alpha2 / s));
        // Divided by t u only where the quotient cannot come back from below the normal range.
        const double centred = std::exp(exponent);
        if (centred >= DBL_MIN)
            return centred / (t * u);
        return std::exp(exponent - std::log(t) - std::log(u));
    }
    return std::exp((alpha1 - 1.0) * std::log(t) + (alpha2 - 1.0) * std::log(u) -
                    LnBeta(alpha1, alpha2));
}

// The same at a point where the larger of t and u is 1 less the smaller, rounded: a large shape on
// that side would multiply the rounding in the plain form, so its logarithm comes from the smaller
// one there. The quantile's Newton steps keep the form above: its digits are all they need, and
// fits rest on their results to the last bit.
double StdBetaDensityAtPoint(double t, double u, double alpha1, double alpha2)
{
    const bool centred = alpha1 >= CentredShapes && alpha2 >= CentredShapes;
    if (centred || (t <= u ? alpha2 : alpha1) <= CentredShapes)
        return StdBetaDensity(t, u, alpha1, alpha2);
    const double lnT = t <= u ? std::log(t) : std::log1p(-u);
    const double lnU = t <= u ? std::log1p(-t) : std::log(u);
    return std::exp((alpha1 - 1.0) * lnT + (alpha2 - 1.0) * lnU - LnBeta(alpha1, alpha2));
}

// ln of the standard density at 0 < t = 1 - u, by the likelihood's form.
double LnStdBetaDensityAtPoint(double t, double u, double alpha1, double alpha2)
{
    const double lnT = t <= u ? std::log(t) : std::log1p(-u);
    const double lnU = t <= u ? std::log1p(-t) : std::log(u);
    const double d = t * alpha2 - u * alpha1;
    double lnf = 0.0;
    TLnStdBetaDensity(alpha1, alpha2)(&lnT, &lnU, &d, &lnf, 1);
    return lnf;
}

// Solves I_v(alpha1, alpha2) = p (its complement q = 1 - p) for v in (0, 1/2], the caller having
// made sure that the root lies there. Newton's method runs on ln v against the logarithm of the
// smaller tail: both tails behave like powers or exponentials of v, which that scale makes nearly
// straight, so that tiny quantiles take as few steps as central ones. A bracket of the root
// catches the steps that overshoot.
double StdInvBetaLowerHalf(double p, double q, double alpha1, double alpha2)
{
    const bool onLowerTail = p <= q;
    const double lnTarget = std::log(onLowerTail ? p : q);
    // Start: the leading term v^alpha1/(alpha1 B) of the lower tail, or the mean.
    double u = onLowerTail ? (lnTarget + std::log(alpha1) + LnBeta(alpha1, alpha2)) / alpha1
                           : std::log(alpha1 / (alpha1 + alpha2));
    double lo = -INFINITY;
    double hi = LnHalf;
    u = std::min(u, hi);
    for (int steps = 0; steps < QuantileMaxSteps; ++steps) {
        if (u < LnSmallest)
            return 0.0;
        const double v = std::exp(u);
        double lower = 0.0;
        double upper = 0.0;
        BetaTails(v, 1.0 - v, alpha1, alpha2, lower, upper);
        // f increases with v and vanishes at the root.
        const double tail = onLowerTail ? lower : upper;
        const double f = onLowerTail ? std::log(tail) - lnTarget : lnTarget - std::log(tail);
        if (f == 0.0)
            return v;
        if (f > 0.0)
            hi = u;
        else
            lo = u;
        // d(ln tail)/d(ln v) = v density/tail.
        const double newton = f / (v * StdBetaDensity(v, 1.0 - v, alpha1, alpha2) / tail);
        if (std::fabs(newton) <= QuantileTolerance)
            return std::exp(u - newton);
        const double next = u - newton;
        if (std::isfinite(next) && lo < next && next < hi)
            u = next;
        else if (std::isfinite(lo))
            u = (lo + hi) / 2.0;
        else
            u -= std::max(1.0, hi - u);
        if (hi - lo <= QuantileTolerance)
            return std::exp(u);
    }
    throw neError;
}

// Solves I_x(alpha1, alpha2) = p, 1 - I_x = q for x and y = 1 - x, iterating on whichever of the
// two lies in (0, 1/2] so that both keep their relative accuracy.
void StdInvBeta(double p, double q, double alpha1, double alpha2, double& x, double& y)
{
    if (p <= 0.0) {
        x = 0.0;
        y = 1.0;
        return;
    }
    if (q <= 0.0) {
        x = 1.0;
        y = 0.0;
        return;
    }
    double lowerAtHalf = 0.0;
    double upperAtHalf = 0.0;
    BetaTails(0.5, 0.5, alpha1, alpha2, lowerAtHalf, upperAtHalf);
    const bool rootInLowerHalf = p <= q ? p <= lowerAtHalf : q >= upperAtHalf;
    if (rootInLowerHalf) {
        x = StdInvBetaLowerHalf(p, q, alpha1, alpha2);
        y = 1.0 - x;
    }
    else {
        // 1 - x solves I_(1 - x)(alpha2, alpha1) = q.
        y = StdInvBetaLowerHalf(q, p, alpha2, alpha1);
        x = 1.0 - y;
    }
}

// Whether x lies strictly inside (a, b) while t or u = 1 - t falls below the normal range (x next
// to an end of a wide interval), where the small one has lost its digits or underflowed to 0.
bool NextToEnd(double x, double a, double b, double t, double u)
{
    return x > a && x < b && (t < DBL_MIN || u < DBL_MIN);
}

// ln t (at the lower end) or ln u of such a point, from the distance to the end and the width.
double LnShareNextToEnd(double x, double a, double b, bool atLowerEnd)
{
    return std::log(atLowerEnd ? x - a : b - x) - std::log(b - a);
}

// ln of the standard density next to an end; the share of the other end is 1 to the last digit.
double LnStdBetaDensityNextToEnd(double x, double a, double b, double t, double u, double alpha1, double alpha2)
{
    const double lnT = t < DBL_MIN ? LnShareNextToEnd(x, a, b, true) : std::log1p(-u);
    const double lnU = u < DBL_MIN ? LnShareNextToEnd(x, a, b, false) : std::log1p(-t);
    return (alpha1 - 1.0) * lnT + (alpha2 - 1.0) * lnU - LnBeta(alpha1, alpha2);
}

// Both tails next to an end: the smaller is t^alpha1/(alpha1 B) (or u^alpha2/(alpha2 B)) to the
// last digit there.
TTails TailsNextToEnd(double x, double a, double b, double t, double alpha1, double alpha2)
{
    const bool atLowerEnd = t < DBL_MIN;
    const double shape = atLowerEnd ? alpha1 : alpha2;
    const double lnTail = shape * LnShareNextToEnd(x, a, b, atLowerEnd) - std::log(shape) - LnBeta(alpha1, alpha2);
    const double small = DensityExp(lnTail);
    const double rest = -std::expm1(lnTail);
    return atLowerEnd ? TTails{small, rest} : TTails{rest, small};
}

}  // namespace

double CdfBeta(double x, double alpha1, double alpha2, double a, double b)
{
    double t = 0.0;
    double u = 0.0;
    StandardPoint(x, a, b, t, u);
    return (NextToEnd(x, a, b, t, u) ? TailsNextToEnd(x, a, b, t, alpha1, alpha2) : TailsAt(t, u, alpha1, alpha2)).Lower;
}

double SurvBeta(double x, double alpha1, double alpha2, double a, double b)
{
    double t = 0.0;
    double u = 0.0;
    StandardPoint(x, a, b, t, u);
    return (NextToEnd(x, a, b, t, u) ? TailsNextToEnd(x, a, b, t, alpha1, alpha2) : TailsAt(t, u, alpha1, alpha2)).Upper;
}

double PdfBeta(double x, double alpha1, double alpha2, double a, double b)
{
    const double width = b - a;
    if (x == a) {
        if (alpha1 > 1.0)
            return 0.0;
        if (alpha1 == 1.0)
            return alpha2 / width;
        throw nePlusInf;
    }
    if (x == b) {
        if (alpha2 > 1.0)
            return 0.0;
        if (alpha2 == 1.0)
            return alpha1 / width;
        throw nePlusInf;
    }
    double t = 0.0;
    double u = 0.0;
    StandardPoint(x, a, b, t, u);
    if (NextToEnd(x, a, b, t, u))
        return DensityExp(LnStdBetaDensityNextToEnd(x, a, b, t, u, alpha1, alpha2) - std::log(width));
    if (!(t > 0.0 && u > 0.0))
        throw neError;
    const double density = FiniteOrFail(StdBetaDensityAtPoint(t, u, alpha1, alpha2));
    if (density >= DBL_MIN)
        return density / width;
    // Below the normal range the standard density has lost digits that a narrow interval would
    // divide into a normal result.
    return DensityExp(LnStdBetaDensityAtPoint(t, u, alpha1, alpha2) - std::log(width));
}

double LnPdfBeta(double x, double alpha1, double alpha2, double a, double b)
{
    if (x == a || x == b)
        return std::log(PdfBeta(x, alpha1, alpha2, a, b));
    double t = 0.0;
    double u = 0.0;
    StandardPoint(x, a, b, t, u);
    if (NextToEnd(x, a, b, t, u))
        return LnStdBetaDensityNextToEnd(x, a, b, t, u, alpha1, alpha2) - std::log(b - a);
    if (!(t > 0.0 && u > 0.0))
        throw neError;
    return LnStdBetaDensityAtPoint(t, u, alpha1, alpha2) - std::log(b - a);
}

double InvBetaOdds(double p, double alpha1, double alpha2)
{
    if (!(p >= 0.0 && p <= 1.0))
        throw neError;
    double t = 0.0;
    double u = 0.0;
    StdInvBeta(p, 1.0 - p, alpha1, alpha2, t, u);
    return FiniteOrFail(t / u);
}

double CdfBetaOdds(double z, double alpha1, double alpha2)
{
    return z <= 0.0 ? 0.0 : OddsTails(z, alpha1, alpha2).Lower;
}

double SurvBetaOdds(double z, double alpha1, double alpha2)
{
    return z <= 0.0 ? 1.0 : OddsTails(z, alpha1, alpha2).Upper;
}

double LnPdfBetaOdds(double z, double alpha1, double alpha2)
{
    if (!(z > 0.0) || std::isinf(z))
        throw neError;
    // ln u = -ln(1 + z) and ln t = ln z + ln u up to z = 1, -ln(1 + 1/z) beyond, where the two
    // would cancel; the large-shape form takes the distance d = t alpha2 - u alpha1 from the centre
    // as well. dt/dz = u^2.
    const double lnU = -std::log1p(z);
    const double lnT = z <= 1.0 ? std::log(z) + lnU : -std::log1p(1.0 / z);
    const double u = 1.0 / (1.0 + z);
    const double d = z * u * alpha2 - u * alpha1;
    double lnStd = 0.0;
    TLnStdBetaDensity(alpha1, alpha2)(&lnT, &lnU, &d, &lnStd, 1);
    return lnStd + 2.0 * lnU;
}

double InvBeta(double p, double alpha1, double alpha2, double a, double b)
{
    if (!(p >= 0.0 && p <= 1.0))
        throw neError;
    double x = 0.0;
    double y = 0.0;
    StdInvBeta(p, 1.0 - p, alpha1, alpha2, x, y);
    return x <= 0.5 ? a + (b - a) * x : b - (b - a) * y;
}

double InvStudent(double p, double nu)
{
    if (std::isnan(p))
        throw neError;
    if (p <= 0.0)
        throw neMinusInf;
    if (p >= 1.0)
        throw nePlusInf;
    const double pi = std::numbers::pi;
    if (nu == 1.0) {
        // tan(pi (p - 1/2)); near the ends the cotangent of the small tail keeps the digits that
        // the tangent's pole would lose.
        if (p < 0.25)
            return -1.0 / SafeTan(pi * p);
        if (p > 0.75)
            return 1.0 / SafeTan(pi * (1.0 - p));
        return SafeTan(pi * (p - 0.5));
    }
    if (nu == 2.0)
        // sqrt(2) d/sqrt(1 - d^2) with d = 2p - 1, and 1 - d^2 = 4p(1 - p).
        return (2.0 * p - 1.0) / SafeSqrt(2.0 * p * (1.0 - p));
    // t^2/(nu + t^2) is beta(1/2, nu/2) distributed: x from the central probability |2p - 1|,
    // y = 1 - x from the two tails 2 min(p, 1 - p), both exact.
    const bool upperHalf = p >= 0.5;
    const double central = upperHalf ? 2.0 * p - 1.0 : 1.0 - 2.0 * p;
    const double tails = upperHalf ? 2.0 * (1.0 - p) : 2.0 * p;
    double x = 0.0;
    double y = 0.0;
    StdInvBeta(central, tails, 0.5, nu / 2.0, x, y);
    const double t = SafeSqrt(nu * (x / y));
    return upperHalf ? t : -t;
}

double CalcStatBeta(int code, double alpha1, double alpha2, double a, double b)
{
    const double s = alpha1 + alpha2;
    const double w = b - a;
    switch (code) {
    case scMean:
        return FiniteStat(a + w * (alpha1 / s));
    case scVar:
        return FiniteStat((w * (alpha1 / s)) / (s + 1.0) * (w * (alpha2 / s)));
    // The standardized moments are written as products of quotients of like size, so that huge or
    // subnormal shapes overflow no partial product whose result is representable.
    case scSkew:
        // 2 (alpha2 - alpha1) sqrt(s + 1)/(sqrt(alpha1 alpha2) (s + 2)).
        return FiniteStat(2.0 * ((alpha2 - alpha1) / (s + 2.0)) * (std::sqrt(s + 1.0) / std::sqrt(alpha1)) /
                          std::sqrt(alpha2));
    case scKurt:
        return 3.0 + ExcessKurtosisBeta(alpha1, alpha2);
    case scMode:
        if (alpha1 > 1.0 && alpha2 > 1.0)
            return a + w * ((alpha1 - 1.0) / (s - 2.0));
        if ((alpha1 < 1.0 && alpha2 >= 1.0) || (alpha1 == 1.0 && alpha2 > 1.0))
            return a;
        if ((alpha1 >= 1.0 && alpha2 < 1.0) || (alpha1 > 1.0 && alpha2 == 1.0))
            return b;
        throw neUndefined;
    default:
        throw neNotAvailable;
    }
}

double ExcessKurtosisBeta(double alpha1, double alpha2)
{
    // 6 ((alpha1 - alpha2)^2 (s + 1) - alpha1 alpha2 (s + 2))/(alpha1 alpha2 (s + 2)(s + 3)) with
    // s = alpha1 + alpha2, the first term a product of quotients of like size (d/M and d/(s + 3)
    // at most 1 in size, M and m the larger and smaller shape), so that no partial product
    // overflows where the result does not.
    const double s = alpha1 + alpha2;
    const double d = alpha1 - alpha2;
    const double larger = std::fmax(alpha1, alpha2);
    const double smaller = std::fmin(alpha1, alpha2);
    const double spread = (d / larger) * (d / (s + 3.0)) / smaller * ((s + 1.0) / (s + 2.0));
    return FiniteStat(6.0 * (spread - 1.0 / (s + 3.0)));
}

double RandF(double nu1, double nu2)
{
    const double x1 = RandChiSqr(nu1, 0.0);
    const double x2 = RandChiSqr(nu2, 0.0);
    // A zero divisor is the division fault that fails the draw.
    return FiniteOrFail((x1 * nu2) / (x2 * nu1));
}

double RandStudent(double nu)
{
    const double z = RandNormal(1.0, 0.0);
    const double x = RandChiSqr(nu, 0.0);
    return FiniteOrFail(z / SafeSqrt(x / nu));
}

double RandBeta(double alpha1, double alpha2, double a, double b)
{
    // G1/(G1 + G2) from the logarithms of the variates, which with small shapes may both lie
    // below the range of doubles.
    const double lnG1 = LnRandGamma(alpha1);
    const double lnG2 = LnRandGamma(alpha2);
    // Shapes near the least doubles can take both logarithms to -infinity, which orders nothing.
    if (std::isinf(lnG1) && lnG1 == lnG2)
        throw neNotAvailable;
    const double share = lnG1 >= lnG2 ? 1.0 / (1.0 + std::exp(lnG2 - lnG1))
                                      : std::exp(lnG1 - lnG2) / (1.0 + std::exp(lnG1 - lnG2));
    const double width = b - a;
    // Ends far apart overflow the width; the variate is then the weighted mean of the ends.
    return std::isfinite(width) ? a + width * share : a * (1.0 - share) + b * share;
}

double RandPearson6(double alpha1, double alpha2, double beta, double gamma)
{
    const double lnG1 = LnRandGamma(alpha1);
    const double lnG2 = LnRandGamma(alpha2);
    if (std::isinf(lnG1) && lnG1 == lnG2)
        throw neNotAvailable;
    const double ratio = std::exp(lnG1 - lnG2);
    if (std::isinf(ratio))
        throw neError;
    return FiniteOrFail(beta * ratio + gamma);
}

bool CheckParamsBeta(double alpha1, double alpha2, double a, double b)
{
    return IsPositive(alpha1) && IsPositive(alpha2) && IsInterval(a, b);
}

bool CheckParamsPert(double m, double a, double b)
{
    return std::isfinite(m) && IsInterval(a, b) && a <= m && m <= b;
}

bool CheckParamsPearson6(double alpha1, double alpha2, double beta)
{
    return IsPositive(alpha1) && IsPositive(alpha2) && IsPositive(beta);
}

bool CheckParamsF(double nu1, double nu2)
{
    return std::isfinite(nu1) && std::isfinite(nu2) && Floor(nu1) >= 1.0 && Floor(nu2) >= 1.0;
}

bool CheckParamsStudent(double nu)
{
    return std::isfinite(nu) && Floor(nu) >= 1.0;
}

TLnStdBetaDensity::TLnStdBetaDensity(double alpha1, double alpha2)
    : Alpha1(alpha1), Alpha2(alpha2), Centred(alpha1 >= CentredShapes && alpha2 >= CentredShapes)
{
    if (!(IsPositive(alpha1) && IsPositive(alpha2)))
        throw neError;
    if (!Centred) {
        Constant = -LnBeta(alpha1, alpha2);
        return;
    }
    const double s = alpha1 + alpha2;
    Constant = -BCorr(alpha1, alpha2) + 0.5 * std::log(alpha1 / (2.0 * std::numbers::pi) * (alpha2 / s));
    LnSumOver1 = std::log(s / alpha1);
    LnSumOver2 = std::log(s / alpha2);
}

// For large shapes the logarithm of StdBetaDensity's centred form, with ln(t s/alpha1) and
// ln(u s/alpha2) from the caller's ln t and ln u, which saves two logarithms a point.
void TLnStdBetaDensity::operator()(const double* lnT, const double* lnU, const double* d, double* lnf,
                                   std::size_t count) const
{
    if (!Centred) {
        for (std::size_t i = 0; i < count; ++i)
            lnf[i] = (Alpha1 - 1.0) * lnT[i] + (Alpha2 - 1.0) * lnU[i] + Constant;
        return;
    }
    // phi(1 + e) = e - ln(1 + e) from e alone while 1 + e keeps its digits: the sum of ln t and
    // ln(s/alpha1) cancels to a fraction of their size, which alpha1 multiplies.
    for (std::size_t from = 0; from < count; from += DevianceChunk) {
        const std::size_t n = std::min(DevianceChunk, count - from);
        double e1[DevianceChunk];
        double e2[DevianceChunk];
        double args[DevianceChunk];
        double phi1[DevianceChunk];
        double phi2[DevianceChunk];
        for (std::size_t i = 0; i < n; ++i) {
            e1[i] = d[from + i] / Alpha1;
            e2[i] = -d[from + i] / Alpha2;
            args[i] = e1[i] > -0.5 ? e1[i] : 0.0;
        }
        RLog1Block(args, phi1, n);
        for (std::size_t i = 0; i < n; ++i)
            args[i] = e2[i] > -0.5 ? e2[i] : 0.0;
        RLog1Block(args, phi2, n);
        // Both forms are taken and one chosen, so that the loop runs as vector code.
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t k = from + i;
            const double farDeviance1 = e1[i] - (lnT[k] + LnSumOver1);
            const double farDeviance2 = e2[i] - (lnU[k] + LnSumOver2);
            const double deviance1 = e1[i] > -0.5 ? phi1[i] : farDeviance1;
            const double deviance2 = e2[i] > -0.5 ? phi2[i] : farDeviance2;
            lnf[k] = Constant - Alpha1 * deviance1 - Alpha2 * deviance2 - lnT[k] - lnU[k];
        }
    }
}
