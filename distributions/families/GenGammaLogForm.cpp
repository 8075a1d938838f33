#include "distributions/families/GenGammaLogForm.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <numbers>

#include "distributions/LogLikelihood.h"
#include "numerics/NelderMead.h"
#include "numerics/NumError.h"
#include "numerics/VectorMath.h"
#include "numerics/families/GammaFamily.h"

namespace {

constexpr double Inadmissible = std::numeric_limits<double>::infinity();

// Below this |r| the factor 2(e^r - 1 - r)/r² comes from its series, whose first omitted term stays
// below 1e-17 there; above it the cancellation costs less than 1e-14 relative.
constexpr double SeriesBound = 0.1;
// 2/(j + 2)!, the coefficients of r^j in that series.
constexpr double CurvatureSeries[] = {1.0, 1.0 / 3.0, 1.0 / 12.0, 1.0 / 60.0, 1.0 / 360.0, 1.0 / 2520.0,
                                      1.0 / 20160.0, 1.0 / 181440.0};
// Below this Q, 1/Q² would overflow; the constant has reached its lognormal value long before.
constexpr double LognormalQ = 1e-100;
// Restarts go on while a round gains this share of the value.
constexpr double RestartGain = 1e-10;
// A restart's first steps, as a share of the first round's.
constexpr double RestartStepShare = 0.5;
// Least first step of Q's coordinate, as a share, where Q is near 0.
constexpr double LeastQStep = 0.3;
// The location's coordinate, the logarithm of its gap, starts with steps this many times the
// others' share: the gap moves over orders of magnitude.
constexpr double GapStepFactor = 5.0;

// 2(e^r - 1 - r)/r² given e^r - 1, so that the kernel of ln G, -(e^r - 1 - r)/Q², reads -y²/2
// times it with r = Q·y. Both forms are taken and one kept, and the series is unrolled, so that the
// loop over a block runs as vector code.
double CurvatureFactor(double r, double expm1R)
{
    double sum = 0.0;
#pragma GCC unroll 16
    for (std::size_t j = std::size(CurvatureSeries); j-- > 0;)
        sum = sum * r + CurvatureSeries[j];
    const double closed = 2.0 * (expm1R - r) / (r * r);
    return std::fabs(r) < SeriesBound ? sum : closed;
}

// ln of the density of (ln G - ln alpha)/Q at 0 for G gamma of shape alpha = 1/Q², plus ln Q.
double LogFormConstant(double q)
{
    if (q < LognormalQ)
        return -0.5 * std::log(2.0 * std::numbers::pi);
    return GammaPeakConstant(1.0 / (q * q)) + std::log(q);
}

// Q's search coordinate: Q itself up to 1 and 1 + ln Q above, mirrored at 0 so that the lognormal
// limit is an inner point of the coordinate.
double QOfCoordinate(double v)
{
    const double a = std::fabs(v);
    return a <= 1.0 ? a : std::exp(a - 1.0);
}

double CoordinateOfQ(double q)
{
    return q <= 1.0 ? q : 1.0 + std::log(q);
}

struct TSearchState {
    const TData& Sample;
    const TLogFormSearch& How;
    double Min;
    TGenGammaLogForm Form;
};

// The coordinates middle, ln spread, ln gap, Q's coordinate: those the search moves go to point,
// with their first steps.
int Coordinates(const TSearchState& state, const TGenGammaLogForm& form, double share, double* point, double* steps)
{
    const double middle = std::exp(form.Mu);
    int n = 0;
    point[n] = form.Location + middle;
    steps[n++] = share * form.Sigma * middle;
    point[n] = std::log(form.Sigma) + form.Mu;
    steps[n++] = share;
    if (!state.How.HoldLocation) {
        point[n] = std::log(state.Min - form.Location);
        steps[n++] = GapStepFactor * share;
    }
    if (!state.How.HoldQ) {
        point[n] = CoordinateOfQ(form.Q);
        steps[n++] = share * std::max(CoordinateOfQ(form.Q), LeastQStep);
    }
    return n;
}

double Objective(void* self, const double* point)
{
    TSearchState& state = *static_cast<TSearchState*>(self);
    TGenGammaLogForm& form = state.Form;
    int n = 0;
    const double middle = point[n++];
    const double spread = std::exp(point[n++]);
    if (!state.How.HoldLocation) {
        const double gap = std::exp(point[n++]);
        // A gap below the normal range would leave the family's z = (x - location)/beta subnormal.
        if (!(gap >= std::numeric_limits<double>::min()))
            return Inadmissible;
        form.Location = state.Min - gap;
    }
    if (!state.How.HoldQ)
        form.Q = QOfCoordinate(point[n]);
    const double above = middle - form.Location;
    if (!(form.Location < state.Min) || !(above > 0.0) || !std::isfinite(above))
        return Inadmissible;
    form.Mu = std::log(above);
    form.Sigma = spread / above;
    if (!(form.Sigma > 0.0) || !std::isfinite(form.Sigma) || form.Q * form.Q * NumEps > 1.0 ||
        form.Q > form.Sigma / NumEps)
        return Inadmissible;
    try {
        const double nll = GenGammaLogFormNegLogLik(state.Sample, form);
        return std::isnan(nll) ? Inadmissible : nll;
    } catch (TNumError) {
        return Inadmissible;
    }
}

}  // namespace

TGenGammaLogForm GenGammaLogFormOf(double k, double alpha, double beta, double location)
{
    TGenGammaLogForm form;
    form.Q = 1.0 / std::sqrt(alpha);
    form.Sigma = form.Q / k;
    form.Mu = std::log(beta) + std::log(alpha) / k;
    form.Location = location;
    return form;
}

double GenGammaLogFormNegLogLik(const TData& sample, const TGenGammaLogForm& form)
{
    const double constant = LogFormConstant(form.Q) - std::log(form.Sigma);
    return SumNegLogDensityByBlock(sample, [&](const double* x, double* lnf, std::size_t count) {
        // The form's numbers as locals, read before the loops, so that the vectorizer sees them
        // fixed.
        const double location = form.Location;
        const double mu = form.Mu;
        const double sigma = form.Sigma;
        const double q = form.Q;
        double lnU[LikelihoodBlock];
        double y[LikelihoodBlock];
        double expm1R[LikelihoodBlock];
        for (std::size_t i = 0; i < count; ++i) {
            const double u = x[i] - location;
            lnU[i] = u > 0.0 ? u : 1.0;
        }
        LogInPlace(lnU, count);
        for (std::size_t i = 0; i < count; ++i) {
            y[i] = (lnU[i] - mu) / sigma;
            expm1R[i] = q * y[i];
        }
        Expm1InPlace(expm1R, count);
        for (std::size_t i = 0; i < count; ++i) {
            const double value = -0.5 * y[i] * y[i] * CurvatureFactor(q * y[i], expm1R[i]) + constant - lnU[i];
            lnf[i] = x[i] > location ? value : std::numeric_limits<double>::quiet_NaN();
        }
    });
}

double SearchGenGammaLogForm(const TData& sample, TGenGammaLogForm& form, const TLogFormSearch& how)
{
    TSearchState state{sample, how, sample.Min(), form};
    double point[4];
    double steps[4];
    const int n = Coordinates(state, form, how.StepShare, point, steps);
    TNelderMead minimiser;
    minimiser.Objective = Objective;
    minimiser.UserData = &state;
    minimiser.Progress = how.Progress;
    const TMleSettings settings = MleSettings.Get();
    minimiser.Tolerance = settings.Accuracy;
    minimiser.IterationLimit = IterationBudget(settings, how.BudgetShare, n);
    double best = Objective(&state, point);
    TGenGammaLogForm bestForm = state.Form;
    for (int round = 0; round < how.Rounds; ++round) {
        if (how.Progress && how.Progress->IsCanceled())
            break;
        minimiser.Minimize(n, point, steps);
        const bool gained = minimiser.Minimum < best - RestartGain * (1.0 + std::fabs(best));
        if (minimiser.Minimum < best) {
            best = minimiser.Minimum;
            bestForm = state.Form;
        }
        // A first round that ends where it started still restarts once, with a fresh simplex.
        if (!gained && round > 0)
            break;
        Coordinates(state, bestForm, RestartStepShare * how.StepShare, point, steps);
    }
    form = bestForm;
    return best;
}
