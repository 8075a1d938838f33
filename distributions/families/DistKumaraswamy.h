// The Kumaraswamy family: shapes alpha1 and alpha2 on [a, b]; maximum likelihood over the shapes
// and the free ends from shapes 1.
#pragma once

#include "distributions/DistBase.h"

class TDistKumaraswamy : public TDistBase {
public:
    double Alpha1 = 0.0;
    double Alpha2 = 0.0;

    TDistKumaraswamy();

    std::unique_ptr<TDistBase> Clone() const override;
    double Cdf(double x) const override;
    double Surv(double x) const override;
    // nePlusInf at a for alpha1 < 1 and at b for alpha2 < 1.
    double Pdf(double x) const override;
    double NegLogLik(const TData& sample) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    double CalcCumHaz(double x, double surv) const override;
    void GetGraphRange(double& lo, double& hi) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    bool CheckParams(const double* values) const override;
    void DefaultParams() override;
    void Estimate(TData& sample) override;
    double Penalty(const TData& sample) const override;
    bool SearchesLogOf(int i) const override;

private:
    // The Weibull limit towards the upper end as a further start.
    void TryWeibullLimit(TData& sample);
    struct TPowerSplit {
        double Power;
        double Rest;
    };
    // z^alpha1 and 1 - z^alpha1, z = (x - a)/(b - a), for a <= x <= b.
    TPowerSplit SplitPower(double x) const;
    // ln(1 - z^alpha1) from the split, with the digits of a small z^alpha1: the survival and the
    // density raise 1 - z^alpha1 to powers up to alpha2, which would multiply the rounding of the
    // difference by alpha2.
    static double LnRest(const TPowerSplit& split);
};
