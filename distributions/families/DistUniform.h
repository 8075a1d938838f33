// The continuous uniform family on [a, b], estimated in closed form from the sample's mean and
// standard deviation.
#pragma once

#include "distributions/DistFamily.h"

class TDistUniform : public TDistFamily<TDistUniform> {
public:
    TDistUniform();

    // Class-specific saved entries: tag 111 holds a, tag 112 holds b.
    bool ReadTag(int tag, std::string_view buffer, int& position) override;
    double Cdf(double x) const override;
    double Surv(double x) const override;
    // The density is not clipped: callers test InDomain first.
    double Pdf(double x) const override;
    // Both throw nePlusInf from b on.
    double CalcHaz(double x, double pdf, double surv) const override;
    double CalcCumHaz(double x, double surv) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    bool CheckParams(const double* values) const override;
    void DefaultParams() override;
    void Estimate(TData& sample) override;
};
