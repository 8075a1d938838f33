// The reciprocal (log-uniform) family on [a, b] with 0 < a; maximum likelihood over the free
// ends.
#pragma once

#include "distributions/DistFamily.h"

class TDistReciprocal : public TDistFamily<TDistReciprocal> {
public:
    TDistReciprocal();

    double Cdf(double x) const override;
    double Surv(double x) const override;
    double Pdf(double x) const override;
    double NegLogLik(const TData& sample) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    double CalcCumHaz(double x, double surv) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    bool CheckParams(const double* values) const override;
    void DefaultParams() override;
    // Throws neError for a sample with a value not above 0.
    void Estimate(TData& sample) override;
    double Penalty(const TData& sample) const override;

private:
    // ln b - ln a.
    double LnSpan() const;

protected:
    double LogDensity(double x) const override;
};
