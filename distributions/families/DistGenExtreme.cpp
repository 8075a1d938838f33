#include "distributions/families/DistGenExtreme.h"

#include <cfloat>
#include <cmath>
#include <cstddef>

#include "numerics/GammaBeta.h"
#include "distributions/families/GenShape.h"
#include "numerics/LMoments.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "distributions/families/PenaltyTerms.h"
#include "distributions/families/SampleLMomentsOf.h"
#include "numerics/families/ExtremeValue.h"

namespace {

constexpr int CurveColor = 0x00C08200;  // RGB(0, 130, 192)

constexpr int gevGeneral = 0;
constexpr int gevGumbel = 5;

// The moment of order r exists for shapes below 1/r.
constexpr double MeanLimit = 1.0;
constexpr double VarianceLimit = 0.5;
constexpr double SkewnessLimit = 1.0 / 3.0;
constexpr double KurtosisLimit = 0.25;
// Below this shape the density is infinite at the upper end and has no interior maximum.
constexpr double ModeLimit = -1.0;
// Where the L-moment estimate leaves sample values beyond the end point, the likelihood search
// starts with the end point this share of the sample's spread beyond them; the initial steps are
// this share of each starting value (of the scale for the location).
constexpr double AdmissibleMargin = 0.01;
constexpr double RelativeStep = 0.2;

// The moments below are those of the standardised variable Y = (W^-k - 1)/k, W standard
// exponential, for which E[W^-rk] = Gamma(1 - rk). Below this |k| their gamma-function
// combinations cancel to fewer than 12 digits, and the power series in k take over; the series
// converge for |k| < 1/m (m the order) and are cut where the next term at |k| = 0.1 stays below
// 1e-18 of the value at 0 (GenExtremeSeries.py).
constexpr double SeriesShapeLimit = 0.1;

constexpr double MeanSeries[] = {
    0.5772156649015329, 0.9890559953279725, 0.9074790760808863,
    0.9817280868344002, 0.9819950689031453, 0.9931491146212762,
    0.9960017604424315, 0.998105693783129, 0.9990252676219549,
    0.9995156560727775, 0.9997565975086012, 0.9998782713151333,
    0.9999390642064443, 0.9999695177634821, 0.999984752699377,
    0.9999923744790732, 0.9999961865894733, 0.9999980930811309,
    0.9999990464689111,
};
constexpr double Central2Series[] = {
    1.6449340668482264, 4.303077228549151, 11.718339177218882,
    26.53141916464012, 57.676112859609745, 120.6254077476928,
    247.65840041981136, 502.649810616349, 1013.6553090068471,
    2036.6542815160842, 4083.6549298829505, 8178.65476684538,
    16369.654755395653, 32752.65467280418, 65519.654613867395,
    131054.65456242379, 262125.65452425514, 524268.6544960786,
    1048555.6544760037, 2097130.6544618995, 4194281.6544521246,
    8388584.65444541, 16777191.65444083, 33554406.65443772,
    67108837.65443562, 134217700.6544342, 268435427.65443325,
};
constexpr double Central3Series[] = {
    2.4041138063191885, 22.021409803874235, 107.16004270694047,
    433.9704295654897, 1562.3260267409626, 5267.918238763914,
    17040.049647733333, 53694.15249879542, 166354.7108171668,
    509761.2114935236, 1550856.8773565367, 4695922.442321747,
    14174697.840357076, 42698195.101377144, 128443028.32009158,
    386026186.82797706, 1159472918.964524, 3481207509.9378943,
    10449199864.952795, 31358753752.603153, 94098568515.35289,
    282340318150.0442, 847110176430.2328, 2541508968008.8374,
    7624883773158.406, 22875365044798.1, 68627522565099.34,
    205885422526220.62, 617661977194150.4, 1852997350743216.8,
    5559014890445135.0, 1.667709034760652e+16, 5.003136239512116e+16,
    1.5009426988960486e+17, 4.502831750767536e+17, 1.3508502560453222e+18,
    4.052552229764864e+18,
};
constexpr double Central4Series[] = {
    14.611363655100366, 154.6911208067718, 1130.4932161891436,
    6630.00849600351, 34370.7074566963, 164524.87252041957,
    747060.2517994944, 3271853.283167333, 13973316.197046494,
    58623124.69863273, 242829030.65305498, 996622826.9302126,
    4063009445.657111, 16482792498.221048, 66625839205.740715,
    268592178765.62277, 1080644812551.2181, 4341426806552.1704,
    17422288418903.023, 69858974288819.91, 279945513039661.47,
    1121311207854494.6, 4489832914510620.5, 1.7973097139198362e+16,
    7.1933687463805016e+16, 2.8785865150300906e+17, 1.1518063208083932e+18,
    4.608340447327827e+18, 1.8436707321003215e+19, 7.3756865957905015e+19,
    2.950575740109266e+20, 1.180320626896882e+21, 4.7215535007775594e+21,
    1.8887026983941335e+22, 7.555054688078061e+22, 3.0220950436321223e+23,
    1.2088599679832062e+24, 4.835505723544072e+24, 1.9342220449050381e+25,
    7.736947446090451e+25, 3.094796758378884e+26, 1.2379240373346875e+27,
    4.951712151288797e+27, 1.9806896611006621e+28, 7.922773046158336e+28,
    3.1691135389900925e+29, 1.2676467117540749e+30, 5.070590735490433e+30,
    2.0282374607384177e+31,
};

template <std::size_t N>
double SumSeries(const double (&coefficients)[N], double k)
{
    double sum = 0.0;
    for (std::size_t n = N; n-- > 0;)
        sum = sum * k + coefficients[n];
    return sum;
}

// E[Y] = (Gamma(1 - k) - 1)/k.
double ShapeMean(double k)
{
    if (std::fabs(k) < SeriesShapeLimit)
        return SumSeries(MeanSeries, k);
    return (GammaFn(1.0 - k) - 1.0) / k;
}

// E[(Y - E[Y])^m] for m = 2, 3, 4: the central moment of W^-k divided by k^m.
double ShapeCentralMoment(int order, double k)
{
    const bool useSeries = std::fabs(k) < SeriesShapeLimit;
    const auto g = [k](int r) { return GammaFn(1.0 - r * k); };
    switch (order) {
    case 2: {
        if (useSeries)
            return SumSeries(Central2Series, k);
        const double g1 = g(1);
        return (g(2) - g1 * g1) / (k * k);
    }
    case 3: {
        if (useSeries)
            return SumSeries(Central3Series, k);
        const double g1 = g(1), g2 = g(2);
        return (g(3) - 3.0 * g1 * g2 + 2.0 * g1 * g1 * g1) / (k * k * k);
    }
    default: {
        if (useSeries)
            return SumSeries(Central4Series, k);
        const double g1 = g(1), g2 = g(2);
        return (g(4) - 4.0 * g1 * g(3) + 6.0 * g2 * g1 * g1 - 3.0 * g1 * g1 * g1 * g1) / ((k * k) * (k * k));
    }
    }
}

}  // namespace

TDistGenExtreme::TDistGenExtreme() : TDistFamily(CurveColor, gevGumbel) {}

double TDistGenExtreme::Cdf(double x) const
{
    if (CaseCode == gevGumbel)
        return CdfGumbelMax(x, Sigma, Mu);
    if (Base(x) > 0.0)
        return std::exp(-std::exp(LnReducedPower(x)));
    return K > 0.0 ? 0.0 : 1.0;
}

double TDistGenExtreme::Surv(double x) const
{
    if (CaseCode == gevGumbel)
        return SurvGumbelMax(x, Sigma, Mu);
    if (Base(x) > 0.0)
        return -std::expm1(-std::exp(LnReducedPower(x)));
    return K > 0.0 ? 1.0 : 0.0;
}

double TDistGenExtreme::Pdf(double x) const
{
    if (CaseCode == gevGumbel)
        return PdfGumbelMax(x, Sigma, Mu);
    const double h = Base(x);
    if (AtEndPoint(x)) {
        if (K > -1.0)
            return 0.0;
        if (K == -1.0)
            return 1.0 / Sigma;
        throw nePlusInf;
    }
    if (!(h > 0.0))
        throw neError;
    // r e^-r: far on the side where r overflows the density is far below the smallest double,
    // on the other e^-r is 1 and r may be subnormal.
    const double lnH = LnBase(x);
    const double lnr = LnReducedPower(x, lnH);
    if (lnr >= ExpOverflowLimit)
        return 0.0;
    const double r = std::exp(lnr);
    const double scaledBase = Sigma * h;
    if (lnr > ExpUnderflowLimit && -r > ExpUnderflowLimit && std::isnormal(scaledBase))
        return FiniteOrFail(std::exp(-r) * r / scaledBase);
    // A subnormal e^-r has lost digits that the product would carry into the density, and a base
    // next to the end point may leave the normal range with the scale; one exponential of the
    // whole logarithm keeps them.
    return DensityExp(lnr - r - std::log(Sigma) - lnH);
}

double TDistGenExtreme::LogDensity(double x) const
{
    if (CaseCode == gevGumbel)
        return LnPdfGumbelMax(x, Sigma, Mu);
    // The end point and beyond keep the density's own answers.
    if (!(Base(x) > 0.0))
        return TDistBase::LogDensity(x);
    const double lnH = LnBase(x);
    const double lnr = LnReducedPower(x, lnH);
    return lnr - std::exp(lnr) - std::log(Sigma) - lnH;
}

double TDistGenExtreme::CalcHaz(double x, double pdf, double surv) const
{
    if (CaseCode == gevGeneral && AtEndPoint(x))
        return EndPointHazard();
    return TDistBase::CalcHaz(x, pdf, surv);
}

double TDistGenExtreme::CalcCumHaz(double x, double surv) const
{
    if (CaseCode == gevGeneral && AtEndPoint(x))
        return EndPointHazard();
    if (CaseCode == gevGeneral && Base(x) <= 0.0)
        return TDistBase::CalcCumHaz(x, surv);
    // -ln(1 - e^-t) with t the reduced power: from ln t where t is small, so that it stays finite
    // where the survival underflows.
    const double lnT = LnReducedPower(x);
    const double t = std::exp(lnT);
    if (t >= 1.0)
        return -std::log1p(-std::exp(-t));
    return -lnT - std::log(t > 0.0 ? -std::expm1(-t) / t : 1.0);
}

void TDistGenExtreme::GetGraphRange(double& lo, double& hi) const
{
    if (K <= -1.0) {
        lo = EndPoint - 5.5 * Sigma;
        hi = EndPoint;
    } else if (K < -0.2) {
        lo = Mu - 4.5 * Sigma;
        hi = EndPoint;
    } else if (K < 0.0) {
        lo = Mu + Sigma * (10.0 * (K + 0.2) - 4.5);
        hi = Mu + Sigma * (10.0 * K + 7.0);
    } else if (K <= 0.1) {
        lo = Mu - 2.5 * Sigma;
        hi = Mu + 7.0 * Sigma;
    } else if (K <= 0.4) {
        lo = Mu - 2.5 * Sigma;
        hi = Mu + Sigma * (7.0 + 5.0 * (K - 0.1) / 3.0);
    } else {
        lo = EndPoint;
        hi = EndPoint + 10.0 * Sigma;
    }
}

bool TDistGenExtreme::CheckParams(const double* values) const
{
    return CheckParamsGenExtreme(values[0], values[1]);
}

double TDistGenExtreme::InvCore(double p) const
{
    if (CaseCode == gevGumbel)
        return InvGumbelMax(p, Sigma, Mu);
    if (p == 0.0)
        return CalcStat(scMin);
    if (p == 1.0)
        return CalcStat(scMax);
    return Mu + Sigma * ShapeQuantile(K, -SafeLn(p));
}

double TDistGenExtreme::CalcStat(int code) const
{
    if (CaseCode == gevGumbel)
        return CalcStatGumbelMax(code, Sigma, Mu);
    // A moment that rounding drives out of the doubles (a spread below 0) is a failure.
    switch (code) {
    case scMin:
    case scMax:
        return SupportEnd(code);
    case scMean:
        if (K >= MeanLimit)
            throw neUndefined;
        return FiniteOrFail(Mu + Sigma * ShapeMean(K));
    case scVar:
        if (K >= VarianceLimit)
            throw neUndefined;
        return FiniteOrFail(Sigma * Sigma * ShapeCentralMoment(2, K));
    case scSkew:
        if (K >= SkewnessLimit)
            throw neUndefined;
        return FiniteOrFail(ShapeCentralMoment(3, K) / std::pow(ShapeCentralMoment(2, K), 1.5));
    case scKurt: {
        if (K >= KurtosisLimit)
            throw neUndefined;
        const double spread = ShapeCentralMoment(2, K);
        return FiniteOrFail(ShapeCentralMoment(4, K) / (spread * spread));
    }
    case scMode:
        if (K < ModeLimit)
            throw neUndefined;
        // ((1 + k)^-k - 1)/k without the cancellation near k = 0.
        return FiniteOrFail(Mu + Sigma * std::expm1(-K * std::log1p(K)) / K);
    default:
        throw neNotAvailable;
    }
}

void TDistGenExtreme::Estimate(TData& sample)
{
    double lm[3];
    SampleLMomentsOf(sample, lm, 3);
    double par[3];
    if (GevFitLMoments(lm, par) != 0)
        throw neError;
    Mu = par[0];
    Sigma = par[1];
    // Hosking's shape has the opposite sign.
    K = -par[2];
    ParamsChanged();
    if (!ParamsValid() || !(Penalty(sample) > 0.0))
        return;
    // The estimate does not look at the support and can leave sample values beyond its end point;
    // the likelihood's maximum lies inside, and the search starts from the estimate with the end
    // point moved just beyond the sample by the scale.
    const double margin = AdmissibleMargin * (sample.Max() - sample.Min());
    if (K > 0.0)
        Sigma = K * (Mu - sample.Min() + margin);
    else
        Sigma = -K * (sample.Max() + margin - Mu);
    ParamsChanged();
    if (!ParamsValid())
        return;
    const double steps[] = {RelativeStep * K, RelativeStep * Sigma, RelativeStep * Sigma};
    FitMLE(sample, steps);
}

double TDistGenExtreme::Penalty(const TData& sample) const
{
    double penalty = TooSmallTerm(Sigma);
    if (K > 0.0)
        penalty += AboveTerm(EndPoint, sample.Min());
    if (K < 0.0)
        penalty += BelowTerm(EndPoint, sample.Max());
    return penalty * NumBig;
}
