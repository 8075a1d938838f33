// Base of the shape-k families (generalized extreme value and logistic): shape k, scale σ and
// location μ; shape 0 is the family's limit case, a positive shape bounds it below and a negative
// one above, at the end point μ - σ/k.
#pragma once

#include "distributions/DistBase.h"

class TDistGenShapeFamily : public TDistBase {
public:
    double K = 0.0;
    double Sigma = 0.0;
    double Mu = 0.0;
    // μ - σ/k; 0 for shape 0.
    double EndPoint = 0.0;

    // Where the base is not negative, and the end point as rounded.
    bool InDomain(double x) const override;
    void SplitRange(double a, double b, int& count, double points[3]) const override;
    // CaseCode is the limit case for shape 0 and 0 otherwise.
    void ParamsChanged() override;
    void DefaultParams() override;

protected:
    TDistGenShapeFamily(int color, int limitCase);

    // 1 + k (x - μ)/σ, which vanishes at the end point; to its last digits next to it too, so that
    // only the end point itself gives 0.
    double Base(double x) const;
    // ln Base(x), to its last digits both where the base is near 1 and where it is near 0.
    double LnBase(double x) const;
    // Where the base vanishes, or the end point μ - σ/k as rounded where its base is a rounding
    // below 0: the end's own limits answer there.
    bool AtEndPoint(double x) const;
    // ln t of the reduced power t = (1 + k (x - μ)/σ)^(-1/k), or -(x - μ)/σ at shape 0, for x
    // inside the support: t itself underflows deep in the upper tail.
    double LnReducedPower(double x) const;
    // The same from LnBase(x) already formed, for a shape other than 0.
    double LnReducedPower(double x, double lnBase) const;
    // Hazard and cumulative hazard at the end point: 0 at a lower end, infinite at an upper one.
    double EndPointHazard() const;
    // Statistic scMin or scMax: the end point on its side, an infinity on the other.
    double SupportEnd(int code) const;

private:
    int LimitCase;
};
