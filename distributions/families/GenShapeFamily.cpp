#include "distributions/families/GenShapeFamily.h"

#include <cmath>
#include <limits>

#include "numerics/NumError.h"
#include "distributions/families/GenShape.h"

namespace {

constexpr int DefShape = 11;
constexpr int DefScale = 22;
constexpr int DefLocation = 21;

constexpr int GeneralCase = 0;

constexpr double Infinity = std::numeric_limits<double>::infinity();

// Below this base (in size) the end point is near and the base is formed with its rounding errors
// accounted for; above it the plain form keeps its digits, and its logarithm is that of 1 + k z.
constexpr double NearEndBase = 0.5;

// a + b - sum exactly, for sum = a + b as rounded.
double SumError(double a, double b, double sum)
{
    const double bPart = sum - a;
    const double aPart = sum - bPart;
    return (a - aPart) + (b - bPart);
}

// ln |k (x - mu) / sigma| from its parts, for where the quotient overflows.
double LnAbsShapeTimesReduced(double k, double difference, double sigma)
{
    return std::log(std::fabs(k)) + std::log(std::fabs(difference)) - std::log(sigma);
}

}  // namespace

TDistGenShapeFamily::TDistGenShapeFamily(int color, int limitCase) : TDistBase(dsFamily), LimitCase(limitCase)
{
    AddParam(DistParamDefs[DefShape], K);
    AddParam(DistParamDefs[DefScale], Sigma);
    AddParam(DistParamDefs[DefLocation], Mu);
    Color = color;
}

double TDistGenShapeFamily::Base(double x) const
{
    const double difference = x - Mu;
    const double plain = 1.0 + K * difference / Sigma;
    if (!(std::fabs(plain) < NearEndBase))
        return plain;
    // Next to the end point σ + k (x - μ) is a difference near 0, which keeps the rounding errors
    // of x - μ and of the products: it is summed from terms that are exact together, σ, the two
    // parts of k times the rounded difference and the two of k times its error, each addition's
    // own error carried along.
    const double differenceError = SumError(x, -Mu, difference);
    const double product = K * difference;
    const double errorProduct = K * differenceError;
    const double terms[] = {product, std::fma(K, difference, -product), errorProduct,
                            std::fma(K, differenceError, -errorProduct)};
    double sum = Sigma;
    double carried = 0.0;
    for (const double term : terms) {
        const double next = sum + term;
        carried += SumError(sum, term, next);
        sum = next;
    }
    return (sum + carried) / Sigma;
}

double TDistGenShapeFamily::LnBase(double x) const
{
    const double kz = K * ((x - Mu) / Sigma);
    // Where z overflows (a tiny scale) the logarithm of k z comes from the parts; a shape as tiny
    // may bring k z back below 1 there, so that 1 + k z is not k z, and on the negative side the
    // support holds only such points. The overflow tests sit behind the usual branches, which the
    // likelihood sums take at every point.
    if (kz > NearEndBase - 1.0) {
        if (kz != Infinity)
            return std::log1p(kz);
        const double lnKz = LnAbsShapeTimesReduced(K, x - Mu, Sigma);
        return lnKz > 0.0 ? lnKz + std::log1p(std::exp(-lnKz)) : std::log1p(std::exp(lnKz));
    }
    if (kz == -Infinity) {
        const double lnKz = LnAbsShapeTimesReduced(K, x - Mu, Sigma);
        if (lnKz < 0.0)
            return std::log1p(-std::exp(lnKz));
    }
    return std::log(Base(x));
}

double TDistGenShapeFamily::LnReducedPower(double x) const
{
    return K == 0.0 ? -(x - Mu) / Sigma : LnReducedPower(x, LnBase(x));
}

double TDistGenShapeFamily::LnReducedPower(double x, double lnBase) const
{
    // Where k z lies below the normal range (a subnormal shape) it has lost the digits that the
    // quotient would show, and -ln(1 + k z)/k is -z to the last digit. ln(1 + k z) is then k z
    // itself, so only a logarithm that small needs z.
    if (!ShapeProductSubnormal(lnBase))
        return -lnBase / K;
    const double z = (x - Mu) / Sigma;
    return ShapeProductSubnormal(K * z) ? -z : -lnBase / K;
}

bool TDistGenShapeFamily::AtEndPoint(double x) const
{
    const double base = Base(x);
    return base == 0.0 || (x == EndPoint && base < 0.0);
}

double TDistGenShapeFamily::EndPointHazard() const
{
    if (K > 0.0)
        return 0.0;
    throw nePlusInf;
}

double TDistGenShapeFamily::SupportEnd(int code) const
{
    if (code == scMin) {
        if (K > 0.0)
            return EndPoint;
        throw neMinusInf;
    }
    if (K > 0.0)
        throw nePlusInf;
    return EndPoint;
}

bool TDistGenShapeFamily::InDomain(double x) const
{
    return K == 0.0 || !(Base(x) < 0.0) || x == EndPoint;
}

void TDistGenShapeFamily::SplitRange(double a, double b, int& count, double points[3]) const
{
    const double lower = K > 0.0 ? EndPoint : -Infinity;
    const double upper = K < 0.0 ? EndPoint : Infinity;
    double from = 0.0;
    double to = 0.0;
    if (IntersectInterval(a, b, lower, upper, from, to)) {
        count = 2;
        points[0] = from;
        points[1] = to;
    }
}

void TDistGenShapeFamily::ParamsChanged()
{
    CaseCode = K == 0.0 ? LimitCase : GeneralCase;
    EndPoint = K == 0.0 ? 0.0 : Mu - Sigma / K;
}

void TDistGenShapeFamily::DefaultParams()
{
    K = 0.5;
    Sigma = 1.0;
    Mu = 0.0;
}
