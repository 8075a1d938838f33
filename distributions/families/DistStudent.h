// Student's t family: the standard t with nu (an integer) degrees of freedom; estimated from the
// sample variance.
#pragma once

#include "distributions/DistFamily.h"

class TDistStudent : public TDistFamily<TDistStudent> {
public:
    double Nu = 0.0;

    TDistStudent();

    // The upper tail is computed as such, not as a difference from 1.
    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double CalcCumHaz(double x, double surv) const override;
    double Rand() override;
    void GetGraphRange(double& lo, double& hi) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    double ExcessKurtosis() const override;
    void DefaultParams() override;
    void Estimate(TData& sample) override;

private:
    // P(T <= x).
    double LowerTail(double x) const;
    // The tail beyond |x| = ratio sqrt(nu) where ratio² may overflow.
    double FarTail(double ratio) const;
    // ln of the density times sqrt(nu).
    double LnDensityTimesRootNu(double x) const;

protected:
    double LogDensity(double x) const override;
};
