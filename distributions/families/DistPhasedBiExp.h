// Phased bi-exponential family: rate λ1 from the location γ1 up to the break point γ2, rate λ2
// beyond it, the distribution function continuous at the break.
#pragma once

#include "distributions/DistFamily.h"

class TDistPhasedBiExp : public TDistFamily<TDistPhasedBiExp> {
public:
    double Lambda1 = 0.0;
    double Lambda2 = 0.0;
    double Gamma2 = 0.0;

    TDistPhasedBiExp();

    double Cdf(double x) const override;
    double Pdf(double x) const override;
    double Surv(double x) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    double CalcCumHaz(double x, double surv) const override;
    void GetGraphRange(double& lo, double& hi) const override;
    void SplitRange(double a, double b, int& count, double points[3]) const override;
    bool CheckParams(const double* values) const override;
    double InvCore(double p) const override;
    void DefaultParams() override;
    void Estimate(TData& sample) override;
    // The break point is a position in data units.
    void ShiftPositions(double delta) override;

private:
    // Whether x belongs to the second phase: the plotting segment decides where it is set.
    bool SecondPhase(double x) const;

protected:
    double LogDensity(double x) const override;
};

// The two segments of a phased family's graph over [a, b]: none when b <= location; otherwise
// three points, the break point between them where it lies inside.
void SplitPhasedRange(double a, double b, double location, double breakPoint, int& count, double points[3]);
