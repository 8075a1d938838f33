#include "distributions/families/GenShapeFamily.h"

#include <cmath>
#include <limits>

#include "numerics/NumError.h"

namespace {

constexpr int DefShape = 11;
constexpr int DefScale = 22;
constexpr int DefLocation = 21;

constexpr int GeneralCase = 0;

constexpr double Infinity = std::numeric_limits<double>::infinity();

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
    return 1.0 + K * (x - Mu) / Sigma;
}

double TDistGenShapeFamily::LnReducedPower(double x) const
{
    const double z = (x - Mu) / Sigma;
    return K == 0.0 ? -z : -std::log1p(K * z) / K;
}

bool TDistGenShapeFamily::AtEndPoint(double x) const
{
    return std::fabs(Base(x)) < NumEps;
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
    return !((K > 0.0 && x < EndPoint) || (K < 0.0 && x > EndPoint));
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
