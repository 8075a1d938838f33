// The Johnson SB family: Z = gamma + delta·ln(y/(1 − y)), y = (x − xi)/lambda on (0, 1), with
// Z standard normal; fitted by matching the first four sample moments.
#pragma once

#include "distributions/DistFamily.h"

// The first six moments about the origin of y = 1/(1 + exp(−(Z − g)/d)), Z standard normal, by
// Goodwin's trapezoidal series with halved steps until they settle; answers false when the
// series cannot be summed (g/d too large, no convergence, a vanishing moment).
bool MomentsJohnsonSB(double g, double d, double moments[6]);

class TDistJohnsonSB : public TDistFamily<TDistJohnsonSB> {
public:
    double Gamma = 0.0;
    double Delta = 0.0;
    double Lambda = 0.0;

    TDistJohnsonSB();

    // Both throw neError outside [xi, xi + lambda].
    double Cdf(double x) const override;
    double Surv(double x) const override;
    // 0 at and beyond both ends.
    double Pdf(double x) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    double CalcCumHaz(double x, double surv) const override;
    double Rand() override;
    void GetGraphRange(double& lo, double& hi) const override;
    // The upper bound follows xi + lambda.
    void ParamsChanged() override;
    int SupportEndOf(int i) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    void DefaultParams() override;
    // Matches mean, standard deviation, skewness and kurtosis of samples below the lognormal
    // line; throws neError for other samples and when the Newton iteration fails.
    void Estimate(TData& sample) override;

private:
    double Quantile(double p) const;
    // The standard normal variable of x; throws neError outside (xi, xi + lambda).
    double InsideVariable(double x) const;

protected:
    double LogDensity(double x) const override;
};
