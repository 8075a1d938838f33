// The Kumaraswamy family: shapes alpha1 and alpha2 on [a, b]; maximum likelihood over the shapes
// and the free ends from shapes 1.
#pragma once

#include <array>

#include "distributions/DistFamily.h"
#include "distributions/families/DistWeibull.h"

// Log-likelihood of the Kumaraswamy's limit as alpha1 and the lower end run off with
// (b - a)/alpha1 = scale held: upper - x has the distribution function (1 - e^(-w/scale))^shape.
double KumaraswamyLowerLimitLogLik(const TData& sample, double upper, double scale, double shape);

class TDistKumaraswamy : public TDistFamily<TDistKumaraswamy> {
public:
    double Alpha1 = 0.0;
    double Alpha2 = 0.0;

    TDistKumaraswamy();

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

protected:
    double LogDensity(double x) const override;

private:
    // The Weibull limit's own fit to the sample, made once for the screen and the further start.
    struct TWeibullLimit {
        bool Tried = false;
        bool Fitted = false;
        TDistWeibull Weibull;
        // The slope of the log-likelihood in 1/alpha2 at the limit, per value, and the Kumaraswamy's
        // parameters where the limit is placed on the ridge.
        double Slope = 0.0;
        std::array<double, 4> Values{};
    };
    // The search from shapes 1 and free ends close to the sample, and where it runs out along the
    // ridge towards the lower end, from free ends farther out too, ending at the better of them; a
    // failure of the first search reaches the caller.
    void SearchFromEachStart(const TData& sample);
    // The search from shapes 1 with the free ends gapShare of the sample's spread outside it.
    void SearchFromEnds(const TData& sample, double gapShare);
    // The search from the free ends farther out, kept where it scores better than the present
    // parameters; answers whether it was kept.
    bool SearchFromFarEnds(const TData& sample);
    // Whether a search runs on evenly spaced order statistics of the sample first (a large sample
    // without weights, where the Weibull limit can be reached).
    bool ScreensFirst(const TData& sample) const;
    // Whether the parameters that run off towards the Weibull limit are free.
    bool ReachesWeibullLimit() const;
    // Fits the limit unless that was tried; answers whether it gave admissible parameters.
    bool FitWeibullLimit(TData& sample, TWeibullLimit& limit);
    // The limit's slope and its place on the ridge, from its fit.
    static void PlaceOnRidge(const TData& sample, TWeibullLimit& limit);
    // The Weibull limit towards the upper end as a further start.
    void TryWeibullLimit(TData& sample, TWeibullLimit& limit);
    // The limit towards the lower end, fitted and placed far out on its ridge: the parameters in
    // the family's order; answers whether they are finite.
    bool FitLowerLimit(const TData& sample, std::array<double, 4>& values) const;
    // That limit as a further start where the search ran out along its ridge.
    void TryLowerLimit(TData& sample);
    // On a large sample, a search on its thinned order statistics that runs out towards the
    // Weibull limit, where that limit is a maximum of the whole sample's likelihood, takes the
    // limit and answers true; otherwise it answers false with the parameters where the better of
    // the screen's searches ended.
    bool TakeWeibullLimitOnScreen(TData& sample, TWeibullLimit& limit);
    // Where the present parameters have run out along the ridge towards the Weibull limit and the
    // limit is a maximum of the sample's likelihood, takes the limit where it scores better;
    // answers whether it took it.
    bool TakeWeibullLimitAtRidge(TData& sample, TWeibullLimit& limit);
    struct TPowerSplit {
        double Power;
        double Rest;
    };
    // z^alpha1 and 1 - z^alpha1, z = (x - a)/(b - a), for a <= x <= b.
    TPowerSplit SplitPower(double x) const;
    // ln z for a < x <= b, from b - x near b.
    double LnZ(double x) const;
    // ln(1 - z^alpha1) from the split, with the digits of a small z^alpha1: the survival and the
    // density raise 1 - z^alpha1 to powers up to alpha2, which would multiply the rounding of the
    // difference by alpha2.
    static double LnRest(const TPowerSplit& split);
};
