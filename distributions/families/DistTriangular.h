// The triangular family: mode m on [a, b]; the mode from the mean, then maximum likelihood over
// the mode and the free ends.
#pragma once

#include "distributions/DistFamily.h"

class TDistTriangular : public TDistFamily<TDistTriangular> {
public:
    double Mode = 0.0;

    TDistTriangular();

    // All three throw neError outside [a, b].
    double Cdf(double x) const override;
    double Surv(double x) const override;
    double Pdf(double x) const override;
    double NegLogLik(const TData& sample) const override;
    double CalcHaz(double x, double pdf, double surv) const override;
    double CalcCumHaz(double x, double surv) const override;
    // Two segments that meet at the mode.
    void SplitRange(double a, double b, int& count, double points[3]) const override;
    double InvCore(double p) const override;
    double CalcStat(int code) const override;
    bool CheckParams(const double* values) const override;
    void DefaultParams() override;
    void Estimate(TData& sample) override;
    double Penalty(const TData& sample) const override;

private:
    // Whether x belongs to the rising side; the mode does unless it is the lower end, where that
    // side has no width.
    bool OnRisingSide(double x) const;
    double EndsScale() const;

protected:
    double LogDensity(double x) const override;
};
