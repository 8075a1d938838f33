// Phased bi-Weibull family: Weibull (α1, β1) from the location γ1 up to the break point γ2 and
// Weibull (α2, β2) beyond it, both measured from γ1; β2 follows from the others so that the two
// phases meet at the break.
#pragma once

#include "distributions/DistFamily.h"
#include "numerics/SafeMath.h"

class TDistPhasedBiWeib : public TDistFamily<TDistPhasedBiWeib> {
public:
    double Alpha1 = 0.0;
    double Beta1 = 0.0;
    double Alpha2 = 0.0;
    double Beta2 = 0.0;
    double Gamma2 = 0.0;

    TDistPhasedBiWeib();

    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    double CalcCumHaz(double x, double surv) const override;
    void GetGraphRange(double& lo, double& hi) const override;
    void SplitRange(double a, double b, int& count, double points[3]) const override;
    bool CheckParams(const double* values) const override;
    using TDistBase::SetParams;
    // Stores the values with β2 replaced by the scale that joins the phases.
    bool SetParams(const double* values) override;
    double InvCore(double p) const override;
    void DefaultParams() override;
    void Estimate(TData& sample) override;
    // The break point is a position in data units.
    void ShiftPositions(double delta) override;
    // The first phase's density at the location is 0 or infinite unless α1 is 1.
    bool HoldsValueOnLocation() const override;

private:
    bool SecondPhase(double x) const;

protected:
    double LogDensity(double x) const override;
};

// The scale of the second phase that makes (τ/β1)^α1 = (τ/β2)^α2: τ (β1/τ)^(α1/α2). Inline, as
// the break search computes it for every candidate.
inline double JoiningScale(double tau, double alpha1, double beta1, double alpha2)
{
    return tau * SafePow(beta1 / tau, alpha1 / alpha2);
}
