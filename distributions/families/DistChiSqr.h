// The chi-squared family: degrees of freedom nu (an integer) and location gamma; the mean with the
// location fixed, maximum likelihood with it free.
#pragma once

#include "distributions/DistFamily.h"
#include "distributions/DistNonNegative.h"

class TDistChiSqr : public TDistFamily<TDistChiSqr, TDistNonNegative> {
public:
    double Nu = 0.0;

    TDistChiSqr();

    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    double CalcCumHaz(double x, double surv) const override;
    double Rand() override;
    void GetGraphRange(double& lo, double& hi) const override;
    // CaseCode 1 marks the exponential case nu = 2.
    void ParamsChanged() override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    double ExcessKurtosis() const override;
    void DefaultParams() override;
    double NegLogLik(const TData& sample) const override;
    double Penalty(const TData& sample) const override;
    void EstimateFixedLoc(TData& sample) override;
    void EstimateFreeLoc(TData& sample) override;

protected:
    double LogDensity(double x) const override;
};
