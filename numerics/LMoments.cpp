#include "numerics/LMoments.h"

#include "numerics/GammaBeta.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// ---- Sample L-moments ----------------------------------------------------------------------
//
// λ_(r+1) = (1/n)·sum_i P_r(i)·x_i, where P_r is the discrete Legendre polynomial of degree r on
// the ranks 1 .. n (the unbiased estimator). With weights, value i stands for c_i copies that
// occupy the ranks from S_(i-1) to S_i = c_1 + ... + c_i of a sample of size N = S_n; its
// coefficient is A_r(S_i) - A_r(S_(i-1)) with A_r(S) = sum_{j <= S} P_r(j), which is a polynomial
// in S and so serves for fractional c_i as well. For whole c_i this is exactly the expanded
// sample's estimate; with every c_i = 1 it is the plain one.

// Sums over pairs of ranks from both ends, using the three-term recurrence of P_r in its degree,
// evaluated at t = 2i - n - 1 (P_r is even or odd in t with r). The values enter less the
// centre c, which keeps the rounding of the sums at the size of the spread, not of the values.
void PlainLMoments(const double* x, int n, double center, double* out, int k)
{
    std::array<double, MaxLMoments + 1> c1{}, c2{};
    for (int j = 3; j <= k; ++j) {
        const double denominator = (j - 1.0) * (n - j + 1.0);
        c1[j] = (2.0 * j - 3.0) / denominator;
        c2[j] = (j - 2.0) * (n + j - 2.0) / denominator;
    }
    double t = -n - 1.0;
    for (int i = 1; i <= n / 2; ++i) {
        t += 2.0;
        const double sum = (x[i - 1] - center) + (x[n - i] - center);
        const double difference = x[i - 1] - x[n - i];
        double previous = 1.0;
        double current = t / (n - 1.0);
        out[0] += sum;
        if (k > 1)
            out[1] += current * difference;
        for (int j = 3; j <= k; j += 2) {
            double older = previous;
            previous = current;
            current = c1[j] * t * previous - c2[j] * older;
            out[j - 1] += current * sum;
            if (j + 1 <= k) {
                older = previous;
                previous = current;
                current = c1[j + 1] * t * previous - c2[j + 1] * older;
                out[j] += current * difference;
            }
        }
    }
    if (n % 2 == 1) {
        // At the middle rank t = 0: the odd polynomials vanish and the even ones follow
        // P_r = -c2·P_(r-2).
        const double middle = x[n / 2] - center;
        out[0] += middle;
        double s = 1.0;
        for (int j = 3; j <= k; j += 2) {
            s = -c2[j] * s;
            out[j - 1] += s * middle;
        }
    }
    for (int j = 0; j < k; ++j)
        out[j] /= n;
    out[0] += center;
}

bool AreCounts(const double* w, int n)
{
    return std::all_of(w, w + n, [](double v) { return v >= 1.0 && std::floor(v) == v; });
}

// A_r(S) follows A_r = a_r·(2S - N)·A_(r-1) - b_r·A_(r-2) from A_0 = S and A_1 = S(S - N)/(N - 1),
// with a_r = (2r - 1)/((r + 1)(N - r)) and b_r = (r - 2)(N + r - 1)/((r + 1)(N - r)). The
// coefficient D_r = A_r(S_i) - A_r(S_(i-1)) is carried by the differenced recurrence
//   D_r = a_r·((2S_i - N)·D_(r-1) + 2c_i·A_(r-1)(S_(i-1))) - b_r·D_(r-2),
// which keeps it proportional to c_i instead of subtracting two values of order N.
void WeightedLMoments(const double* x, const double* w, int n, double center, double* out, int k)
{
    double total = 0.0;
    for (int i = 0; i < n; ++i)
        total += w[i];
    // Weights without a positive sum describe no sample; everything stays 0.
    if (!(total > 0.0))
        return;
    const double size = AreCounts(w, n) ? total : n;
    const double scale = size / total;

    std::array<double, MaxLMoments> a{}, b{};
    for (int r = 2; r < k; ++r) {
        a[r] = (2.0 * r - 1.0) / ((r + 1.0) * (size - r));
        b[r] = (r - 2.0) * (size + r - 1.0) / ((r + 1.0) * (size - r));
    }
    std::array<double, MaxLMoments> before{}, after{}, coefficient{};
    double reached = 0.0;
    for (int i = 0; i < n; ++i) {
        // The last rank is set to N itself, so that the coefficients of every L-moment but the
        // first sum to zero as closely as the recurrences allow: λ2, λ3, ... stay shift-invariant.
        const double rank = i == n - 1 ? size : reached + w[i] * scale;
        const double width = rank - reached;
        const double u = 2.0 * rank - size;
        after[0] = rank;
        coefficient[0] = width;
        if (k > 1) {
            after[1] = rank * (rank - size) / (size - 1.0);
            coefficient[1] = width * (rank + reached - size) / (size - 1.0);
        }
        for (int r = 2; r < k; ++r) {
            after[r] = a[r] * u * after[r - 1] - b[r] * after[r - 2];
            coefficient[r] = a[r] * (u * coefficient[r - 1] + 2.0 * width * before[r - 1])
                             - b[r] * coefficient[r - 2];
        }
        for (int r = 0; r < k; ++r)
            out[r] += coefficient[r] * (x[i] - center);
        before = after;
        reached = rank;
    }
    for (int r = 0; r < k; ++r)
        out[r] /= size;
    out[0] += center;
}

// ---- Wakeby -------------------------------------------------------------------------------
//
// x(F) = ξ + (α/β)(1 - (1 - F)^β) - (γ/δ)(1 - (1 - F)^-δ) is the sum of two terms of the form
// (1 - (1 - F)^s)/s with shapes s = β and s = -δ. For one such term λ_(r+1)/λ_r =
// (r - 1 - s)/(r + 1 + s) for r >= 2 and λ2/λ1 = 1/(2 + s). Eliminating the two scales from
// three consecutive ratios leaves, for the two shapes, an equation linear in their sum σ and
// product π; two such equations fix σ and π, and the shapes are the roots of z² - σz + π.

struct LinearInSumAndProduct {
    double constant, sum, product;  // constant + sum·σ + product·π = 0
};

// From λ2, λ3, λ4.
LinearInSumAndProduct RelationOf234(double l2, double l3, double l4)
{
    return {32.0 * l4 - 25.0 * l3 + 3.0 * l2, 8.0 * l4 + 5.0 * l3 - 3.0 * l2, 2.0 * l4 + 5.0 * l3 + 3.0 * l2};
}

// From λ3, λ4, λ5.
LinearInSumAndProduct RelationOf345(double l3, double l4, double l5)
{
    return {75.0 * l5 - 77.0 * l4 + 16.0 * l3, 15.0 * l5 + 7.0 * l4 - 8.0 * l3, 3.0 * l5 + 7.0 * l4 + 4.0 * l3};
}

// From λ1, λ2, λ3 when ξ = 0.
LinearInSumAndProduct RelationOf123(double l1, double l2, double l3)
{
    return {9.0 * l3 - 11.0 * l2 + 4.0 * l1, 3.0 * l3 - l2, l3 + l2};
}

struct Wakeby {
    double xi, alpha, beta, gamma, delta;
};

// β is the larger root and -δ the smaller, so that β + δ >= 0.
bool SolveShapes(const LinearInSumAndProduct& p, const LinearInSumAndProduct& q, Wakeby& w)
{
    const double determinant = p.sum * q.product - p.product * q.sum;
    const double sigma = (p.product * q.constant - p.constant * q.product) / determinant;
    const double pi = (p.constant * q.sum - p.sum * q.constant) / determinant;
    const double discriminant = sigma * sigma - 4.0 * pi;
    if (!std::isfinite(discriminant) || discriminant < 0.0)
        return false;
    const double root = std::sqrt(discriminant);
    // The root of the larger magnitude without cancellation, the other through the product.
    const double far = sigma >= 0.0 ? (sigma + root) / 2.0 : (sigma - root) / 2.0;
    const double near = far != 0.0 ? pi / far : 0.0;
    w.beta = std::max(far, near);
    w.delta = -std::min(far, near);
    return true;
}

bool IsValid(const Wakeby& w)
{
    return std::isfinite(w.xi) && std::isfinite(w.alpha) && std::isfinite(w.beta) && std::isfinite(w.gamma)
           && std::isfinite(w.delta) && w.delta < 1.0 && w.gamma >= 0.0 && w.alpha + w.gamma >= 0.0;
}

// All five parameters from λ1 .. λ5; the scales from λ2 and λ3, the location from λ1.
bool FitFive(double l1, double l2, double l3, double l4, double l5, Wakeby& w)
{
    if (!SolveShapes(RelationOf234(l2, l3, l4), RelationOf345(l3, l4, l5), w))
        return false;
    const double b = w.beta, d = w.delta;
    // λ2 = p + q and λ3 = p(1 - β)/(3 + β) + q(1 + δ)/(3 - δ), p and q the two terms' λ2.
    const double pRatio = (1.0 - b) / (3.0 + b), qRatio = (1.0 + d) / (3.0 - d);
    const double p = (l3 - l2 * qRatio) / (pRatio - qRatio);
    const double q = l2 - p;
    w.alpha = p * (1.0 + b) * (2.0 + b);
    w.gamma = q * (1.0 - d) * (2.0 - d);
    w.xi = l1 - w.alpha / (1.0 + b) - w.gamma / (1.0 - d);
    return IsValid(w);
}

// ξ = 0 and the other four from λ1 .. λ4; the scales from λ1 and λ2.
bool FitWithZeroLocation(double l1, double l2, double l3, double l4, Wakeby& w)
{
    if (!SolveShapes(RelationOf123(l1, l2, l3), RelationOf234(l2, l3, l4), w))
        return false;
    const double b = w.beta, d = w.delta;
    // λ1 = p + q and λ2 = p/(2 + β) + q/(2 - δ), p and q the two terms' means.
    const double pRatio = 1.0 / (2.0 + b), qRatio = 1.0 / (2.0 - d);
    const double p = (l2 - l1 * qRatio) / (pRatio - qRatio);
    const double q = l1 - p;
    w.alpha = p * (1.0 + b);
    w.gamma = q * (1.0 - d);
    w.xi = 0.0;
    return IsValid(w);
}

// Generalized Pareto fit from λ1, λ2, τ3, written in Wakeby form.
Wakeby FitGeneralizedPareto(double l1, double l2, double t3)
{
    const double d = -(1.0 - 3.0 * t3) / (1.0 + t3);
    const double g = (1.0 - d) * (2.0 - d) * l2;
    const double xi = l1 - g / (1.0 - d);
    if (d > 0.0)
        return {xi, 0.0, 0.0, g, d};
    return {xi, g, -d, 0.0, 0.0};
}

// e^x - 1 with the failure points of SafeExp, accurate also for small x.
double SafeExpMinusOne(double x)
{
    SafeExp(x);
    return std::expm1(x);
}

// e^x, or 0 where SafeExp would fail by underflow: next to the other terms of the quantile
// function and its slope such an exponential counts as zero.
double ExpOrZero(double x)
{
    return x < ExpUnderflowLimit ? 0.0 : SafeExp(x);
}

// (1 - e^(-s·z))/s, its limit z at s = 0.
double ShapeTerm(double s, double z)
{
    if (s == 0.0)
        return z;
    if (-s * z < ExpUnderflowLimit)
        return 1.0 / s;
    return -SafeExpMinusOne(-s * z) / s;
}

// The quantile at z = -ln(1 - F) as it rounds, +infinity where it lies beyond the doubles.
double WakebyQuantileAt(double z, double xi, double alpha, double beta, double gamma, double delta)
{
    return xi + alpha * ShapeTerm(beta, z) + gamma * ShapeTerm(-delta, z);
}

// a·b·c as (a·b)·c, or as a·(b·c) where a·b overflows (a scale next to the largest double times a
// shape above 1) though the product need not.
double ProductOfThree(double a, double b, double c)
{
    const double ab = a * b;
    return std::isfinite(ab) ? ab * c : a * (b * c);
}

// Cdf iteration: at most this many Halley steps, each at most MaxStep in z = -ln(1 - F); a step
// to z <= 0 is replaced by shrinking z by StepShrink.
constexpr int CdfMaxIterations = 25;
constexpr double CdfMaxStep = 3.0;
constexpr double CdfStepShrink = 0.2;
// Converged when the quantile at z is within this fraction of the size of its terms from x.
// The test is relative so that it means the same at every scale of the data.
constexpr double CdfRelativeTolerance = 1e-12;

// ---- Generalized extreme value -------------------------------------------------------------
//
// For the shape k (with the sign where k > 0 bounds the distribution above)
// τ3 = 2(1 - 3^-k)/(1 - 2^-k) - 3, so that
//   G(k) = ln(1 + τ3) = (1 - k)·ln 2 + ln(expm1(-k·ln 1.5)/expm1(-k·ln 2)).
// G falls with a slope between -0.69 and -0.40 everywhere, so Newton's method converges from
// any start, and 1 + τ3 keeps its digits as τ3 nears -1 (k large).

constexpr double Ln2 = std::numbers::ln2;

double LogOnePlusTau3(double k)
{
    const double ln1p5 = std::log(1.5);
    const double ratio = k == 0.0 ? ln1p5 / Ln2 : std::expm1(-k * ln1p5) / std::expm1(-k * Ln2);
    return (1.0 - k) * Ln2 + std::log(ratio);
}

// Below this |k| the slope of G is taken at k = 0: its two parts are each near 1/k there.
constexpr double GevSlopeAtZeroBelow = 1e-6;

double LogOnePlusTau3Slope(double k)
{
    const double ln1p5 = std::log(1.5);
    if (std::fabs(k) < GevSlopeAtZeroBelow)
        return -std::log(3.0) / 2.0;
    return -Ln2 + ln1p5 / std::expm1(k * ln1p5) - Ln2 / std::expm1(k * Ln2);
}

// Newton's method for k: at most GevMaxSteps steps, converged when a step is below
// GevShapeTolerance relative to max(1, |k|).
constexpr int GevMaxSteps = 20;
constexpr double GevShapeTolerance = 1e-12;
// Start: for τ3 <= GevLowTau3 from τ3 + 1 ≈ 2^(1 - k) (k large), else from the published
// quadratic approximation k ≈ 7.8590c + 2.9554c² with c = 2/(3 + τ3) - ln 2/ln 3.
constexpr double GevLowTau3 = -0.97;
// Below this |k| the shape is taken as 0, the Gumbel limit of the formulas for α and ξ.
constexpr double GevZeroShape = 1e-5;

}  // namespace

void SampleLMoments(const double* x, const double* w, int n, double* out, int k)
{
    if (k < 1 || k > MaxLMoments)
        return;
    std::fill(out, out + k, 0.0);
    const double center = x[n / 2];
    if (w == nullptr)
        PlainLMoments(x, n, center, out, k);
    else
        WeightedLMoments(x, w, n, center, out, k);
    if (k < 2)
        return;
    if (out[1] == 0.0) {
        std::fill(out + 1, out + k, 0.0);
        return;
    }
    for (int j = 2; j < k; ++j)
        out[j] /= out[1];
}

void WakebyFitLMoments(const double lm[5], double par[5], int* fail)
{
    const double l1 = lm[0], l2 = lm[1], t3 = lm[2], t4 = lm[3], t5 = lm[4];
    if (!(l2 > 0.0 && std::fabs(t3) < 1.0 && std::fabs(t4) < 1.0 && std::fabs(t5) < 1.0)
        || !std::isfinite(l1) || !std::isfinite(l2)) {
        std::fill(par, par + 5, 0.0);
        *fail = 3;
        return;
    }
    Wakeby w{};
    if (FitFive(l1, l2, t3 * l2, t4 * l2, t5 * l2, w))
        *fail = 0;
    else if (FitWithZeroLocation(l1, l2, t3 * l2, t4 * l2, w))
        *fail = 1;
    else {
        w = FitGeneralizedPareto(l1, l2, t3);
        *fail = 2;
    }
    par[0] = w.xi;
    par[1] = w.alpha;
    par[2] = w.beta;
    par[3] = w.gamma;
    par[4] = w.delta;
}

double InvWakeby(double F, double xi, double alpha, double beta, double gamma, double delta)
{
    if (F == 0.0)
        return xi;
    double x;
    if (F == 1.0) {
        if (delta < 0.0)
            x = xi + alpha / beta - gamma / delta;
        else if (delta == 0.0 && gamma == 0.0 && beta > 0.0)
            x = xi + alpha / beta;
        else
            throw neError;
    } else {
        if (!(F > 0.0 && F < 1.0))
            throw neError;
        x = WakebyQuantileAt(-std::log1p(-F), xi, alpha, beta, gamma, delta);
    }
    return FiniteOrFail(x);
}

namespace {

// Refinement of z near the upper end of the bounded case (δ < 0): the distance to the end,
// r(z) = (α/β) e^(-βz) + (γ/-δ) e^(δz), is matched in its logarithm to end - x, which is exact
// there, where x - ξ has lost the digits of the small survival. Used while r is below this share
// of x - ξ, for at most that many Newton steps.
constexpr double UpperEndShare = 0.25;
constexpr int UpperEndSteps = 4;
constexpr double UpperEndStepTolerance = 4.0 * std::numeric_limits<double>::epsilon();

double RefineNearUpperEnd(double z, double x, double xi, double alpha, double beta, double gamma, double delta)
{
    const double rest = xi + alpha / beta - gamma / delta - x;
    if (!(rest > 0.0 && rest < UpperEndShare * (x - xi)))
        return z;
    const double lnRest = std::log(rest);
    for (int step = 0; step < UpperEndSteps; ++step) {
        const double alphaTerm = alpha / beta * ExpOrZero(-beta * z);
        const double gammaTerm = -gamma / delta * ExpOrZero(delta * z);
        const double r = alphaTerm + gammaTerm;
        if (!(r > 0.0))
            return z;
        // d ln r / dz = (-β·alphaTerm + δ·gammaTerm)/r.
        const double correction = (std::log(r) - lnRest) * r / (beta * alphaTerm - delta * gammaTerm);
        if (!std::isfinite(correction))
            return z;
        z += correction;
        if (std::fabs(correction) <= UpperEndStepTolerance * z)
            break;
    }
    return z;
}

}  // namespace

double WakebyTailExponent(double x, double xi, double alpha, double beta, double gamma, double delta)
{
    if (x <= xi)
        return 0.0;
    if (delta < 0.0 && x >= xi + alpha / beta - gamma / delta)
        return std::numeric_limits<double>::infinity();

    const double y = x - xi;
    // The start's quantiles may lie beyond the doubles at scales next to the largest, and every x
    // below them.
    const auto quantile = [&](double F) { return WakebyQuantileAt(-std::log1p(-F), xi, alpha, beta, gamma, delta); };
    double z = 0.7;
    if (x < quantile(0.1))
        z = 0.0;
    else if (x >= quantile(0.99)) {
        // The upper tail is ruled by the γ term: invert it alone.
        if (delta < 0.0)
            z = SafeLn((y - alpha / beta) * delta / gamma + 1.0) / delta;
        else if (delta == 0.0)
            z = (y - alpha / beta) / gamma;
        else
            z = SafeLn(y * delta / gamma + 1.0) / delta;
    }

    // y(z) = α·g_b - γ·g_d, g_b = (1 - e^-βz)/β, g_d = (1 - e^δz)/δ; its derivatives in z are
    // d1 = α·e_b + γ·e_d and d2 = -αβ·e_b + γδ·e_d.
    struct Point {
        double residual, scale, d1, d2;
    };
    const auto at = [&](double zz) {
        const double eb = ExpOrZero(-beta * zz);
        const double gb = ShapeTerm(beta, zz);
        const double ed = ExpOrZero(delta * zz);
        const double gd = -ShapeTerm(-delta, zz);
        const double alphaTerm = alpha * gb, gammaTerm = gamma * gd;
        return Point{y - (alphaTerm - gammaTerm), std::fabs(alphaTerm) + std::fabs(gammaTerm),
                     alpha * eb + gamma * ed, -ProductOfThree(alpha, beta, eb) + ProductOfThree(gamma, delta, ed)};
    };

    Point p = at(z);
    for (int iteration = 0; iteration < CdfMaxIterations; ++iteration) {
        // The ratio of the derivatives first: at scales near the largest double the product of
        // the residual and d2 overflows.
        double slope = p.d1 + p.residual * (p.d2 / (2.0 * p.d1));
        if (!(slope > 0.0))
            slope = p.d1;
        const double step = FiniteOrFail(std::min(p.residual / slope, CdfMaxStep));
        const double next = z + step;
        if (next > 0.0) {
            z = next;
            p = at(z);
            if (std::fabs(p.residual) <= CdfRelativeTolerance * p.scale) {
                // One more Newton step costs nothing and takes the error from the tolerance
                // down to the rounding of the quantile.
                const double correction = p.residual / p.d1;
                if (std::isfinite(correction))
                    z += correction;
                if (delta < 0.0)
                    z = RefineNearUpperEnd(z, x, xi, alpha, beta, gamma, delta);
                return z;
            }
        } else {
            z *= CdfStepShrink;
            p = at(z);
        }
    }
    throw neError;
}

double CdfWakeby(double x, double xi, double alpha, double beta, double gamma, double delta)
{
    return -std::expm1(-WakebyTailExponent(x, xi, alpha, beta, gamma, delta));
}

double SurvWakeby(double x, double xi, double alpha, double beta, double gamma, double delta)
{
    return std::exp(-WakebyTailExponent(x, xi, alpha, beta, gamma, delta));
}

int GevFitLMoments(const double lm[3], double par[3])
{
    const double l1 = lm[0], l2 = lm[1], t3 = lm[2];
    if (!(l2 > 0.0 && std::fabs(t3) < 1.0) || !std::isfinite(l1) || !std::isfinite(l2))
        return 2;

    const double target = std::log1p(t3);
    double k;
    if (t3 <= GevLowTau3) {
        k = 1.0 - target / Ln2;
    } else {
        const double c = 2.0 / (3.0 + t3) - Ln2 / std::log(3.0);
        k = c * (7.8590 + 2.9554 * c);
    }
    bool converged = false;
    for (int step = 0; step < GevMaxSteps && !converged; ++step) {
        const double change = (LogOnePlusTau3(k) - target) / LogOnePlusTau3Slope(k);
        k -= change;
        converged = std::fabs(change) <= GevShapeTolerance * std::max(1.0, std::fabs(k));
    }
    // τ3 within rounding of 1 can give k = -1, where Γ(1 + k) and the mean are infinite.
    if (!(k > -1.0))
        return 2;
    if (std::fabs(k) < GevZeroShape)
        k = 0.0;

    double alpha, xi;
    if (k == 0.0) {
        alpha = l2 / Ln2;
        xi = l1 - std::numbers::egamma * alpha;
    } else {
        // λ2 = α(1 - 2^-k)Γ(1 + k)/k and λ1 = ξ + α(1 - Γ(1 + k))/k.
        const double lnGamma = LnGamma(1.0 + k);
        alpha = l2 * k / (-std::expm1(-k * Ln2) * SafeExp(lnGamma));
        xi = l1 + alpha * std::expm1(lnGamma) / k;
    }
    par[0] = xi;
    par[1] = alpha;
    par[2] = k;
    return converged ? 0 : 1;
}
