// Generalized extreme-value family with shape k, scale σ and location μ; shape 0 is the Gumbel
// family of maxima, a positive shape bounds it below and a negative one above.
#pragma once

#include "distributions/DistFamily.h"
#include "distributions/families/GenShapeFamily.h"

class TDistGenExtreme : public TDistFamily<TDistGenExtreme, TDistGenShapeFamily> {
public:
    TDistGenExtreme();

    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    double CalcCumHaz(double x, double surv) const override;
    void GetGraphRange(double& lo, double& hi) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    void Estimate(TData& sample) override;
    // Positive while a sample value lies beyond the end point or the scale is not positive.
    double Penalty(const TData& sample) const override;

protected:
    double LogDensity(double x) const override;
};
