#include "distributions/families/DistJohnsonSU.h"

#include <cfloat>
#include <cmath>
#include <numbers>

#include "numerics/Normal.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "distributions/families/JohnsonRegion.h"
#include "numerics/families/KernelGuards.h"
#include "numerics/families/MomentStats.h"
#include "numerics/families/NormalBased.h"

namespace {

constexpr int GammaDef = 42;
constexpr int DeltaDef = 43;
constexpr int LambdaDef = 41;
constexpr int XiDef = 23;
constexpr int CurveColor = 0x0000FF;  // red

// The graph spans these quantiles, widened on the side of the long tail when |gamma| > 1.
constexpr double GraphLowP = 0.00023263;
constexpr double GraphHighP = 0.99977;
constexpr double TailWidening = 0.1;

// The iteration for exp(delta^-2) of a skew sample.
constexpr int MaxSkewPasses = 1000;
constexpr double SkewTolerance = 1e-8;

// asinh z and ln sqrt(z² + 1) for z = d/lambda. Where the quotient overflows (a subnormal scale)
// 1 is below the rounding of z², and both come from ln|z| = ln|d| − ln lambda.
struct TSinhVariable {
    double Asinh;
    double LnHypot;
};

TSinhVariable SinhVariable(double d, double lambda)
{
    const double z = d / lambda;
    if (std::isfinite(z))
        return {std::asinh(z), std::log(std::hypot(z, 1.0))};
    const double lnZ = std::log(std::fabs(d)) - std::log(lambda);
    return {std::copysign(std::numbers::ln2 + lnZ, d), lnZ};
}

}  // namespace

TDistJohnsonSU::TDistJohnsonSU() : TDistFamily(dsUnbounded)
{
    AddParam(DistParamDefs[GammaDef], Gamma);
    AddParam(DistParamDefs[DeltaDef], Delta);
    AddParam(DistParamDefs[LambdaDef], Lambda);
    AddParam(DistParamDefs[XiDef], Xi);
    Color = CurveColor;
}

double TDistJohnsonSU::Cdf(double x) const
{
    return CdfStdNormal(Gamma + Delta * SinhVariable(x - Xi, Lambda).Asinh);
}

double TDistJohnsonSU::Surv(double x) const
{
    return CdfStdNormal(-(Gamma + Delta * SinhVariable(x - Xi, Lambda).Asinh));
}

double TDistJohnsonSU::Pdf(double x) const
{
    const double z = (x - Xi) / Lambda;
    const double u = Gamma + Delta * std::asinh(z);
    // At a scale next to the largest double the divisor overflows while the density is a number;
    // at a subnormal one z may overflow, and the divisor's first product has lost digits.
    const double divisor = Lambda * std::sqrt(2.0 * std::numbers::pi) * std::hypot(z, 1.0);
    if (Lambda >= DBL_MIN && divisor <= DBL_MAX)
        return DensityExpScaled(-0.5 * u * u, Delta, divisor);
    return DensityExp(LogDensity(x));
}

double TDistJohnsonSU::LogDensity(double x) const
{
    const TSinhVariable v = SinhVariable(x - Xi, Lambda);
    const double u = Gamma + Delta * v.Asinh;
    return LnQuotient(Delta, Lambda) - 0.5 * u * u - LnSqrt2Pi - v.LnHypot;
}

double TDistJohnsonSU::Rand()
{
    return RandJohnsonSU(Gamma, Delta, Lambda, Xi);
}

void TDistJohnsonSU::GetGraphRange(double& lo, double& hi) const
{
    lo = Quantile(GraphLowP);
    hi = Quantile(GraphHighP);
    const double widening = TailWidening * (hi - lo);
    if (Gamma > 1.0)
        hi += widening;
    else if (Gamma < -1.0)
        lo -= widening;
}

bool TDistJohnsonSU::CheckParams(const double* values) const
{
    return CheckParamsJohnsonSU(values[0], values[1], values[2]);
}

double TDistJohnsonSU::Quantile(double p) const
{
    return Xi + Lambda * SafeSinh((InvStdNormal(p) - Gamma) / Delta);
}

double TDistJohnsonSU::InvCore(double p) const
{
    return Quantile(p);
}

double TDistJohnsonSU::CalcStat(int code) const
{
    const double omega = SafeExp(1.0 / (Delta * Delta));
    // omega - 1 without cancellation: for a large delta it is 1/delta^2, and the powers of it
    // that the central moments carry are divided out of the standardized ones, which otherwise
    // become 0/0 once (omega - 1)^2 underflows.
    const double omegaExcess = std::expm1(1.0 / (Delta * Delta));
    const double big = Gamma / Delta;
    // The variance over lambda^2 (omega - 1).
    const double c = 0.5 * (omega * SafeCosh(2.0 * big) + 1.0);
    switch (code) {
    case scMean:
        // sqrt(omega) sinh(gamma/delta) first: lambda times sqrt(omega) alone may overflow where
        // the sinh is 0.
        return FiniteStat(Xi - Lambda * (std::sqrt(omega) * SafeSinh(big)));
    case scVar:
        return FiniteStat(Lambda * Lambda * omegaExcess * c);
    case scSkew:
        return FiniteStat(-0.25 * std::sqrt(omega) * std::sqrt(omegaExcess) *
                          (omega * (omega + 2.0) * SafeSinh(3.0 * big) + 3.0 * SafeSinh(big)) / SafePow(c, 1.5));
    case scKurt:
        return 3.0 + ExcessKurtosis();
    default:
        return TDistBase::CalcStat(code);
    }
}

// The kurtosis (w^2 (w^4 + 2w^3 + 3w^2 - 3) C4/8 + w^2 (w + 2) C2/2 + 3 (2w + 1)/8)/c^2, with
// C2 = cosh(2 gamma/delta), C4 = cosh(4 gamma/delta) and c = (w C2 + 1)/2, less 3: a polynomial in
// u = w - 1 whose terms are all positive, times u, so that a large delta, where the kurtosis lies
// near 3, keeps the digits of the excess.
double TDistJohnsonSU::ExcessKurtosis() const
{
    const double u = std::expm1(1.0 / (Delta * Delta));
    const double big = Gamma / Delta;
    const double c2 = SafeCosh(2.0 * big);
    const double c4 = SafeCosh(4.0 * big);
    const double c = 0.5 * ((u + 1.0) * c2 + 1.0);
    const double polynomial =
        2.0 * c2 + 2.0 * c4 +
        u * (2.5 * c2 - 0.375 + 5.875 * c4 + u * (0.5 * c2 + 6.5 * c4 + u * c4 * (3.5 + u * (1.0 + 0.125 * u))));
    return FiniteStat(u * polynomial / (c * c));
}

void TDistJohnsonSU::DefaultParams()
{
    Gamma = 1.0;
    Delta = 2.0;
    Lambda = 1.0;
    Xi = 0.0;
}

void TDistJohnsonSU::Estimate(TData& sample)
{
    Gamma = 0.0;
    Delta = 0.0;
    Lambda = 0.0;
    Xi = 0.0;
    const TJohnsonSampleShape shape = JohnsonSampleShape(sample);
    if (!IsJohnsonSUShape(shape)) {
        FitOk = false;
        return;
    }
    const double b1 = shape.B1;
    const double b2 = shape.B2;
    // w estimates exp(delta^-2); m the squared sinh of gamma/delta, times w.
    double w = SafeSqrt(SafeSqrt(2.0 * b2 - 2.8 * b1 - 2.0) - 1.0);
    double y = 0.0;
    if (std::fabs(shape.RootB1) > JohnsonRegionMargin) {
        double m = 0.0;
        double z = 0.0;
        int pass = 0;
        do {
            if (++pass > MaxSkewPasses)
                throw neError;
            const double w1 = w + 1.0;
            const double wm1 = w - 1.0;
            z = w1 * (b2 - 3.0);
            const double v = w * (6.0 + w * (3.0 + w));
            const double a = 8.0 * (wm1 * (3.0 + w * (7.0 + v)) - z);
            const double b = 16.0 * (wm1 * (6.0 + v) - (b2 - 3.0));
            m = (SafeSqrt(a * a - 2.0 * b * (wm1 * (3.0 + w * (9.0 + w * (10.0 + v))) - 2.0 * w1 * z)) - a) / b;
            const double c = 4.0 * (w + 2.0) * m + 3.0 * w1 * w1;
            const double e = 2.0 * m + w1;
            z = m * wm1 * c * c / (2.0 * e * e * e);
            w = SafeSqrt(SafeSqrt(1.0 - 2.0 * (1.5 - b2 + b1 * (b2 - 1.5 - w * w * (1.0 + w * w / 2.0)) / z)) - 1.0);
            if (!std::isfinite(z) || !std::isfinite(w))
                throw neError;
        } while (std::fabs(b1 - z) > SkewTolerance);
        m /= w;
        y = std::asinh(SafeSqrt(m));
        if (shape.RootB1 > 0.0)
            y = -y;
    }
    Delta = SafeSqrt(1.0 / SafeLn(w));
    Gamma = y * Delta;
    Lambda = shape.Stdev / SafeSqrt(0.5 * (w - 1.0) * (w * std::cosh(2.0 * y) + 1.0));
    Xi = std::sqrt(w) * std::sinh(y) * Lambda + shape.Mean;
}
