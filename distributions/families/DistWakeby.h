// Wakeby family in Hosking's five-parameter form, defined by its quantile function
// x(F) = ξ + (α/β)(1 - (1 - F)^β) - (γ/δ)(1 - (1 - F)^(-δ)).
#pragma once

#include "distributions/DistFamily.h"

class TDistWakeby : public TDistFamily<TDistWakeby> {
public:
    double Alpha = 0.0;
    double Beta = 0.0;
    double Gamma = 0.0;
    double Delta = 0.0;
    double Xi = 0.0;
    // Upper end of the bounded cases; 0 otherwise.
    double UpperEnd = 0.0;

    TDistWakeby();

    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    double CalcCumHaz(double x, double surv) const override;
    bool InDomain(double x) const override;
    void GetGraphRange(double& lo, double& hi) const override;
    void SplitRange(double a, double b, int& count, double points[3]) const override;
    void ParamsChanged() override;
    int SupportEndOf(int i) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    void DefaultParams() override;
    void Estimate(TData& sample) override;

private:
    bool IsGeneral() const;
    // Density of the general cases as the reciprocal of the quantile function's slope.
    double GeneralPdf(double x) const;
    // z = -ln(1 - F) at x inside the support of the general cases.
    double TailExponentAt(double x) const;
    // ln dx/dF at z, the negative log-density, also where dx/dF itself overflows.
    double LnSlope(double z) const;

protected:
    double LogDensity(double x) const override;
};
