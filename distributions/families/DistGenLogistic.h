// Generalized logistic family with shape k, scale σ and location μ; shape 0 is the logistic
// family, a positive shape bounds it below and a negative one above.
#pragma once

#include "distributions/DistFamily.h"
#include "distributions/families/GenShapeFamily.h"

class TDistGenLogistic : public TDistFamily<TDistGenLogistic, TDistGenShapeFamily> {
public:
    TDistGenLogistic();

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

protected:
    double LogDensity(double x) const override;
};
