// Pieces shared by the log-logistic, Dagum, Burr and Frechet families: the distance from the
// location, the log-domain form of 1 + e^t, their log-density, the penalty of their
// maximum-likelihood searches and the straight line through a linearising probability plot.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <vector>

#include "distributions/Data.h"
#include "distributions/DistBase.h"
#include "distributions/LogLikelihood.h"
#include "numerics/VectorMath.h"

// x − location; a point below the location is outside the support and throws neError.
double FromLocation(double x, double location);

// ln(1 + e^t) without overflow for large t or loss of digits for very negative t.
double LnOnePlusExp(double t);

// ln(a b / c) for positive a, b, c: from the quotient where it is a normal number, from the sum
// of the logarithms where it under- or overflows.
double LnProductQuotient(double a, double b, double c);

// ln(y/scale) for the exact distance y + rest (y > 0, |rest| a rounding error of y): the logarithm
// of the rounded quotient plus the first-order term of its rounding error and of rest, since a
// large shape multiplies any error of it; ln y − ln scale where the quotient under- or overflows.
double LnScaledDistance(double y, double rest, double scale, double lnScale);

// ln((x − location)/scale) for x > location from the exact distance (LnScaledDistance): the
// logarithm the families' log-densities multiply by a shape beyond ExactDistanceShape.
double LnExactDistanceRatio(double x, double location, double scale);

// ln(x/scale) for x, scale > 0. The difference ln x − ln scale errs by about
// ε·(|ln x| + |ln scale|), the logarithm of the quotient by ε·(1 + |ln(x/scale)|); the quotient
// is taken for a scale far from 1, unless it under- or overflows.
class TLnRatio {
public:
    explicit TLnRatio(double scale)
        : Scale(scale), LnScale(std::log(scale)), ByQuotient(std::fabs(LnScale) > MaxLnScaleOfDifference)
    {
    }

    bool Finite() const { return std::isfinite(LnScale); }

    // ln(x[i]/scale) at count <= LikelihoodBlock points at once.
    void operator()(const double* x, double* lnRatio, std::size_t count) const
    {
        if (!ByQuotient) {
            std::copy(x, x + count, lnRatio);
            LogInPlace(lnRatio, count);
            for (std::size_t i = 0; i < count; ++i)
                lnRatio[i] -= LnScale;
            return;
        }
        // Quotients that are no normal numbers only raise a flag, so that the loop runs as vector
        // code; the rare block that has them finds them again.
        double abnormal = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            const double quotient = x[i] / Scale;
            lnRatio[i] = quotient;
            abnormal = quotient >= DBL_MIN ? abnormal : 1.0;
            abnormal = quotient <= DBL_MAX ? abnormal : 1.0;
        }
        LogInPlace(lnRatio, count);
        if (abnormal == 0.0)
            return;
        for (std::size_t i = 0; i < count; ++i)
            if (!IsNormalQuotient(x[i] / Scale))
                lnRatio[i] = std::log(x[i]) - LnScale;
    }

    // ln((x[i] + rest[i])/scale) at count <= LikelihoodBlock points at once, as LnScaledDistance.
    void Exact(const double* x, const double* rest, double* lnRatio, std::size_t count) const
    {
        double quotient[LikelihoodBlock];
        for (std::size_t i = 0; i < count; ++i) {
            quotient[i] = x[i] / Scale;
            lnRatio[i] = quotient[i];
        }
        LogInPlace(lnRatio, count);
        for (std::size_t i = 0; i < count; ++i) {
            if (IsNormalQuotient(quotient[i]))
                lnRatio[i] += (std::fma(-quotient[i], Scale, x[i]) + rest[i]) / x[i];
            else
                lnRatio[i] = std::log(x[i]) - LnScale;
        }
    }

private:
    static bool IsNormalQuotient(double q) { return q >= DBL_MIN && q <= DBL_MAX; }

    // Where 2·|ln scale| < 1 the difference is the more accurate form.
    static constexpr double MaxLnScaleOfDifference = 0.5;

    double Scale;
    double LnScale;
    bool ByQuotient;
};

// ln f(x') = ln c + a·ln z − (k + 1)·ln(1 + z^alpha) with z = x'/beta, the log-density of the
// log-logistic (k = 1), Burr (a = alpha − 1) and Dagum (a = alpha·k − 1) families, for x' > 0.
// Above z = 1 it is taken as ln c + (a − (k + 1)·alpha)·ln z − (k + 1)·ln(1 + z^−alpha), so that
// the two large terms of a large alpha·ln z never cancel and z^alpha never overflows; the caller
// gives both powers in closed form.
class TBurrTypeLogDensity {
public:
    TBurrTypeLogDensity(double lnC, double alpha, double k, double beta, double powerBelow, double powerAbove)
        : LnC(lnC), Alpha(alpha), KPlusOne(k + 1.0), LnZ(beta), PowerBelow(powerBelow), PowerAbove(powerAbove)
    {
    }

    // Whether every constant is finite, so that the form holds for every x' > 0.
    bool Finite() const
    {
        return std::isfinite(LnC) && std::isfinite(KPlusOne) && LnZ.Finite() && std::isfinite(PowerBelow) &&
               std::isfinite(PowerAbove);
    }

    // ln f at count <= LikelihoodBlock points x' > 0 at once.
    void operator()(const double* xp, double* lnf, std::size_t count) const
    {
        double lnz[LikelihoodBlock];
        LnZ(xp, lnz, count);
        FromLnZ(lnz, lnf, count);
    }

    // ln f at the exact distances x'[i] + rest[i], for shapes beyond ExactDistanceShape.
    void Exact(const double* xp, const double* rest, double* lnf, std::size_t count) const
    {
        double lnz[LikelihoodBlock];
        LnZ.Exact(xp, rest, lnz, count);
        FromLnZ(lnz, lnf, count);
    }

private:
    void FromLnZ(const double* lnz, double* lnf, std::size_t count) const
    {
        double softPart[LikelihoodBlock];
        for (std::size_t i = 0; i < count; ++i)
            softPart[i] = -std::fabs(Alpha * lnz[i]);
        Log1pOfExpInPlace(softPart, count);
        for (std::size_t i = 0; i < count; ++i) {
            const double power = Alpha * lnz[i] > 0.0 ? PowerAbove : PowerBelow;
            lnf[i] = LnC + power * lnz[i] - KPlusOne * softPart[i];
        }
    }

    double LnC;
    double Alpha;
    double KPlusOne;
    TLnRatio LnZ;
    double PowerBelow;
    double PowerAbove;
};

// Sums of the least-squares line y = intercept + slope·ln x' through the probability plot of a
// sorted sample (its last point left out): E = N·Sxx − Sx², F = Sxx·Sy − Sx·Sxy and
// G = N·Sxy − Sx·Sy, so slope = G/E and intercept = F/E.
struct TPlotSums {
    double E;
    double F;
    double G;
    // Whether ln x' varies so little (a narrow sample, a plot shape above about 100) that the line
    // is taken on to the likelihood's maximum (PolishNarrowPlot). Multiplying the sample by a
    // constant leaves it as it is.
    bool Narrow = false;
};

// A point (x', y) of a probability plot: x' > 0 the value's distance from the location.
struct TPlotPoint {
    double X;
    double Y;
};

// How a plot's sums are formed. An estimate with the location held (pfHeld) takes them about the
// points' means, so that neither a narrow sample far from 0 nor the data's units cost the line its
// digits. The start of a search with the location free (pfStart) takes the plain sums where they
// keep six digits or more, as the searches were tuned from, and the means' form elsewhere.
enum TPlotForm { pfHeld, pfStart };

// The sums of the least-squares line of y on ln x' through the points.
TPlotSums PlotSumsOf(const std::vector<TPlotPoint>& points, TPlotForm form);

// ln g(z) of a standard distribution with its derivatives h = (ln g)' and h'.
struct TStandardTerms {
    double LnG;
    double H;
    double DH;
};
using TStandardLnDensity = TStandardTerms (*)(double z);

struct TShapeAndScale {
    double Shape;
    double Scale;
};

// The maximum of the likelihood, with the location held, of a family in which ln(x − location)
// follows the log-concave standard distribution g with location ln(scale) and scale 1/shape (the
// Weibull, Frechet and log-logistic): Newton steps from (alpha, beta) in coordinates that
// multiplying the sample by a constant leaves as they are, to the last digits. Nothing where a
// value lies on the location or the steps leave the doubles.
std::optional<TShapeAndScale> LogLocationScaleMaximum(const TData& sample, double location, double alpha,
                                                     double beta, TStandardLnDensity standard);

// A narrow plot's line (PlotSumsOf's Narrow) stands far from the likelihood's maximum on samples
// that a large plot shape does not fit closely: its shape and scale (parameters 0 and 1) are taken
// on to their likelihood's maximum with the location held (LogLocationScaleMaximum, or a search
// where that cannot run).
void PolishNarrowPlot(TDistBase& dist, TData& sample, TStandardLnDensity standard);

// Which plotted probabilities the transform can take, and the transform itself.
using TPlotUsable = bool (*)(double p);
using TPlotTransform = double (*)(double p);

// Runs over the sorted values above the location with a usable empirical probability: (i + 1)/n
// for plain data, the running sum of the normalised weights (over every point) for weighted data.
// N is the number of points used.
TPlotSums ProbabilityPlotSums(const TData& sample, double location, TPlotUsable usable, TPlotTransform transform,
                              TPlotForm form);
