#include "distributions/families/DistGenGamma.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "numerics/GammaBeta.h"
#include "distributions/LogLikelihood.h"
#include "distributions/MleSearch.h"
#include "distributions/ScopedValue.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "numerics/VectorMath.h"
#include "numerics/families/GammaFamily.h"
#include "distributions/families/GammaRelatedTerms.h"
#include "distributions/families/GenGammaLogForm.h"
#include "distributions/families/PenaltyTerms.h"

namespace {

// The alpha next to 1/k for which k·alpha is 1 in floating point: the density at the location is
// finite and positive only there.
double ReciprocalShape(double k)
{
    double alpha = 1.0 / k;
    for (int i = 0; i < 2 && k * alpha != 1.0; ++i)
        alpha = std::nextafter(alpha, k * alpha < 1.0 ? HUGE_VAL : 0.0);
    return alpha;
}

constexpr int PowerDef = 11;
constexpr int ShapeDef = 0;
constexpr int ScaleDef = 3;
constexpr int LocationDef = 6;
constexpr int CurveColor = 0xC00080;  // RGB(128, 0, 192)
constexpr int ExponentialCase = 1;

// Upper multiplier of the standard deviation in the graph range, by the probability below the
// mode: piecewise linear from 6 at 0.5 down to 0.3 at 0.95.
double UpperSpread(double fm)
{
    struct TKnot {
        double Fm;
        double C;
    };
    static constexpr TKnot Knots[] = {{0.5, 6.0}, {0.6, 2.5}, {0.7, 2.0}, {0.8, 1.5}, {0.9, 1.0}, {0.95, 0.3}};
    if (fm <= Knots[0].Fm)
        return Knots[0].C;
    for (const TKnot* k = Knots + 1; k != std::end(Knots); ++k) {
        if (fm <= k->Fm) {
            const TKnot& left = k[-1];
            return left.C + (k->C - left.C) * (fm - left.Fm) / (k->Fm - left.Fm);
        }
    }
    return std::end(Knots)[-1].C;
}

// Fresh simplices at most that the fixed-location search runs after its first.
constexpr int FreshRounds = 20;
// The search of the free location on a whole large sample, after those on its thinned sample (as
// the other families' searches do it), runs one round.
constexpr int RefineRounds = 1;
// A start whose location is not below the sample minimum moves it this share of the spread below.
constexpr double StartGapShare = 0.1;
// The smallest beta admitted lies this far (in its logarithm) above the smallest the density
// represents, so that quantiles and random values beyond the sample stay finite too; a search held
// at the lognormal limit starts as far again above it, so that its moves keep beta admitted.
constexpr double ScaleMargin = 8.0;
// Steps of the bisection for the least Q that keeps beta admitted, on ln Q from LeastLnQ to 0.
constexpr int QBisections = 60;
constexpr double LeastLnQ = -700.0;

// The smallest beta at which the density keeps its digits over the sample: z = (x - location)/beta
// finite up to the sample maximum, beta itself in the normal range.
double LowestScale(double max, double location)
{
    return std::max(std::numeric_limits<double>::min(), (max - location) / std::numeric_limits<double>::max()) *
           std::exp(ScaleMargin);
}

// ln beta of a log form at power q; it rises with q below e.
double LnScaleAt(const TGenGammaLogForm& form, double q)
{
    return form.Mu + 2.0 * (form.Sigma / q) * std::log(q);
}

// The least Q up to 1 at which ln beta reaches ln LowestScale + extra; NaN where none does.
double LeastAdmittedQ(const TGenGammaLogForm& form, double max, double extra)
{
    const double bound = std::log(LowestScale(max, form.Location)) + extra;
    if (!(LnScaleAt(form, 1.0) >= bound))
        return std::numeric_limits<double>::quiet_NaN();
    double low = LeastLnQ;
    double high = 0.0;
    for (int i = 0; i < QBisections; ++i) {
        const double middle = 0.5 * (low + high);
        (LnScaleAt(form, std::exp(middle)) < bound ? low : high) = middle;
    }
    return std::exp(high);
}

// The relative error of z = (x - gamma)/beta as rounded, from the exact errors of the difference
// and of the quotient: the true quotient is z (1 + delta). A large power k multiplies it in z^k.
double StandardizedError(double x, double beta, double gamma, double z)
{
    const double distance = x - gamma;
    const double gammaPart = distance - x;
    const double xPart = distance - gammaPart;
    const double differenceError = (x - xPart) - (gamma + gammaPart);
    const double delta = (std::fma(-z, beta, distance) + differenceError) / distance;
    return std::isfinite(delta) ? delta : 0.0;
}

// ln z for z = (x - gamma)/beta with x > gamma, to its last digits; from the logarithms of the
// distance and the scale where z itself leaves the normal range.
double LnStandardized(double x, double beta, double gamma)
{
    const double distance = x - gamma;
    const double z = distance / beta;
    if (!(z >= DBL_MIN && z <= DBL_MAX))
        return std::log(distance) - std::log(beta);
    return std::log(z) + StandardizedError(x, beta, gamma, z);
}

// The gamma variable z^k behind x, with z the standardized distance from the location; a z below
// the normal range (a tiny distance at a large scale) is taken through its logarithm.
double GammaVariable(double x, double k, double beta, double gamma)
{
    const double distance = x - gamma;
    if (distance <= 0.0)
        return 0.0;
    const double z = distance / beta;
    if (!(z >= DBL_MIN))
        return std::exp(k * LnStandardized(x, beta, gamma));
    return std::isinf(z) ? z : std::pow(z, k) * std::exp(k * StandardizedError(x, beta, gamma, z));
}

// ln P(alpha, w) for the gamma variable w = z^k behind x where w lies below the normal range (a
// large power of a z below 1): there P is w^alpha/Gamma(alpha + 1) to the last digit, its next
// term a share w of it, and is formed from ln w, which w itself has lost. NaN elsewhere.
double LnLowerTailBelowNormal(double x, double k, double alpha, double beta, double gamma)
{
    const double distance = x - gamma;
    if (!(distance > 0.0))
        return std::numeric_limits<double>::quiet_NaN();
    const double lnW = k * LnStandardized(x, beta, gamma);
    if (!(lnW < ExpUnderflowLimit))
        return std::numeric_limits<double>::quiet_NaN();
    return alpha * lnW - LnGamma(alpha + 1.0);
}

}  // namespace

TDistGenGamma::TDistGenGamma()
{
    AddParam(DistParamDefs[PowerDef], K);
    AddParam(DistParamDefs[ShapeDef], Alpha);
    AddParam(DistParamDefs[ScaleDef], Beta);
    AddParam(DistParamDefs[LocationDef], Lower, true);
    Color = CurveColor;
}

double TDistGenGamma::Cdf(double x) const
{
    const double lnP = LnLowerTailBelowNormal(x, K, Alpha, Beta, Lower);
    if (!std::isnan(lnP))
        return std::exp(lnP);
    return CdfGamma(GammaVariable(x, K, Beta, Lower), Alpha, 1.0, 0.0);
}

double TDistGenGamma::Surv(double x) const
{
    const double lnP = LnLowerTailBelowNormal(x, K, Alpha, Beta, Lower);
    if (!std::isnan(lnP))
        return -std::expm1(lnP);
    return SurvGamma(GammaVariable(x, K, Beta, Lower), Alpha, 1.0, 0.0);
}

double TDistGenGamma::AtLocation() const
{
    const double power = K * Alpha;
    if (power > 1.0)
        return 0.0;
    if (power == 1.0)
        return 1.0 / (GammaFn(Alpha + 1.0) * Beta);
    throw nePlusInf;
}

double TDistGenGamma::Pdf(double x) const
{
    const double distance = x - Lower;
    if (distance < 0.0)
        return 0.0;
    if (distance == 0.0)
        return AtLocation();
    const double z = distance / Beta;
    // Where z overflows only the plain form's infinities are left: for k alpha < 1 they give 0,
    // otherwise inf - inf.
    if (std::isinf(z)) {
        if (K * Alpha < 1.0)
            return 0.0;
        throw neError;
    }
    return FiniteOrFail(std::exp(LogDensity(x)));
}

double TDistGenGamma::LogDensity(double x) const
{
    const double distance = x - Lower;
    if (distance <= 0.0 || std::isinf(distance / Beta))
        return TDistBase::LogDensity(x);
    // The gamma kernel at w = z^k, as in NegLogLik, keeps the digits that the plain logarithmic
    // form loses for large shapes.
    const double lnZ = LnStandardized(x, Beta, Lower);
    const double lnW = K * lnZ;
    const double w = std::exp(lnW);
    double lnKernel = 0.0;
    LnGammaKernel(GammaKernelTerms(Alpha), &w, &lnW, &lnKernel, 1);
    // The power and the scale inside the logarithm: the density at scale 1 may leave the normal
    // range where the density itself does not.
    return lnKernel - lnZ + std::log(std::fabs(K)) - std::log(Beta);
}

double TDistGenGamma::CalcHaz(double x, double pdf, double surv) const
{
    if (CaseCode == ExponentialCase)
        return 1.0 / Beta;
    if (x == Lower)
        return AtLocation();
    return TDistBase::CalcHaz(x, pdf, surv);
}

double TDistGenGamma::CalcCumHaz(double x, double surv) const
{
    if (CaseCode == ExponentialCase)
        return (x - Lower) / Beta;
    return TDistBase::CalcCumHaz(x, surv);
}

double TDistGenGamma::Rand()
{
    return RandGenGamma(K, Alpha, Beta, Lower);
}

void TDistGenGamma::GetGraphRange(double& lo, double& hi) const
{
    const double mode = GetStat(scMode);
    const double sd = GetStat(scStdev);
    const double fm = CdfGamma(GammaVariable(mode, K, Beta, Lower), Alpha, 1.0, 0.0);
    lo = std::fmax(Lower, mode - 6.0 * sd);
    hi = mode + UpperSpread(fm) * sd;
}

void TDistGenGamma::ParamsChanged()
{
    if (AlphaFollowsK)
        Alpha = ReciprocalShape(K);
    CaseCode = K == 1.0 && Alpha == 1.0 ? ExponentialCase : 0;
}

bool TDistGenGamma::CheckParams(const double* values) const
{
    return CheckParamsGenGamma(values[0], values[1], values[2]);
}

double TDistGenGamma::InvCore(double p) const
{
    return InvGenGamma(p, K, Alpha, Beta, Lower);
}

double TDistGenGamma::CalcStat(int code) const
{
    return CalcStatGenGamma(code, K, Alpha, Beta, Lower);
}

double TDistGenGamma::ExcessKurtosis() const
{
    return ExcessKurtosisGenGamma(K, Alpha);
}

void TDistGenGamma::DefaultParams()
{
    K = 2.0;
    Alpha = 2.5;
    Beta = 1.0;
    Lower = 0.0;
}

double TDistGenGamma::NegLogLik(const TData& sample) const
{
    if (!ParamsValid())
        return TDistBase::NegLogLik(sample);
    // With w = z^k the density is k w^alpha e^-w / (Gamma(alpha) z beta).
    const TGammaKernelTerms terms = GammaKernelTerms(Alpha);
    const double lnPowerOverScale = std::log(K) - std::log(Beta);
    return SumNegLogDensityByBlock(sample, [&](const double* x, double* lnf, std::size_t count) {
        double z[LikelihoodBlock];
        double lnZ[LikelihoodBlock];
        double lnW[LikelihoodBlock];
        double w[LikelihoodBlock];
        for (std::size_t i = 0; i < count; ++i) {
            z[i] = (x[i] - Lower) / Beta;
            lnZ[i] = z[i] > 0.0 && !std::isinf(z[i]) ? z[i] : 1.0;
        }
        LogInPlace(lnZ, count);
        for (std::size_t i = 0; i < count; ++i) {
            lnW[i] = K * lnZ[i];
            w[i] = lnW[i];
        }
        ExpInPlace(w, count);
        LnGammaKernel(terms, w, lnW, lnf, count);
        for (std::size_t i = 0; i < count; ++i)
            lnf[i] = lnf[i] - lnZ[i] + lnPowerOverScale;
        for (std::size_t i = 0; i < count; ++i)
            if (!(z[i] > 0.0) || std::isinf(z[i]))
                lnf[i] = LogPdf(x[i]);
    });
}

double TDistGenGamma::Penalty(const TData& sample) const
{
    // Beta runs towards 0 along the ridge to the lognormal limit; it is kept where the density still
    // keeps its digits.
    const double lowestScale = LowestScale(sample.Max(), Lower);
    double sum = TooSmallTerm(K) + TooSmallTerm(Alpha) + (Beta < lowestScale ? 2.0 - Beta / lowestScale : 0.0);
    if (LowerState == bsFree)
        sum += AboveTerm(Lower, sample.Min());
    return sum * NumBig;
}

void TDistGenGamma::InitialEstimate(TData& sample)
{
    const double mean = sample.GetStat(scMean);
    const double variance = sample.GetStat(scVar);
    K = 1.0;
    Alpha = CheckedRatio(mean * mean, variance);
    Beta = CheckedRatio(variance, mean);
}

void TDistGenGamma::EstimateFixedLoc(TData& sample)
{
    InitialEstimate(sample);
    // Values at the location have a positive finite density only where k·alpha = 1: zero above,
    // infinite below. A search over both shapes would lose them at almost every point; alpha
    // follows k instead, and the search runs over k.
    if (sample.Min() == Lower) {
        const TScopedValue<bool> following(AlphaFollowsK, true);
        Alpha = ReciprocalShape(K);
        const double step = 0.2 * K;
        const int index = 0;
        FitMLESubset(sample, &step, &index, 1);
        return;
    }
    const double steps[] = {0.2 * K, 0.2 * Alpha};
    const int indexes[] = {0, 1};
    FitMLESubset(sample, steps, indexes, 2);
    // With beta held at its moment value the best k and alpha lie along a narrow curved valley,
    // on which alpha^(1/k) keeps the sample's level: on a sample narrow against its distance from
    // the location, alpha runs to 1e11 and beyond, and a simplex shrinks across the valley long
    // before it has crawled along it. Fresh simplices from where the last stopped go on while they
    // gain. Where alpha stays moderate the valley is wide enough for the first search to follow
    // it, and a further one would only double the fit's cost.
    constexpr double NarrowValleyAlpha = 1e3;
    for (int round = 0; round < FreshRounds && Alpha > NarrowValleyAlpha && !(Progress && Progress->IsCanceled());
         ++round) {
        const double before = NegLogLik(sample);
        const double freshSteps[] = {0.2 * K, 0.2 * Alpha};
        FitMLESubset(sample, freshSteps, indexes, 2);
        if (!(NegLogLik(sample) < before))
            break;
    }
}

double TDistGenGamma::TakeLogForm(const TGenGammaLogForm& form, const TData& sample)
{
    K = form.Q / form.Sigma;
    Alpha = 1.0 / (form.Q * form.Q);
    Beta = std::exp(LnScaleAt(form, form.Q));
    Lower = form.Location;
    return ScoreCurrent(sample);
}

TGenGammaLogForm TDistGenGamma::HeldAtLimit(const TData& sample, TGenGammaLogForm form) const
{
    const double max = sample.Max();
    if (LnScaleAt(form, form.Q) >= std::log(LowestScale(max, form.Location)))
        return form;
    const double q = LeastAdmittedQ(form, max, ScaleMargin);
    if (!(q > form.Q))
        return form;
    form.Q = q;
    TLogFormSearch held;
    held.HoldQ = true;
    held.Progress = Progress;
    SearchGenGammaLogForm(sample, form, held);
    // The location and the middle moved with Q held; where that took beta below the admitted
    // range after all, Q rises to its edge.
    const double edge = LeastAdmittedQ(form, max, 0.0);
    if (edge > form.Q)
        form.Q = edge;
    return form;
}

void TDistGenGamma::EstimateFreeLoc(TData& sample)
{
    const bool large = ThinsFirst(sample);
    const TData thinned = large ? sample.EvenOrderStatistics(ThinnedSize) : TData();
    const TData& searched = large ? thinned : sample;
    const double min = searched.Min();

    // Searches in the log form, which crosses the lognormal limit smoothly where the family's own
    // parameters crawl towards it: from the moment start (the gamma, k = 1) and from the Weibull
    // (alpha = 1) with the same location matched on the moments of ln(x - location). Where one of
    // them ends with the location against the sample minimum (for k·alpha < 1 the density of the
    // minimum rises without bound there), a third holds it next to the minimum and searches the
    // others, as the ends held against the sample are in the other families' searches; a search
    // that stays clear of the minimum is not drawn onto that edge.
    TGenGammaLogForm moment = GenGammaLogFormOf(K, Alpha, Beta, Lower);
    if (!(moment.Location < min))
        moment.Location = min - StartGapShare * (searched.Max() - min);
    TGenGammaLogForm weibull = moment;
    const TLogMoments logMoments = LogMoments(searched, moment.Location);
    weibull.Q = 1.0;
    weibull.Sigma = std::sqrt(logMoments.Variance) * std::sqrt(6.0) / std::numbers::pi;
    weibull.Mu = logMoments.Mean + std::numbers::egamma * weibull.Sigma;

    TLogFormSearch free;
    free.Progress = Progress;
    TLogFormSearch edge = free;
    edge.HoldLocation = true;
    std::vector<TGenGammaLogForm> ends;
    for (TGenGammaLogForm start : {moment, weibull}) {
        if (Progress && Progress->IsCanceled())
            break;
        if (SearchGenGammaLogForm(searched, start, free) < HUGE_VAL)
            ends.push_back(start);
    }
    const double reach = EndReach * (searched.Max() - min);
    const auto against = std::find_if(ends.begin(), ends.end(),
                                      [&](const TGenGammaLogForm& end) { return min - end.Location <= reach; });
    if (against != ends.end() && !(Progress && Progress->IsCanceled())) {
        TGenGammaLogForm held = *against;
        // Next to the minimum, but (as in the free searches) no nearer than the smallest normal
        // double: a minimum at 0 would otherwise leave its own z = (x - location)/beta at 0, where
        // its density lies beyond the doubles.
        const double below = BesideSampleValue(min, true);
        held.Location = min - below >= DBL_MIN ? below : min - DBL_MIN;
        if (SearchGenGammaLogForm(searched, held, edge) < HUGE_VAL)
            ends.push_back(held);
    }
    TGenGammaLogForm best;
    double bestScore = HUGE_VAL;
    for (const TGenGammaLogForm& end : ends) {
        const TGenGammaLogForm admitted = HeldAtLimit(searched, end);
        const double score = TakeLogForm(admitted, searched);
        if (score < bestScore) {
            bestScore = score;
            best = admitted;
        }
    }
    if (!(bestScore < HUGE_VAL))
        throw neError;
    if (large && !(Progress && Progress->IsCanceled())) {
        const double bestOnWhole = TakeLogForm(best, sample);
        TGenGammaLogForm whole = best;
        TLogFormSearch refine = free;
        refine.StepShare = ThinnedRefineStep;
        refine.BudgetShare = RefineBudgetShare;
        refine.Rounds = RefineRounds;
        SearchGenGammaLogForm(sample, whole, refine);
        whole = HeldAtLimit(sample, whole);
        if (TakeLogForm(whole, sample) < bestOnWhole)
            return;
    }
    if (!(TakeLogForm(best, sample) < HUGE_VAL))
        throw neError;
}
