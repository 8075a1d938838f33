// The regularized incomplete beta function after Didonato and Morris: power series, a finite
// recurrence, a continued fraction and two asymptotic expansions, chosen by the shapes and x.
#include "numerics/BetaKernels.h"
#include "numerics/GammaBeta.h"
#include "numerics/GammaKernels.h"
#include "numerics/NumError.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Every result carries the factor x^a y^b / B(a, b), formed as the exponential of its
// logarithm. In the tails and for large shapes that logarithm is hundreds in size and a sum of
// terms up to a ln x; extended precision keeps its absolute error far below one unit in the
// last place of the double result.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits >= 64, "the power terms need a 64-bit significand");

constexpr double Epsilon = std::numeric_limits<double>::epsilon();
// Terms below this fraction of a sum no longer change it in double precision.
constexpr double SeriesTolerance = 1e-17;
// A shape this small, absolutely and beside the other shape, acts like its limit 0 to full
// double precision: the first-order series in it are then exact.
constexpr double TinyShape = 1e-15;
// Where they are used the series fall at least like 0.7^j and the continued fraction settles
// within about 40 steps; the caps only guard against a loop that cannot end.
constexpr int MaxSeriesTerms = 1000;
constexpr int MaxFractionTerms = 1000;
constexpr Extended HalfLn2Pi = 0.9189385332046727417803297364056176398614L;
// The finite sum that raises a shape rescales by 2^512 before it could overflow.
constexpr double SumRescale = 0x1p512;
constexpr Extended LnSumRescale = 512 * 0.6931471805599453094172321214581765680755L;

// ln Gamma(z) - ((z - 1/2) ln z - z + ln(2 pi) / 2) for z >= 8, by the Stirling series
// sum B_2k / (2k (2k - 1) z^(2k - 1)); the first term left out is below 2e-18 at z = 8.
double StirlingRemainder(double z)
{
    static constexpr std::array<double, 10> Coefficients = {
        1.0 / 12,        -1.0 / 360,     1.0 / 1260,        -1.0 / 1680,      1.0 / 1188,
        -691.0 / 360360, 1.0 / 156,      -3617.0 / 122400,  43867.0 / 244188, -174611.0 / 125400};
    const double t = 1 / (z * z);
    double sum = 0;
    for (auto c = Coefficients.rbegin(); c != Coefficients.rend(); ++c)
        sum = sum * t + *c;
    return sum / z;
}

struct Logs {
    Extended x;
    Extended y;
};

// ln x and ln y for x + y = 1. The smaller of the two holds all its digits while the larger
// may be 1 - x rounded, so both logarithms come from the smaller.
Logs LogsOf(double x, double y)
{
    if (x <= y)
        return {std::log(Extended(x)), std::log1p(-Extended(x))};
    return {std::log1p(-Extended(y)), std::log(Extended(y))};
}

// t - ln(1 + t) for t > -1, accurate relative to the result also for small t, where it is
// t^2 / 2 and the plain difference would cancel: with s = t / (2 + t),
// t - ln(1 + t) = t^2 / (2 + t) - 2 (s^3 / 3 + s^5 / 5 + ...).
Extended RLog1Ext(Extended t)
{
    if (std::fabs(t) > 0.25L)
        return t - std::log1p(t);
    const Extended s = t / (2 + t);
    const Extended s2 = s * s;
    Extended sum = 0;
    for (int k = 12; k >= 1; --k)  // s^2 <= 0.0205: twelve terms reach 1e-21
        sum = sum * s2 + 1.0L / (2 * k + 1);
    return t * t / (2 + t) - 2 * s * s2 * sum;
}

// ln(x^a y^b / B(a, b)) from ln x and ln y. With both shapes large, ln B comes from Stirling's
// formula and each power is taken relative to the mean p = a / (a + b) as a ln(x / p), so that
// no two large logarithms cancel.
Extended LogPowerOverBeta(double a, double b, Extended lnx, Extended lny)
{
    const double a0 = std::min(a, b);
    const double b0 = std::max(a, b);
    const Extended nu = Extended(a0) + b0;
    if (a0 >= 8)
        return a * (lnx + std::log1p(b / Extended(a))) + b * (lny + std::log1p(a / Extended(b)))
            + 0.5L * std::log(Extended(a) * b / nu) - HalfLn2Pi
            - (StirlingRemainder(a) + StirlingRemainder(b) - StirlingRemainder(a + b));
    Extended lnBeta;
    if (b0 >= 8)  // ln Gamma(a0) - (ln Gamma(a0 + b0) - ln Gamma(b0)), the difference by Stirling
        lnBeta = GamLn(a0)
            - ((b0 - 0.5L) * std::log1p(a0 / Extended(b0)) + a0 * (std::log(nu) - 1)
               + StirlingRemainder(a + b) - StirlingRemainder(b0));
    else
        lnBeta = Extended(GamLn(a0)) + GamLn(b0) - GamLn(a + b);
    return a * lnx + b * lny - lnBeta;
}

// e^mu x^a y^b / B(a, b), x + y = 1.
double BrCmp1(Extended mu, double a, double b, double x, double y)
{
    const Logs ln = LogsOf(x, y);
    return double(std::exp(mu + LogPowerOverBeta(a, b, ln.x, ln.y)));
}

// x^a y^b / B(a, b), x + y = 1.
double BrComp(double a, double b, double x, double y)
{
    return BrCmp1(0, a, b, x, y);
}

// I_x(a, b) = x^a / (a B(a, b)) (1 + a sum_j (1 - b)_j x^j / (j! (a + j))), integrating the
// binomial series of (1 - t)^(b - 1); used for x <= 0.7 with b <= 1 or b x <= 0.7.
double BPSer(double a, double b, double x, double y)
{
    double sum = 0;
    double coefficient = 1;
    for (int j = 1; j <= MaxSeriesTerms; ++j) {
        coefficient *= (j - b) / j * x;
        const double term = a * coefficient / (a + j);
        sum += term;
        if (std::fabs(term) <= SeriesTolerance * std::fabs(1 + sum))
            break;
    }
    const Logs ln = LogsOf(x, y);
    return double(std::exp(LogPowerOverBeta(a, b, ln.x, 0) - std::log(Extended(a)))) * (1 + sum);
}

// I_x(a, b) - I_x(a + n, b) = x^a y^b / (a B(a, b)) sum_{i<n} d_i, d_0 = 1,
// d_{i+1} = d_i x (a + b + i) / (a + 1 + i): n steps of the recurrence that raises a.
double BUp(double a, double b, double x, double y, int n)
{
    double sum = 1;
    double d = 1;
    Extended lnScale = 0;
    for (int i = 1; i < n; ++i) {
        d *= x * (a + b + (i - 1)) / (a + i);
        sum += d;
        if (sum > SumRescale) {
            sum /= SumRescale;
            d /= SumRescale;
            lnScale += LnSumRescale;
        }
    }
    return BrCmp1(lnScale + std::log(Extended(sum)) - std::log(Extended(a)), a, b, x, y);
}

// I_x(a, b) for a, b > 1 and x at or below the mean, lambda = a - (a + b) x >= 0:
// x^a y^b / B(a, b) / (E_0 + A_1 / (E_1 + A_2 / (E_2 + ...))), the even part of the continued
// fraction of the ratio, with A_m = (a + m - 1)(a + b + m - 1) m (b - m) x^2 / (a + 2m - 1)^2 and
// E_m = (m (2a + 3m) + a + 2m + (a + m)(lambda + m y)) / (a + 2m + 1) + m (b - m) x / (a + 2m - 1),
// whose terms, written with lambda, do not cancel near the mean.
double BFrac(double a, double b, double x, double y, double lambda)
{
    const auto denominator = [&](double m) {
        const double e = (m * (2 * a + 3 * m) + a + 2 * m + (a + m) * (lambda + m * y)) / (a + 2 * m + 1)
            + m * (b - m) * x / (a + 2 * m - 1);
        if (std::isfinite(e))
            return e;
        // With a shape near the top of the doubles (a + m) lambda overflows although E_m, of
        // the size of lambda, does not: the wider exponent range carries the products.
        const Extended ae = a;
        return double((m * (2 * ae + 3 * m) + ae + 2 * m + (ae + m) * (lambda + m * Extended(y))) / (ae + 2 * m + 1)
                      + m * (b - Extended(m)) * x / (ae + 2 * m - 1));
    };
    const auto numerator = [&](double m) {
        const double s = a + 2 * m - 1;
        return (a + m - 1) / s * ((a + b + m - 1) * x / s) * (m * (b - m) * x);
    };
    // Modified Lentz evaluation; a zero partial denominator is stepped over by a tiny one.
    constexpr double Tiny = 1e-300;
    double fraction = denominator(0);
    double c = fraction;
    double d = 0;
    for (int m = 1; m <= MaxFractionTerms; ++m) {
        const double am = numerator(m);
        const double bm = denominator(m);
        d = bm + am * d;
        c = bm + am / c;
        if (d == 0)
            d = Tiny;
        if (c == 0)
            c = Tiny;
        d = 1 / d;
        const double delta = c * d;
        fraction *= delta;
        if (std::fabs(delta - 1) <= Epsilon)
            break;
    }
    return BrComp(a, b, x, y) / fraction;
}

// I_x(a, b) for a >= 15, b <= 1, x >= 0.5. With t = e^-s the integrand is
// e^(-T s) s^(b - 1) (sinh(s/2) / (s/2))^(b - 1), T = a + (b - 1) / 2; the last factor's power
// series sum c_n s^2n integrates term by term to upper incomplete gamma functions at
// u = -T ln x: I_x(a, b) = Gamma(a + b) / (Gamma(a) T^b) sum_n c_n R_n with
// R_n = Gamma(b + 2n, u) / (Gamma(b) T^2n), R_0 = Q(b, u). The terms fall like (ln x / 2 pi)^2n
// and at most 30 are summed.
double BGrat(double a, double b, double x, double y)
{
    constexpr int MaxTerms = 30;
    const Logs ln = LogsOf(x, y);
    const Extended t = a + (Extended(b) - 1) / 2;
    const Extended u = -t * ln.x;
    // r = u^b e^-u / Gamma(b), with 1 / Gamma(b) = b (1 + Gam1(b)).
    const double r = double(std::exp(b * std::log(u) - u + std::log(b * (1 + Extended(Gam1(b))))));
    double p = 0;
    double q = 0;
    Grat1(b, double(u), r, &p, &q);
    // ln(Gamma(a + b) / (Gamma(a) T^b)) by Stirling's formula; a + b - T = (b + 1) / 2.
    const double lnRatio = (a - 0.5) * std::log1p(b / a) + b * std::log1p((b + 1) / (2 * double(t))) - b
        + StirlingRemainder(a + b) - StirlingRemainder(a);

    // sinh(z) / z = sum f_k z^2k with z = s / 2; the coefficients c_n of its power b - 1 follow
    // from n c_n = sum_{k=1..n} (b k - n) f_k c_{n-k}.
    std::array<double, MaxTerms + 1> f{};
    std::array<double, MaxTerms + 1> c{};
    f[0] = 1;
    c[0] = 1;
    const double w = double(-ln.x);
    const double w2 = w * w;
    const double t2 = double(t) * double(t);
    const double ud = double(u);
    double rn = q;
    double sum = q;
    double wPower = 1;  // w^2n
    for (int n = 0; n < MaxTerms; ++n) {
        // Gamma(s + 2, u) = s (s + 1) Gamma(s, u) + (s + 1 + u) u^s e^-u with s = b + 2n.
        const double s = b + 2 * n;
        rn = (s * (s + 1) * rn + (s + 1 + ud) * r * wPower) / t2;
        wPower *= w2;
        const int m = n + 1;
        f[m] = f[m - 1] / (4.0 * (2 * m) * (2 * m + 1));
        double cm = 0;
        for (int k = 1; k <= m; ++k)
            cm += (b * k - m) * f[k] * c[m - k];
        c[m] = cm / m;
        const double term = c[m] * rn;
        sum += term;
        if (std::fabs(term) <= SeriesTolerance * sum)
            break;
    }
    return std::exp(lnRatio) * sum;
}

// I_x(a, b) for a, b > 100 and x near the mean, lambda = a - (a + b) x between 0 and
// 0.03 min(a, b). Temme's substitution -zeta^2 / 2 = p ln(t / p) + q ln((1 - t) / q), with
// p = a / nu, q = b / nu, nu = a + b, turns the integral into
// p^a q^b / B(a, b) int e^(-nu zeta^2 / 2) f(zeta) dzeta with f = zeta / (t - p). The Taylor
// series of f, found by reverting the series of zeta in t - p, integrates term by term to
// J_k = int_z0^inf e^(-r^2) r^k dr, which follow from J_0 = sqrt(pi) erfc(z0) / 2 by
// J_k = (k - 1) / 2 J_(k-2) + z0^(k-1) e^(-z0^2) / 2. Here z0^2 = -ln(x^a y^b / (p^a q^b))
// = a rlog1(-lambda / a) + b rlog1(lambda / b), rlog1(t) = t - ln(1 + t). The expansion runs in
// powers of 1 / sqrt(min(a, b)) and of lambda / min(a, b); terms up to order 20 are summed.
double BAsym(double a, double b, Extended lambda)
{
    constexpr int Order = 20;
    constexpr int Size = Order + 1;
    const double nu = a + b;
    const double p = a / nu;
    const double q = b / nu;
    // The series variable theta = zeta / rho, rho^2 = min(a, b) / max(a, b), keeps the
    // coefficients bounded for any ratio of the shapes: f is analytic for |theta| < sqrt(2 pi).
    const double ratio = std::min(a, b) / std::max(a, b);
    const double rho = std::sqrt(ratio);

    // zeta^2 = eta^2 sum_j e_j eta^j in eta = (t - p) / (rho sqrt(p q)).
    std::array<double, Size> e{};
    double ratioPower = 1;
    for (int j = 0; j < Size; ++j) {
        const double sign = j % 2 == 0 ? 1 : -1;
        e[j] = 2.0 / (j + 2) * (a <= b ? sign * q + p * ratioPower : sign * q * ratioPower + p);
        ratioPower *= ratio;
    }
    // zeta / rho = eta S(eta), S = sqrt(sum_j e_j eta^j).
    std::array<double, Size> sq{};
    sq[0] = 1;
    for (int j = 1; j < Size; ++j) {
        double acc = e[j];
        for (int i = 1; i < j; ++i)
            acc -= sq[i] * sq[j - i];
        sq[j] = acc / 2;
    }
    // Reversion eta = sum_k v_k theta^k of theta = eta S(eta); power[m][k] is the coefficient
    // of theta^k in eta^m.
    std::array<std::array<double, Size + 1>, Size + 1> power{};
    std::array<double, Size + 1> v{};
    v[1] = 1;
    for (int m = 1; m <= Size; ++m)
        power[m][m] = 1;
    for (int k = 2; k <= Size; ++k) {
        for (int m = 2; m < k; ++m) {
            double acc = 0;
            for (int i = 1; i <= k - m + 1; ++i)
                acc += v[i] * power[m - 1][k - i];
            power[m][k] = acc;
        }
        double acc = 0;
        for (int j = 1; j < k; ++j)
            acc -= sq[j] * power[j + 1][k];
        v[k] = acc;
        power[1][k] = v[k];
    }
    // sqrt(p q) f = theta / eta = sum_k g_k theta^k, the reciprocal of sum_k v_(k+1) theta^k.
    std::array<double, Order + 1> g{};
    g[0] = 1;
    for (int k = 1; k <= Order; ++k) {
        double acc = 0;
        for (int i = 1; i <= k; ++i)
            acc -= v[i + 1] * g[k - i];
        g[k] = acc;
    }

    // Both terms are positive, so z0 keeps its relative accuracy down to the mean itself.
    const Extended z2 = a * RLog1Ext(-lambda / a) + b * RLog1Ext(lambda / b);
    const double z0 = double(std::sqrt(z2));
    // K_k = (2 / nu)^(k/2) e^(z0^2) J_k / rho^k: K_k = (k - 1) / (nu rho^2) K_(k-2)
    // + theta0^(k-1) / (rho sqrt(2 nu)), theta0 = z0 sqrt(2 / nu) / rho.
    const double nuRho2 = nu * ratio;
    const double k1 = 1 / (rho * std::sqrt(2 * nu));
    const double theta0 = z0 * std::sqrt(2 / nu) / rho;
    double kPrev = ErfC1(1, z0) / (2 * std::numbers::inv_sqrtpi);
    double kCur = k1;
    double sum = kPrev - g[1] * kCur;
    double thetaPower = theta0;  // theta0^(k-1)
    for (int k = 2; k <= Order; ++k) {
        const double kNext = (k - 1) / nuRho2 * kPrev + thetaPower * k1;
        thetaPower *= theta0;
        const double term = (k % 2 == 0 ? g[k] : -g[k]) * kNext;
        sum += term;
        kPrev = kCur;
        kCur = kNext;
    }
    const double delta = StirlingRemainder(a) + StirlingRemainder(b) - StirlingRemainder(nu);
    return double(std::exp(-z2 - delta)) * std::numbers::inv_sqrtpi * sum;
}

// 1 - I_x(a, b) for a tiny beside 1 and b, with b x <= 1. To first order in a,
// 1 - I_x(a, b) = a int_x^1 (1 - t)^(b - 1) / t dt
//               = a (-ln x - psi(b) - gamma - sum_j (1 - b)_j x^j / (j! j)).
double APSer(double a, double b, double x)
{
    const double lead = -std::log(x) - Psi(b) - std::numbers::egamma;
    double sum = 0;
    double coefficient = 1;
    for (int j = 1; j <= MaxSeriesTerms; ++j) {
        coefficient *= (j - b) / j * x;
        const double term = coefficient / j;
        sum += term;
        if (std::fabs(term) <= SeriesTolerance * std::fabs(lead - sum))
            break;
    }
    return a * (lead - sum);
}

// I_x(a, b) for b tiny beside 1 and a, x <= 0.5. To first order in b,
// I_x(a, b) = b int_0^x t^(a - 1) / (1 - t) dt = b x^a (1 / a + sum_j x^j / (a + j)).
double FPSer(double a, double b, double x)
{
    const double xa = double(std::exp(a * std::log(Extended(x))));
    if (xa == 0)
        return 0;
    double sum = 0;
    double power = 1;
    for (int j = 1; j <= MaxSeriesTerms; ++j) {
        power *= x;
        const double term = a * power / (a + j);
        sum += term;
        if (term <= SeriesTolerance * (1 + sum))
            break;
    }
    return b / a * xa * (1 + sum);
}

struct Ratio {
    double w;   // I_x(a, b)
    double w1;  // 1 - I_x(a, b)
};

Ratio FromLower(double w)
{
    return {w, 1 - w};
}

Ratio FromUpper(double w1)
{
    return {1 - w1, w1};
}

// min(a, b) <= 1 and x <= 0.5.
Ratio SmallShape(double a, double b, double x, double y)
{
    if (b < std::min(TinyShape, TinyShape * a))
        return FromLower(FPSer(a, b, x));
    if (a < std::min(TinyShape, TinyShape * b) && b * x <= 1)
        return FromUpper(APSer(a, b, x));
    // The complement of I_x(a, b) is I_y(b, a). Where no series fits, b is raised to above 15
    // with the finite sum so that the expansion in a large first shape holds for I_y(b, a).
    if (std::max(a, b) <= 1) {
        if (a >= std::min(0.2, b) || std::pow(x, a) <= 0.9)
            return FromLower(BPSer(a, b, x, y));
        if (x >= 0.3)
            return FromUpper(BPSer(b, a, y, x));
    } else {
        if (b <= 1)
            return FromLower(BPSer(a, b, x, y));
        if (x >= 0.3)
            return FromUpper(BPSer(b, a, y, x));
        if (x < 0.1 && std::pow(x * b, a) <= 0.7)
            return FromLower(BPSer(a, b, x, y));
        if (b > 15)
            return FromUpper(BGrat(b, a, y, x));
    }
    return FromUpper(BUp(b, a, y, x, 20) + BGrat(b + 20, a, y, x));
}

// a, b > 1 and x at or below the mean, lambda = a - (a + b) x >= 0.
Ratio LargeShapes(double a, double b, double x, double y, Extended lambda)
{
    if (b < 40) {
        if (b * x <= 0.7)
            return FromLower(BPSer(a, b, x, y));
        // Lower b to b0 in (0, 1] with the finite sum in the complement, I_y(b0, a) - I_y(b, a),
        // then finish with the series or, for x > 0.7, with the expansion in a large a.
        int n = int(b);
        double b0 = b - n;
        if (b0 == 0) {
            --n;
            b0 = 1;
        }
        double w = BUp(b0, a, y, x, n);
        if (x <= 0.7)
            return FromLower(w + BPSer(a, b0, x, y));
        double a0 = a;
        if (a0 <= 15) {
            w += BUp(a0, b0, x, y, 20);
            a0 += 20;
        }
        return FromLower(w + BGrat(a0, b0, x, y));
    }
    const double smaller = std::min(a, b);
    if (smaller <= 100 || lambda > 0.03 * smaller)
        return FromLower(BFrac(a, b, x, y, double(lambda)));
    return FromLower(BAsym(a, b, lambda));
}

}  // namespace

int BRatio(double a, double b, double x, double y, double* w, double* w1)
{
    *w = 0;
    *w1 = 0;
    if (!(a >= 0 && b >= 0 && std::isfinite(a) && std::isfinite(b)))
        return 1;
    if (a == 0 && b == 0)
        return 2;
    if (!(x >= 0 && x <= 1))
        return 3;
    if (!(y >= 0 && y <= 1))
        return 4;
    if (std::fabs(((x + y) - 0.5) - 0.5) > 3 * Epsilon)
        return 5;
    if (x == 0) {
        if (a == 0)
            return 6;
        *w1 = 1;
        return 0;
    }
    if (y == 0) {
        if (b == 0)
            return 7;
        *w = 1;
        return 0;
    }
    if (a == 0) {
        *w = 1;
        return 0;
    }
    if (b == 0) {
        *w1 = 1;
        return 0;
    }
    // Both shapes far below epsilon: I_x(a, b) = b / (a + b) to double precision, the terms of
    // first order in the shapes being smaller still.
    if (std::max(a, b) < 1e-3 * TinyShape) {
        *w = b / (a + b);
        *w1 = a / (a + b);
        return 0;
    }

    // Each kernel computes I_x(a, b) or its complement I_y(b, a) where its series converge;
    // swapping the roles of (a, x) and (b, y) brings x below 0.5 or below the mean.
    Ratio r{};
    bool swapped = false;
    if (std::min(a, b) <= 1) {
        swapped = x > 0.5;
        r = swapped ? SmallShape(b, a, y, x) : SmallShape(a, b, x, y);
    } else {
        // lambda = a - (a + b) x, formed from the smaller of x and y, which holds all its digits.
        const Extended nu = Extended(a) + b;
        Extended lambda = x <= y ? a - nu * x : nu * y - b;
        swapped = lambda < 0;
        lambda = std::fabs(lambda);
        r = swapped ? LargeShapes(b, a, y, x, lambda) : LargeShapes(a, b, x, y, lambda);
    }
    if (swapped)
        std::swap(r.w, r.w1);
    // Shapes whose sum is beyond the double range leave the kernels' terms undefined.
    if (!(std::isfinite(r.w) && std::isfinite(r.w1)))
        return 8;
    *w = r.w;
    *w1 = r.w1;
    return 0;
}

double IncBeta(double x, double a, double b)
{
    double w = 0;
    double w1 = 0;
    if (BRatio(a, b, x, 1 - x, &w, &w1) != 0)
        throw neError;
    return w;
}
