// The exponential family: inverse scale lambda and location gamma, estimated in closed form.
#pragma once

#include "distributions/DistFamily.h"

class TDistExp : public TDistFamily<TDistExp> {
public:
    double Lambda = 0.0;

    TDistExp();

    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    double CalcCumHaz(double x, double surv) const override;
    void GetGraphRange(double& lo, double& hi) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    void DefaultParams() override;
    // With the location fixed, lambda = 1/mean of the sample measured from 0; with it free, the
    // location sits just below the smallest value.
    void Estimate(TData& sample) override;

private:
    // x measured from the location; below the support there is nothing to evaluate.
    double FromLocation(double x) const;

protected:
    double LogDensity(double x) const override;
};
