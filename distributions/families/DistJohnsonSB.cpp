#include "distributions/families/DistJohnsonSB.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "numerics/Normal.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "distributions/families/JohnsonRegion.h"
#include "distributions/families/PowerTerms.h"
#include "numerics/families/KernelGuards.h"
#include "numerics/families/NormalBased.h"

namespace {

constexpr int GammaDef = 42;
constexpr int DeltaDef = 43;
constexpr int LambdaDef = 41;
constexpr int XiDef = 23;
constexpr int LambdaIndex = 2;
constexpr int CurveColor = 0xFF0000;  // blue

// The graph spans these quantiles, or the whole support once they cover most of it.
constexpr double GraphLowP = 0.00023263;
constexpr double GraphHighP = 0.99977;
constexpr double WholeSupportShare = 0.75;

// Limits of the moment series: g/d beyond which exp overflows, passes of either loop, the
// relative change that ends the inner sum and the outer halving, and the exponent beyond which
// a tail term no longer changes 1 + exp(.).
constexpr double MaxGOverD = 709.0;
constexpr int MaxMomentPasses = 750;
constexpr double InnerTolerance = 1e-8;
constexpr double OuterTolerance = 1e-5;
constexpr double NegligibleExp = 23.7;

// The Newton iteration on (gamma, delta): steps and limit.
constexpr int MaxNewtonSteps = 750;
constexpr double NewtonTolerance = 1e-4;

// Coefficients of the published first estimates of delta and gamma (Applied Statistics
// algorithm AS 99).
constexpr double A1 = 0.0124, A2 = 0.0623, A3 = 0.4043, A4 = 0.408, A5 = 0.479, A6 = 0.485,
                 A7 = 0.5291, A8 = 0.5955, A9 = 0.626, A10 = 0.64, A11 = 0.7077, A12 = 0.7466,
                 A13 = 0.8, A14 = 0.9281, A15 = 1.0614, A16 = 1.25, A17 = 1.7973, A18 = 1.8,
                 A19 = 2.163, A20 = 2.5, A21 = 8.5245, A22 = 11.346;

bool AnyZero(const double a[6])
{
    return std::any_of(a, a + 6, [](double v) { return v == 0.0; });
}

bool AnyChanged(const double a[6], const double before[6], double tolerance)
{
    for (int i = 0; i < 6; ++i)
        if (std::fabs((a[i] - before[i]) / a[i]) > tolerance)
            return true;
    return false;
}

// gamma + delta ln(below/above), the standard normal variable of a point at the distances below
// and above from the two ends. (x − xi)/(xi + lambda − x) is z/(1 − z) without the cancellation of
// 1 − z near the top; where it leaves the normal range (a subnormal distance to a wide interval's
// end) its logarithm comes from those of the distances.
double NormalVariable(double gamma, double delta, double below, double above)
{
    return gamma + delta * LnQuotient(below, above);
}

// First estimate of delta from where beta2 lies between the edge of the impossible region and
// the lognormal line.
double StartDelta(const TJohnsonSampleShape& shape)
{
    const double e = (shape.B2 - (shape.B1 + 1.0)) / (shape.LognormalB2 - (shape.B1 + 1.0));
    double f = 2.0;
    if (std::fabs(shape.RootB1) > JohnsonRegionMargin) {
        const double d0 = 1.0 / SafeSqrt(SafeLn(shape.W));
        f = d0 >= A10 ? 2.0 - A21 / (d0 * (d0 * (d0 - A19) + A22)) : A16 * d0;
    }
    f = e * f + 1.0;
    return f >= A18 ? (A9 * f - A4) * SafePow(3.0 - f, -A5) : A13 * (f - 1.0);
}

double StartGamma(const TJohnsonSampleShape& shape, double d)
{
    if (shape.B1 < JohnsonRegionMargin)
        return 0.0;
    if (d <= 1.0)
        return (A12 * SafePow(d, A17) + A8) * SafePow(shape.B1, A6);
    const double u = d > A20 ? A1 : A2;
    const double y = d > A20 ? A7 : A3;
    return SafePow(shape.B1, u * d + y) * (A14 + d * (A15 * d - A11));
}

}  // namespace

bool MomentsJohnsonSB(double g, double d, double moments[6])
{
    double* a = moments;
    double previous[6] = {};
    std::fill(a, a + 6, 0.0);
    const double w = g / d;
    if (!(w <= MaxGOverD))
        return false;
    const double e = std::exp(w) + 1.0;
    const double r = std::numbers::sqrt2 / d;
    double h = d < 3.0 ? 0.25 * d : 0.75;
    for (int outer = 1;; ++outer) {
        if (outer > MaxMomentPasses)
            return false;
        if (outer > 1) {
            std::copy(a, a + 6, previous);
            h /= 2.0;
        }
        double t = w;
        double u = w;
        double y = h * h;
        const double x = 2.0 * y;
        a[0] = 1.0 / e;
        for (int i = 1; i < 6; ++i)
            a[i] = a[i - 1] / e;
        double v = y;
        const double f = r * h;
        for (int inner = 1;; ++inner) {
            if (inner > MaxMomentPasses)
                return false;
            double before[6];
            std::copy(a, a + 6, before);
            u -= f;
            const double z = u > -NegligibleExp ? 1.0 + std::exp(u) : 1.0;
            t += f;
            bool upperDone = t > NegligibleExp;
            const double s = upperDone ? 0.0 : std::exp(t) + 1.0;
            double p = std::exp(-v);
            double q = p;
            for (int i = 0; i < 6; ++i) {
                p /= z;
                if (a[i] + p == a[i])
                    break;
                a[i] += p;
                if (!upperDone) {
                    q /= s;
                    if (a[i] + q == a[i])
                        upperDone = true;
                    else
                        a[i] += q;
                }
            }
            y += x;
            v += y;
            if (AnyZero(a))
                return false;
            if (!AnyChanged(a, before, InnerTolerance))
                break;
        }
        for (int i = 0; i < 6; ++i)
            a[i] *= h / std::sqrt(std::numbers::pi);
        if (AnyZero(a))
            return false;
        if (!AnyChanged(a, previous, OuterTolerance))
            return true;
    }
}

TDistJohnsonSB::TDistJohnsonSB() : TDistFamily(dsBounded)
{
    AddParam(DistParamDefs[GammaDef], Gamma);
    AddParam(DistParamDefs[DeltaDef], Delta);
    AddParam(DistParamDefs[LambdaDef], Lambda);
    AddParam(DistParamDefs[XiDef], Lower);
    Color = CurveColor;
}

double TDistJohnsonSB::Cdf(double x) const
{
    if (x == Lower)
        return 0.0;
    if (x == Upper)
        return 1.0;
    return CdfStdNormal(InsideVariable(x));
}

double TDistJohnsonSB::Surv(double x) const
{
    if (x == Lower)
        return 1.0;
    if (x == Upper)
        return 0.0;
    return CdfStdNormal(-InsideVariable(x));
}

double TDistJohnsonSB::InsideVariable(double x) const
{
    if (!(x > Lower && x < Upper))
        throw neError;
    return NormalVariable(Gamma, Delta, x - Lower, Upper - x);
}

double TDistJohnsonSB::Pdf(double x) const
{
    if (!(x > Lower && x < Upper))
        return 0.0;
    const double below = x - Lower;
    const double above = Upper - x;
    const double u = NormalVariable(Gamma, Delta, below, above);
    const double normal = std::exp(-0.5 * u * u);
    // lambda/(below above) as the share lambda/above, which lies above 1, then divided by
    // below: the product of the two distances leaves the doubles at narrow or wide scales.
    if (normal >= DBL_MIN) {
        const double pdf = Delta * normal / std::sqrt(2.0 * std::numbers::pi) * (Lambda / above) / below;
        if (pdf >= DBL_MIN && std::isfinite(pdf))
            return pdf;
    }
    // Next to an end, or at a wide scale, the density may still be a subnormal number where a
    // factor has left the normal range: its logarithm keeps it.
    return DensityExp(LogDensity(x));
}

double TDistJohnsonSB::LogDensity(double x) const
{
    if (!(x > Lower && x < Upper))
        return TDistBase::LogDensity(x);
    const double below = x - Lower;
    const double above = Upper - x;
    const double u = NormalVariable(Gamma, Delta, below, above);
    // delta·lambda can overflow where lambda spans most of the doubles.
    return LnProductQuotient(Delta, Lambda, 1.0) - 0.5 * u * u - LnSqrt2Pi - std::log(below) - std::log(above);
}

double TDistJohnsonSB::CalcHaz(double x, double pdf, double surv) const
{
    if (x == Upper)
        throw nePlusInf;
    return TDistBase::CalcHaz(x, pdf, surv);
}

double TDistJohnsonSB::CalcCumHaz(double x, double surv) const
{
    if (x == Upper)
        throw nePlusInf;
    return TDistBase::CalcCumHaz(x, surv);
}

double TDistJohnsonSB::Rand()
{
    return RandJohnsonSB(Gamma, Delta, Lambda, Lower);
}

void TDistJohnsonSB::GetGraphRange(double& lo, double& hi) const
{
    lo = Quantile(GraphLowP);
    hi = Quantile(GraphHighP);
    if (hi - lo > WholeSupportShare * Lambda) {
        lo = Lower;
        hi = Lower + Lambda;
    }
}

void TDistJohnsonSB::ParamsChanged()
{
    Upper = Lower + Lambda;
}

// The upper end lies lambda above xi.
int TDistJohnsonSB::SupportEndOf(int i) const
{
    return i == LambdaIndex ? seWidth : TDistBase::SupportEndOf(i);
}

bool TDistJohnsonSB::CheckParams(const double* values) const
{
    return CheckParamsJohnsonSB(values[0], values[1], values[2]);
}

double TDistJohnsonSB::Quantile(double p) const
{
    const double t = (InvStdNormal(p) - Gamma) / Delta;
    // lambda/(1 + e^(−t)), written so that neither side overflows.
    const double share = t >= 0.0 ? 1.0 / (1.0 + std::exp(-t)) : std::exp(t) / (1.0 + std::exp(t));
    return Lower + Lambda * share;
}

double TDistJohnsonSB::InvCore(double p) const
{
    return Quantile(p);
}

void TDistJohnsonSB::DefaultParams()
{
    Gamma = 1.0;
    Delta = 1.0;
    Lambda = 1.0;
    Lower = 0.0;
}

void TDistJohnsonSB::Estimate(TData& sample)
{
    Gamma = 0.0;
    Delta = 0.0;
    Lambda = 0.0;
    Lower = 0.0;
    const TJohnsonSampleShape shape = JohnsonSampleShape(sample);
    if (!IsJohnsonSBShape(shape))
        throw neError;
    const bool negative = shape.RootB1 < 0.0;
    const double r = std::fabs(shape.RootB1);
    double d = StartDelta(shape);
    double g = StartGamma(shape, d);

    // mu[k] is the k-th moment about the origin, k = 1..6.
    double mu[7] = {};
    for (int step = 0; step < MaxNewtonSteps; ++step) {
        if (!MomentsJohnsonSB(g, d, mu + 1))
            throw neError;
        const double h2 = mu[2] - mu[1] * mu[1];
        if (!(h2 > 0.0))
            throw neError;
        const double h3 = mu[3] - mu[1] * (3.0 * mu[2] - 2.0 * mu[1] * mu[1]);
        const double h4 = mu[4] - mu[1] * (4.0 * mu[3] - mu[1] * (6.0 * mu[2] - 3.0 * mu[1] * mu[1]));
        const double h2Root3 = h2 * std::sqrt(h2);
        const double rho = h3 / h2Root3;
        const double b = h4 / (h2 * h2);

        // Derivatives of rho and b with respect to g (j = 0) and d (j = 1).
        double dRho[2];
        double dB[2];
        for (int j = 0; j < 2; ++j) {
            double dd[5];
            for (int k = 1; k <= 4; ++k) {
                const double t = k;
                const double s = j == 0 ? mu[k + 1] - mu[k]
                                        : ((g * d - t) * (mu[k] - mu[k + 1]) + (t + 1.0) * (mu[k + 1] - mu[k + 2])) /
                                              (d * d);
                dd[k] = t * s / d;
            }
            const double tt = 2.0 * mu[1] * dd[1];
            const double ss = mu[1] * dd[2];
            const double yy = dd[2] - tt;
            dRho[j] = (dd[3] - 3.0 * (ss + mu[2] * dd[1] - tt * mu[1]) - 1.5 * h3 * yy / h2) / h2Root3;
            dB[j] = (dd[4] - 4.0 * (dd[3] * mu[1] + dd[1] * mu[3]) + 6.0 * (mu[2] * tt + mu[1] * (ss - tt * mu[1])) -
                     2.0 * h4 * yy / h2) /
                    (h2 * h2);
        }
        const double det = 1.0 / (dRho[0] * dB[1] - dRho[1] * dB[0]);
        const double u = (dB[1] * (rho - r) - dRho[1] * (b - shape.B2)) * det;
        const double y = (dRho[0] * (b - shape.B2) - dB[0] * (rho - r)) * det;
        if (!std::isfinite(u) || !std::isfinite(y))
            throw neError;
        g -= u;
        if (shape.B1 == 0.0 || g < 0.0)
            g = 0.0;
        d -= y;
        if (std::fabs(u) <= NewtonTolerance && std::fabs(y) <= NewtonTolerance) {
            Delta = d;
            Lambda = shape.Stdev / std::sqrt(h2);
            double mean01 = mu[1];
            if (negative) {
                Gamma = -g;
                mean01 = 1.0 - mean01;
            } else {
                Gamma = g;
            }
            Lower = shape.Mean - Lambda * mean01;
            return;
        }
    }
    throw neError;
}
