// The abstract distribution that every family derives from: parameters, support, evaluation,
// statistics and fitting.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "distributions/Data.h"
#include "distributions/DistCatalogue.h"
#include "numerics/Progress.h"
#include "distributions/SupportKinds.h"
#include "distributions/Str.h"
#include "distributions/UnitRoles.h"

// One parameter of a distribution object.
struct TDistParam {
    const TDistParamDef* Def;
    // The user may fix the parameter; consulted only where the support kind does not decide.
    bool MayBeFixed;
    // Fixed state of a parameter that is not one of the two bound fields.
    bool Fixed;
    // The field of the distribution object that holds the value.
    double* Value;
};

// The parameters in the family's parameter order, which every parameter array follows.
class TDistParams : public std::vector<TDistParam> {
public:
    // Stores values[i] into parameter i: real values as given, integer values floored. Answers
    // the parameter count.
    int StoreValues(const double* values);
    // Writes the stored values into values, in parameter order.
    void ReadValues(double* values) const;
};

// Free or fixed state of the location (or lower bound) and of the upper bound.
constexpr int bsFree = 3;
constexpr int bsFixed = 4;

// The end of the support that a parameter places (TDistBase::SupportEndOf): none, the lower or
// the upper end, or the upper end's distance from the lower one.
constexpr int seNone = 0;
constexpr int seLower = 1;
constexpr int seUpper = 2;
constexpr int seWidth = 3;

// Clips [a, b] to [lower, upper]; an infinite limit stands for no limit on that side. Answers
// false, leaving from and to alone, when the two do not meet.
bool IntersectInterval(double a, double b, double lower, double upper, double& from, double& to);

// The last two running sums of a discrete distribution function, so that sweeps over x (two of
// them interleaved, too) continue where they stopped instead of summing from the lower end.
struct TCdfCache {
    struct TEntry {
        bool Valid = false;
        double X = 0.0;
        double Cdf = 0.0;
    };
    std::mutex Guard;
    TEntry Entries[2];
    // The entry written last; a sum started afresh replaces the other one.
    int Newest = 0;
};

// How a search by logarithms that runs off towards a limit of the family is checked: by a search
// by values from its start, by that search with a share of the budget first and the rest only where
// it already ends higher, or not at all, where the family tries the other side of its ridge itself.
enum TRunOffCheck { rcWholeSearch, rcShortSearchFirst, rcByFamily };

class TMleSearch;

class TDistBase {
public:
    explicit TDistBase(TDistSupport support);
    virtual ~TDistBase();
    // Parameters point into their own object, so objects are cloned, never copied.
    TDistBase(const TDistBase&) = delete;
    TDistBase& operator=(const TDistBase&) = delete;

    // Display name of the family (set by the factory).
    TStr Name;
    // Default curve colour, 0x00BBGGRR.
    int Color = 0;
    // The two bound fields; for the lower-bounded kinds Lower is the location parameter.
    double Lower = 0.0;
    double Upper = 0.0;
    bool FitOk = true;
    // Cleared when the sample lies below (above) the support or a fixed bound.
    bool LowerOk = true;
    bool UpperOk = true;
    // The support end that a discrete family, or a continuous one with an end of its own, found the
    // sample beyond, kept for the "No fit" reason: the failed fit clears the parameters that gave it
    // (a D. Uniform's ends among them).
    // Empty when no check recorded one. A saved fitted distribution keeps it.
    std::optional<double> ViolatedBound;
    // Catalogue id 1..DistCount.
    int Id = 0;
    TDistSupport Support;
    // dtContinuous or dtDiscrete, set by Prepare.
    int DistType = 0;
    // Variant of the family's formulas, recomputed by ParamsChanged.
    int CaseCode = 0;
    // Number of parameters, set by Prepare.
    int ParamCount = 0;
    int LowerState = bsFree;
    int UpperState = bsFree;
    // Piece of a piecewise family to evaluate at a shared break point: -1 decides from x.
    int Segment = -1;
    // Progress sink of maximum-likelihood searches; not owned, may be null.
    TProgress* Progress = nullptr;
    // Running sums of DiscreteCdf. Evaluation is const and may come from several threads, so
    // the sums sit behind their own lock.
    mutable TCdfCache CdfCache;
    TDistParams Params;
    // Sets ParamCount and DistType; the factory calls it on every object it hands out.
    virtual void Prepare();
    // Restores the fit flags and the recorded bound, the plotting segment and the progress sink,
    // and empties the cache.
    virtual void Reset();
    // Reads a class-specific entry of a saved fitted distribution, the position at the entry's
    // length word; answers false for a tag the class does not know.
    virtual bool ReadTag(int tag, std::string_view buffer, int& position);
    // A new object of the same family with the same name and id; parameter values, bound states
    // and flags are not copied.
    virtual std::unique_ptr<TDistBase> Clone() const = 0;
    virtual double Cdf(double x) const = 0;
    // Density, or probability for discrete families.
    virtual double Pdf(double x) const = 0;
    // Hazard from the density and survival at x; throws neError where the survival is below
    // NumEps.
    virtual double CalcHaz(double x, double pdf, double surv) const;
    virtual double Surv(double x) const;
    // Cumulative hazard from the survival at x (from the distribution function where the
    // survival is above 1/2); throws neError at survival 0.
    virtual double CalcCumHaz(double x, double surv) const;
    // Quantile: InvCore inside (0, 1), the minimum at 0 and the maximum at 1; neError elsewhere.
    virtual double Inv(double p) const;
    // Statistic by TStatCode; code scKurt is the excess kurtosis. Statistics the family lacks
    // throw neNotAvailable, except a minimum or maximum that the support kind gives.
    virtual double GetStat(int code) const;
    virtual double Rand();
    // Estimates the free parameters from a sorted, grouped sample with statistics; never throws.
    // Afterwards FitOk tells whether it succeeded, which includes a distribution function that
    // can be evaluated at the sample's smallest and largest values; on failure the free
    // parameters are 0. A fitted continuous distribution whose support leaves out a sample value
    // fails, LowerOk or UpperOk telling which end. Progress hears from the whole estimate at least
    // every PulseInterval or so (TProgressWatch), and a cancel it answers ends the fit at once,
    // not fitted.
    virtual void Fit(TData& sample);
    virtual bool InDomain(double x) const;
    // Default range of graphs: the two bounds for the bounded kinds; other kinds leave lo and hi
    // unchanged, their families set them.
    virtual void GetGraphRange(double& lo, double& hi) const;
    // Clips the plotting interval [a, b] to the support: count = 2 with the ends in points, or
    // count and points unchanged when nothing remains. Families with a kink give 3 points.
    virtual void SplitRange(double a, double b, int& count, double points[3]) const;
    // seLower or seUpper when parameter i alone places that end of the support, the end rising
    // with it (a location, a bound, a count of trials, a log-location); seWidth when it places the
    // upper end at that distance from the lower one; else seNone. By default the bound fields
    // where the support kind makes them ends.
    virtual int SupportEndOf(int i) const;
    virtual bool CanFixParam(int i) const;
    virtual bool IsParamFixed(int i) const;
    virtual void SetParamFixed(int i, bool fixed);
    // Whether parameter i is the location, the support's lower end, or its upper end.
    bool IsLocation(int i) const;
    bool IsUpperBound(int i) const;
    // Stores the values of the fixed parameters (integer values floored, also in the array);
    // answers 0, or a family's code for a fixed value it refuses.
    virtual int SetFixedParams(double* values);
    // Recomputes what follows from the parameters.
    virtual void ParamsChanged();
    // Moves the parameters other than the location that are positions in data units by delta. A
    // fit to the sample shifted by -delta measured them from the shifted origin; the fit driver
    // calls this when it puts the location back.
    virtual void ShiftPositions(double delta);
    // Whether a sample value lying on the location has a finite positive density whatever the
    // other parameters, so that a free location of support kind 5 may lie on the sample minimum.
    // True by default.
    virtual bool HoldsValueOnLocation() const;
    virtual bool CheckParams(const double* values) const = 0;
    // Stores a full parameter array; answers false, changing nothing, when it fails the check.
    virtual bool SetParams(const double* values);
    // The same for an array that the caller shows: after success it holds the values in force,
    // integers floored and derived values filled in; after a refusal it is left as it was.
    bool SetParams(double* values);
    virtual void SetDefaults();
    // Quantile for 0 < p < 1.
    virtual double InvCore(double p) const = 0;
    // The family's statistic: codes scMin, scMax, scMean, scVar, scSkew, scKurt (plain
    // kurtosis) and scMode as far as it has them. Throws neNotAvailable for the others and
    // neUndefined where a moment does not exist.
    virtual double CalcStat(int code) const;
    // The excess kurtosis that GetStat reports: by default CalcStat(scKurt) - 3. A family whose
    // kurtosis lies near 3 over a range of its parameters (one that tends to the normal) writes the
    // excess in a closed form of its own, since the difference keeps only its absolute digits;
    // its CalcStat(scKurt) is then 3 plus that.
    virtual double ExcessKurtosis() const;
    virtual void DefaultParams() = 0;
    // Estimates the free parameters from the sample.
    virtual void Estimate(TData& sample) = 0;
    // Negative log-likelihood, each value weighted by its share of the total weight in weighted
    // samples; 0 for an unknown weighting. A value whose density is zero or cannot be evaluated
    // adds LostValueCost (LogLikelihood.h); one whose density lies below the smallest double adds
    // minus its log-density (LogDensity).
    // Throws neError for a weighted sample without a positive total weight.
    // Families whose searches dominate a fit override it with their log-density written out
    // (SumNegLogDensity), computing what depends only on the parameters once per call.
    virtual double NegLogLik(const TData& sample) const;
    // The negative log-likelihood as the searches score their points (ScoreCurrent): NegLogLik,
    // unless a family forms it exactly at a cost the searches need not pay, as the families
    // bounded below by a location take the distances from it (TLocatedFamily).
    virtual double SearchNegLogLik(const TData& sample) const;
    // ln Pdf(x) from LogDensity, or NaN where the density is zero, infinite or cannot be
    // evaluated; the log-densities of the families fall back on it at the edges of their support.
    double LogPdf(double x) const;
    // Positive for trial points of a maximum-likelihood search that lie outside the admissible
    // region; 0 otherwise. Families build it from the terms in distributions/families/PenaltyTerms.h.
    virtual double Penalty(const TData& sample) const;
    // Whether the likelihood searches move parameter i by its logarithm while it is positive: for
    // shapes, scales and ends whose likelihood ridge runs along their ratios over orders of
    // magnitude, where equal steps of the values would crawl. A location moves by the logarithm of
    // its distance below the sample minimum instead. By default none.
    virtual bool SearchesLogOf(int i) const;
    // Whether a search by values that is still under way at its iteration limit goes on moving
    // parameter i (a shape or scale, while positive) by its logarithm; for an end, that continuation
    // is tried once more with the end moved by the logarithm of its distance beyond the sample where
    // it has run off farther than the sample's spread. By default none.
    virtual bool ContinuesByLogsOf(int i) const;
    // How a search by logarithms that has run off towards a limit of the family, ending at the
    // current values, is checked. By default by a whole search by values.
    virtual TRunOffCheck RunOffCheck() const;

    // Survival is evaluated before the density.
    double Haz(double x) const;
    double CumHaz(double x) const;
    // Distribution function of a discrete family at a whole x, summed from the nearest of Lower
    // and the cached sums; the walk takes one step per whole number, so callers bound x. Throws
    // neError for an x that is not finite.
    double DiscreteCdf(double x) const;
    void ClearCdfCache();
    // Whether the current values pass the family's check.
    bool ParamsValid() const;
    // Sets every parameter that is not fixed to 0.
    void ClearFreeParams();
    // Takes the name and id of another object of the same family.
    void AssignIdentity(const TDistBase& other);
    // Maximum-likelihood search over every parameter from the current values, steps[i] the
    // initial step of parameter i.
    void FitMLE(const TData& sample, const double* steps);
    // Maximum-likelihood search over the count parameters listed in indexes, steps[k] the
    // initial step of parameter indexes[k]. The parameters end at the best point found; a
    // failure while the starting simplex is evaluated reaches the caller, and neError when the
    // search finds no admissible point.
    void FitMLESubset(const TData& sample, const double* steps, const int* indexes, int count);
    // Whether a search would admit the current parameters: they pass the family's check (and
    // ParamsChanged has run for them) and no penalty term is positive (Admits), false where that
    // cannot be evaluated.
    bool SearchAdmits(const TData& sample);
    // Negative log-likelihood of the current parameters, +infinity where a search would not
    // admit them.
    double ScoreCurrent(const TData& sample);
    // Of the count parameters listed in indexes, holds the free ends that lie against the sample
    // (within a rounding error of its minimum or maximum), each moved onto the number next to
    // the sample value where that scores better, and searches the others again from where they
    // are, until no further end comes to lie against it: next to such an end the likelihood
    // turns with the end's last digits, which the joint search cannot resolve. Does nothing when
    // no end lies against the sample.
    void SearchHoldingEnds(const TData& sample, const int* indexes, int count);
    // The likelihood search running on this object (TMleSearch); null between fits.
    const TMleSearch* RunningSearch() const { return ActiveSearch; }
    // The number next to the sample value x, below it (lower) or above, that the data's own units
    // represent, in the units of the estimate under way: the nearest an end can lie to x once the
    // parameters are carried back from a fit's frame. Outside a frame, the adjacent double.
    double BesideSampleValue(double x, bool lower) const;

protected:
    // ln of the density at x, for LogPdf; may throw a TNumError, or answer a value that is not
    // finite, where the density is zero, infinite or undefined. By default the logarithm of Pdf.
    // Families whose density can fall below the smallest double inside their support override it
    // with a logarithmic form, so that such a value counts at its true log-density in the
    // likelihood rather than as lost.
    virtual double LogDensity(double x) const;
    // Appends a parameter to the list, in parameter order.
    void AddParam(const TDistParamDef& def, double& value, bool mayBeFixed = false);

private:
    // SearchAdmits, which may throw a TNumError; inline, as ScoreCurrent asks it before every score.
    bool Admits(const TData& sample)
    {
        if (!ParamsValid())
            return false;
        ParamsChanged();
        return !(Penalty(sample) > 0.0);
    }
    // Carries the parameters of an estimate in the frame x' = (x - origin) / unit back to the
    // data's units (roles: UnitRolesOf), the fixed ones to their given values; an end that lay
    // beside or on the framed sample's extreme keeps that place at the sample's.
    void ReturnFromFrame(std::span<const TUnitRole> roles, double unit, double origin, const TData& framed,
                         const TData& sample, const std::vector<double>& given);
    // Whether the support holds the sample's minimum and maximum with a density above 0; sets
    // LowerOk and UpperOk.
    bool CoversSample(const TData& sample);
    // Whether the sample's value at one end (lower or upper) lies on the support's end where the
    // density is exactly 0, other than as a single value on a fixed bound.
    bool LostAtEnd(const TData& sample, bool lower) const;
    bool IsParamIndex(int i) const;
    // Whether one of the parameters is the upper end.
    bool HasUpperBound() const;
    // The innermost likelihood search running on this object, which registers itself here.
    friend class TMleSearch;
    TMleSearch* ActiveSearch = nullptr;
    // The frame x' = (x - FrameOrigin) / FrameUnit of the estimate under way (Fit).
    double FrameOrigin = 0.0;
    double FrameUnit = 1.0;
};
