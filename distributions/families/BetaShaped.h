// Base of the families that are a beta distribution on [a, b] with shapes alpha1 and alpha2,
// whether the shapes are parameters or follow from them.
#pragma once

#include "distributions/DistBase.h"

class TDistBetaShaped : public TDistBase {
public:
    double Alpha1 = 0.0;
    double Alpha2 = 0.0;

    TDistBetaShaped();

    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    double CalcCumHaz(double x, double surv) const override;
    double InvCore(double p) const override;
    double Rand() override;
    double CalcStat(int code) const override;
    double ExcessKurtosis() const override;
    double NegLogLik(const TData& sample) const override;

protected:
    double LogDensity(double x) const override;
};
