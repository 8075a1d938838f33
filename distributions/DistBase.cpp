#include "distributions/DistBase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "distributions/LogLikelihood.h"
#include "distributions/MleSearch.h"
#include "distributions/ScopedValue.h"
#include "distributions/UnitRoles.h"
#include "numerics/MersenneTwister.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"

namespace {

// Catalogue ids of the two bounded families whose bounds follow their parameters' own
// may-be-fixed flags.
constexpr int UniformId = 9;
constexpr int JohnsonSbId = 30;

// Above this survival the cumulative hazard is formed from the distribution function.
constexpr double CumHazFromCdfSurvival = 0.5;

// A sample farther from 0 than this many spreads is moved to its middle before a fit: its values'
// last digits are then worth that many times more of its spread, and x - middle is exact for every
// value (Sterbenz). Nearer to 0 the values keep their digits as they are.
constexpr double FarSpreads = 16.0;
// The band of ordinary units, as powers of two of the sample's spread: the searches' starts, steps,
// tolerances and limits were tuned on samples within it, so a sample whose spread lies inside keeps
// its units and its fit the exact path it was tuned on. Only a spread outside is brought into it.
constexpr double OrdinarySpreadMin = 0x1p-10;
constexpr double OrdinarySpreadMax = 0x1p20;
// The spread, as a power of two, that a sample outside the band takes in the units of its fit:
// positions and scales then lie above 1, where the simplex measures its size by their differences
// rather than their ratios, as at the ordinary units the searches were tuned on (at a spread of 1
// they stop short on more fits of the search benchmark, at 2^4, 2^8 or 2^10 on some more than at
// 2^6).
constexpr int FramedSpreadExponent = 6;

// Sum of the probabilities at the whole numbers from `from` up to `to`.
double ProbabilitySum(const TDistBase& dist, double from, double to)
{
    double sum = 0.0;
    for (double t = from; t <= to;) {
        const double k = RoundHalfUp(t);
        sum += dist.Pdf(k);
        t = k + 1.0;
    }
    return sum;
}

// The units x' = (x - Origin) / Unit in which a family is fitted.
struct TFitFrame {
    double Origin = 0.0;
    double Unit = 1.0;
};

// The frame in which dist is fitted to sample, empty where the sample keeps its units: a family
// without roles, a sample without a spread, or one whose spread lies within the band of ordinary
// units and that lies near 0. A spread outside the band takes a unit that is a power of two
// 2^FramedSpreadExponent times below it (to within a factor 2), so that dividing by it and
// multiplying back are exact; within the band the unit stays 1. The origin is the value of a fixed
// position (a fixed location becomes 0, as given); else, for a family that follows moves, the
// middle of a sample far from 0 (FarSpreads); else 0.
std::optional<TFitFrame> FitFrameOf(const TDistBase& dist, std::span<const TUnitRole> roles, const TData& sample)
{
    if (roles.empty() || dist.DistType != dtContinuous || sample.Values.empty())
        return std::nullopt;
    const double lowest = sample.Min();
    const double highest = sample.Max();
    const double spread = highest - lowest;
    if (!(spread > 0.0) || !std::isfinite(spread))
        return std::nullopt;
    const bool ordinaryUnits = spread >= OrdinarySpreadMin && spread <= OrdinarySpreadMax;
    const bool far =
        std::fmin(std::fabs(lowest), std::fabs(highest)) > FarSpreads * spread && (lowest > 0.0) == (highest > 0.0);
    TFitFrame frame;
    if (!ordinaryUnits)
        frame.Unit = std::ldexp(1.0, std::ilogb(spread) - FramedSpreadExponent);
    if (FollowsMoves(roles)) {
        if (dist.Support == dsLowerUnclipped) {
            frame.Origin = dist.Lower;
        } else {
            bool fixedPosition = false;
            for (std::size_t i = 0; i < roles.size() && !fixedPosition; ++i) {
                const int k = static_cast<int>(i);
                if (roles[i] == urPosition && dist.CanFixParam(k) && dist.IsParamFixed(k)) {
                    frame.Origin = *dist.Params[i].Value;
                    fixedPosition = true;
                }
            }
            if (!fixedPosition && far)
                frame.Origin = lowest + 0.5 * spread;
        }
    }
    if (ordinaryUnits && !(far && frame.Origin != 0.0))
        return std::nullopt;
    return frame;
}

// The sample in the frame, with its statistics carried along; weights as they are. Empty where a
// value leaves the range of doubles.
std::optional<TData> SampleInFrame(const TData& sample, const TFitFrame& frame)
{
    TData framed(sample);
    framed.Stats = sample.Stats;
    if (frame.Origin != 0.0)
        framed.Shift(-frame.Origin);
    if (frame.Unit != 1.0)
        framed.Scale(1.0 / frame.Unit);
    if (!std::all_of(framed.Values.begin(), framed.Values.end(), [](double x) { return std::isfinite(x); }))
        return std::nullopt;
    return framed;
}

}  // namespace

int TDistParams::StoreValues(const double* values)
{
    const int count = static_cast<int>(size());
    for (int i = 0; i < count; ++i) {
        TDistParam& param = (*this)[i];
        switch (param.Def->ValueType) {
        case pvReal: *param.Value = values[i]; break;
        case pvInteger: *param.Value = std::floor(values[i]); break;
        default: *param.Value = 0.0; break;
        }
    }
    return count;
}

void TDistParams::ReadValues(double* values) const
{
    for (std::size_t i = 0; i < size(); ++i)
        values[i] = *(*this)[i].Value;
}

bool IntersectInterval(double a, double b, double lower, double upper, double& from, double& to)
{
    if (lower > b || upper < a)
        return false;
    from = std::max(a, lower);
    to = std::min(b, upper);
    return true;
}

TDistBase::TDistBase(TDistSupport support) : Support(support) {}

TDistBase::~TDistBase() = default;

void TDistBase::Prepare()
{
    ParamCount = static_cast<int>(Params.size());
    DistType = DistTypeOfSupport(Support);
}

void TDistBase::Reset()
{
    FitOk = true;
    LowerOk = true;
    UpperOk = true;
    ViolatedBound.reset();
    Segment = -1;
    Progress = nullptr;
    ClearCdfCache();
}

bool TDistBase::ReadTag(int, std::string_view, int&)
{
    return false;
}

double TDistBase::CalcHaz(double, double pdf, double surv) const
{
    if (!(surv >= NumEps))
        throw neError;
    return FiniteOrFail(pdf / surv);
}

double TDistBase::Surv(double x) const
{
    return 1.0 - Cdf(x);
}

double TDistBase::CalcCumHaz(double x, double surv) const
{
    // Where the survival is close to 1, -ln S would keep only its absolute digits: the
    // distribution function holds the small probability with its relative ones.
    if (surv > CumHazFromCdfSurvival) {
        const double cdf = Cdf(x);
        if (cdf >= 0.0 && cdf < CumHazFromCdfSurvival)
            return -std::log1p(-cdf);
    }
    return -SafeLn(surv);
}

double TDistBase::Inv(double p) const
{
    if (p > 0.0 && p < 1.0)
        return InvCore(p);
    if (p == 0.0)
        return GetStat(scMin);
    if (p == 1.0)
        return GetStat(scMax);
    throw neError;
}

double TDistBase::GetStat(int code) const
{
    try {
        switch (code) {
        case scKurt:
            return ExcessKurtosis();
        case scStdev:
            return SafeSqrt(CalcStat(scVar));
        case scCVar: {
            const double stdev = SafeSqrt(CalcStat(scVar));
            return FiniteOrFail(stdev / CalcStat(scMean));
        }
        default:
            return CalcStat(code);
        }
    } catch (TNumError error) {
        if (error == nePlusInf || error == neMinusInf || error == neUndefined)
            throw;
        return SupportBoundStat(Support, code, Lower, Upper);
    }
}

double TDistBase::Rand()
{
    // The generator can return exactly 0, where the quantile is not defined; such a draw is
    // taken again.
    double u = RandomUniform();
    while (u == 0.0)
        u = RandomUniform();
    return InvCore(u);
}

void TDistBase::Fit(TData& sample)
{
    FitOk = true;
    // A sample in units outside the ordinary band, or far from 0, is estimated in a frame of its
    // own spread and position, so that the starts, steps, tolerances and limits mean what they
    // were tuned to mean whatever the data's units; the parameters are carried back afterwards.
    const std::span<const TUnitRole> roles = UnitRolesOf(Id);
    const std::optional<TFitFrame> frame = FitFrameOf(*this, roles, sample);
    std::optional<TData> framed;
    if (frame)
        framed = SampleInFrame(sample, *frame);
    std::vector<double> given;
    if (framed) {
        given.resize(Params.size());
        Params.ReadValues(given.data());
        for (std::size_t i = 0; i < roles.size(); ++i)
            *Params[i].Value = InOldUnits(roles[i], given[i], frame->Unit, frame->Origin);
    }
    {
        // The estimate's inner loops keep Progress informed between the minimiser's iterations,
        // and a cancel ends it at once: an estimate cut short is no fit, whatever the family made
        // of the interruption.
        const TProgressWatch watch(Progress);
        const TScopedValue<double> origin(FrameOrigin, framed ? frame->Origin : 0.0);
        const TScopedValue<double> unit(FrameUnit, framed ? frame->Unit : 1.0);
        try {
            Estimate(framed ? *framed : sample);
        } catch (const TCancelRequest&) {
            // The cancel ends the fit here, however deep in the estimate it was seen.
            FitOk = false;
        } catch (...) {
            FitOk = false;
        }
        if (watch.MetCancel())
            FitOk = false;
    }
    if (framed)
        ReturnFromFrame(roles, frame->Unit, frame->Origin, *framed, sample, given);
    if (FitOk) {
        try {
            FitOk = ParamsValid();
        } catch (...) {
            FitOk = false;
        }
    }
    if (FitOk) {
        try {
            ParamsChanged();
            // Parameters whose distribution function fails at the sample's own ends would leave
            // the tests and graphs nothing to show: such an estimate is no fit.
            Cdf(sample.Min());
            Cdf(sample.Max());
            FitOk = DistType != dtContinuous || CoversSample(sample);
        } catch (...) {
            FitOk = false;
        }
    }
    if (!FitOk)
        ClearFreeParams();
}

void TDistBase::ReturnFromFrame(std::span<const TUnitRole> roles, double unit, double origin, const TData& framed,
                                const TData& sample, const std::vector<double>& given)
{
    // Ends that the frame's finer digits put beside a sample value and that round back onto it.
    std::vector<std::pair<double*, double>> ontoValue;
    for (std::size_t i = 0; i < roles.size(); ++i) {
        const int k = static_cast<int>(i);
        double& value = *Params[i].Value;
        if (CanFixParam(k) && IsParamFixed(k)) {
            value = given[i];
            continue;
        }
        const double inFrame = value;
        value = InNewUnits(roles[i], inFrame, unit, origin);
        // A position or scale put on the sample's minimum or maximum (an end, a Pareto's scale)
        // stays on it, and rounding back must not carry an end across the value it lay beside.
        if (roles[i] != urPosition && roles[i] != urScale)
            continue;
        const int end = SupportEndOf(k);
        if (inFrame == framed.Min()) {
            value = sample.Min();
        } else if (inFrame == framed.Max()) {
            value = sample.Max();
        } else if (end == seLower && inFrame < framed.Min() && !(value < sample.Min())) {
            value = std::nextafter(sample.Min(), -HUGE_VAL);
            ontoValue.emplace_back(&value, sample.Min());
        } else if (end == seUpper && inFrame > framed.Max() && !(value > sample.Max())) {
            value = std::nextafter(sample.Max(), HUGE_VAL);
            ontoValue.emplace_back(&value, sample.Max());
        }
    }
    // Such an end stays on the number beside the value, or goes onto the value where the sample
    // scores better so (a density finite and positive at its end), as it would in the data's units.
    for (const auto& [end, onValue] : ontoValue) {
        const double beside = *end;
        const double atBeside = ScoreCurrent(sample);
        *end = onValue;
        if (!(ScoreCurrent(sample) < atBeside))
            *end = beside;
    }
}

bool TDistBase::CoversSample(const TData& sample)
{
    if (sample.Values.empty())
        return true;
    LowerOk = InDomain(sample.Min()) && !LostAtEnd(sample, true);
    UpperOk = InDomain(sample.Max()) && !LostAtEnd(sample, false);
    return LowerOk && UpperOk;
}

bool TDistBase::LostAtEnd(const TData& sample, bool lower) const
{
    const std::size_t n = sample.Values.size();
    const double x = lower ? sample.Values.front() : sample.Values.back();
    // The density comes first: it is the cheaper question, where a family's infinite end is only
    // known by the failure its statistic throws. A density that cannot be evaluated there is
    // taken for an infinite one, not a lost value.
    try {
        if (Pdf(x) != 0.0)
            return false;
    } catch (TNumError) {
        return false;
    }
    bool fixedEnd = false;
    double end = std::numeric_limits<double>::quiet_NaN();
    if (lower && (Support == dsBounded || Support == dsLowerBounded || Support == dsLowerUnclipped)) {
        end = Lower;
        fixedEnd = LowerState == bsFixed;
    } else if (!lower && Support == dsBounded) {
        end = Upper;
        fixedEnd = UpperState == bsFixed;
    } else if (Support == dsFamily) {
        try {
            end = GetStat(lower ? scMin : scMax);
        } catch (TNumError) {
        }
    }
    if (x != end)
        return false;
    // A single value on a fixed bound is the sample minimum or maximum that the bound was put on,
    // and the fit describes the values beside it; ties there are a probability the family cannot
    // give, and the family's own end holds no value at all.
    const bool tied = n > 1 && sample.Values[lower ? 1 : n - 2] == x;
    return !fixedEnd || tied;
}

bool TDistBase::InDomain(double x) const
{
    return SupportContains(Support, Lower, Upper, x);
}

void TDistBase::GetGraphRange(double& lo, double& hi) const
{
    if (Support == dsBounded || Support == dsDiscreteBounded) {
        lo = Lower;
        hi = Upper;
    }
}

void TDistBase::SplitRange(double a, double b, int& count, double points[3]) const
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    double lower = -infinity;
    double upper = infinity;
    switch (Support) {
    case dsBounded:
    case dsDiscreteBounded:
        lower = Lower;
        upper = Upper;
        break;
    case dsLowerBounded:
    case dsDiscreteLowerBounded:
        lower = Lower;
        break;
    default:
        break;
    }
    double from = 0.0;
    double to = 0.0;
    if (IntersectInterval(a, b, lower, upper, from, to)) {
        count = 2;
        points[0] = from;
        points[1] = to;
    }
}

int TDistBase::SupportEndOf(int i) const
{
    if (!IsParamIndex(i))
        return seNone;
    switch (Support) {
    case dsBounded:
    case dsDiscreteBounded:
        return IsLocation(i) ? seLower : IsUpperBound(i) ? seUpper : seNone;
    case dsLowerBounded:
    case dsLowerUnclipped:
        return IsLocation(i) ? seLower : seNone;
    default:
        return seNone;
    }
}

bool TDistBase::CanFixParam(int i) const
{
    if (!IsParamIndex(i))
        return false;
    switch (Support) {
    case dsLowerBounded:
    case dsLowerUnclipped:
        return IsLocation(i);
    case dsBounded:
        if (Id != UniformId && Id != JohnsonSbId)
            return IsLocation(i) || IsUpperBound(i);
        return Params[i].MayBeFixed;
    default:
        return Params[i].MayBeFixed;
    }
}

bool TDistBase::IsParamFixed(int i) const
{
    if (!IsParamIndex(i))
        return false;
    if (IsLocation(i))
        return LowerState == bsFixed;
    if (IsUpperBound(i))
        return UpperState == bsFixed;
    return Params[i].Fixed;
}

void TDistBase::SetParamFixed(int i, bool fixed)
{
    if (!IsParamIndex(i))
        return;
    const int state = fixed ? bsFixed : bsFree;
    if (IsLocation(i))
        LowerState = state;
    else if (IsUpperBound(i))
        UpperState = state;
    else
        Params[i].Fixed = fixed;
}

int TDistBase::SetFixedParams(double* values)
{
    for (int i = 0; i < static_cast<int>(Params.size()); ++i) {
        if (!CanFixParam(i) || !IsParamFixed(i))
            continue;
        if (Params[i].Def->ValueType == pvInteger)
            values[i] = std::floor(values[i]);
        *Params[i].Value = values[i];
    }
    return 0;
}

void TDistBase::ParamsChanged() {}

void TDistBase::ShiftPositions(double) {}

bool TDistBase::SetParams(const double* values)
{
    if (!std::all_of(values, values + Params.size(), [](double v) { return std::isfinite(v); }) ||
        !CheckParams(values))
        return false;
    Params.StoreValues(values);
    ParamsChanged();
    return true;
}

bool TDistBase::SetParams(double* values)
{
    if (!SetParams(static_cast<const double*>(values)))
        return false;
    Params.ReadValues(values);
    return true;
}

void TDistBase::SetDefaults()
{
    DefaultParams();
    ParamsChanged();
}

double TDistBase::CalcStat(int) const
{
    throw neNotAvailable;
}

double TDistBase::ExcessKurtosis() const
{
    return CalcStat(scKurt) - 3.0;
}

double TDistBase::LogPdf(double x) const
{
    try {
        const double lnf = LogDensity(x);
        if (std::isfinite(lnf))
            return lnf;
    } catch (TNumError) {
        // A density that cannot be evaluated counts as lost, as a zero one does.
    }
    return std::numeric_limits<double>::quiet_NaN();
}

double TDistBase::LogDensity(double x) const
{
    const double pdf = Pdf(x);
    return pdf > 0.0 && std::isfinite(pdf) ? std::log(pdf) : std::numeric_limits<double>::quiet_NaN();
}

double TDistBase::NegLogLik(const TData& sample) const
{
    return SumNegLogDensity(sample, [this](double x) { return LogPdf(x); });
}

double TDistBase::Penalty(const TData&) const
{
    return 0.0;
}

bool TDistBase::SearchesLogOf(int) const
{
    return false;
}

bool TDistBase::ContinuesByLogsOf(int) const
{
    return false;
}

TRunOffCheck TDistBase::RunOffCheck() const
{
    return rcWholeSearch;
}

bool TDistBase::HoldsValueOnLocation() const
{
    return true;
}

double TDistBase::Haz(double x) const
{
    const double surv = Surv(x);
    const double pdf = Pdf(x);
    return CalcHaz(x, pdf, surv);
}

double TDistBase::CumHaz(double x) const
{
    return CalcCumHaz(x, Surv(x));
}

double TDistBase::DiscreteCdf(double x) const
{
    FiniteOrFail(x);
    // Below the support the sum is empty; a walk down from a cached sum would take one step
    // per whole number to find that out.
    if (x < Lower)
        return 0.0;
    const std::lock_guard lock(CdfCache.Guard);
    TCdfCache::TEntry* from = nullptr;
    double distance = std::fabs(x - Lower);
    for (TCdfCache::TEntry& entry : CdfCache.Entries) {
        if (entry.Valid && std::fabs(x - entry.X) <= distance) {
            from = &entry;
            distance = std::fabs(x - entry.X);
        }
    }
    double sum = 0.0;
    if (from) {
        sum = from->Cdf;
        if (x >= from->X)
            sum += ProbabilitySum(*this, from->X + 1.0, x);
        else
            sum -= ProbabilitySum(*this, x + 1.0, from->X);
    } else {
        sum = ProbabilitySum(*this, Lower, x);
        from = &CdfCache.Entries[1 - CdfCache.Newest];
    }
    sum = std::clamp(sum, 0.0, 1.0);
    *from = {true, x, sum};
    CdfCache.Newest = static_cast<int>(from - CdfCache.Entries);
    return sum;
}

void TDistBase::ClearCdfCache()
{
    const std::lock_guard lock(CdfCache.Guard);
    for (TCdfCache::TEntry& entry : CdfCache.Entries)
        entry.Valid = false;
}

bool TDistBase::ParamsValid() const
{
    // The handle asks this before every evaluation, so the usual short lists stay off the heap.
    constexpr std::size_t ShortList = 8;
    const std::size_t count = Params.size();
    const auto validIn = [this, count](double* values) {
        for (std::size_t i = 0; i < count; ++i) {
            values[i] = *Params[i].Value;
            if (!std::isfinite(values[i]))
                return false;
        }
        return CheckParams(values);
    };
    if (count > ShortList) {
        std::vector<double> longValues(count);
        return validIn(longValues.data());
    }
    double shortValues[ShortList];
    return validIn(shortValues);
}

void TDistBase::ClearFreeParams()
{
    for (int i = 0; i < static_cast<int>(Params.size()); ++i)
        if (!CanFixParam(i) || !IsParamFixed(i))
            *Params[i].Value = 0.0;
}

void TDistBase::AssignIdentity(const TDistBase& other)
{
    if (&other == this)
        return;
    Name = other.Name;
    Id = other.Id;
}

void TDistBase::FitMLE(const TData& sample, const double* steps)
{
    std::vector<int> indexes(Params.size());
    for (std::size_t i = 0; i < indexes.size(); ++i)
        indexes[i] = static_cast<int>(i);
    FitMLESubset(sample, steps, indexes.data(), static_cast<int>(indexes.size()));
}

void TDistBase::FitMLESubset(const TData& sample, const double* steps, const int* indexes, int count)
{
    TMleSearch(*this).FitSubset(sample, steps, indexes, count);
}

void TDistBase::SearchHoldingEnds(const TData& sample, const int* indexes, int count)
{
    TMleSearch(*this).SearchHoldingEnds(sample, indexes, count);
}

double TDistBase::SearchNegLogLik(const TData& sample) const
{
    return NegLogLik(sample);
}

double TDistBase::BesideSampleValue(double x, bool lower) const
{
    const double outward = lower ? -HUGE_VAL : HUGE_VAL;
    const double beside = std::nextafter(FrameUnit * x + FrameOrigin, outward);
    const double inFrame = (beside - FrameOrigin) / FrameUnit;
    // A frame whose origin does not subtract exactly could round the neighbour back onto x.
    return (lower ? inFrame < x : inFrame > x) ? inFrame : std::nextafter(x, outward);
}

bool TDistBase::SearchAdmits(const TData& sample)
{
    try {
        return Admits(sample);
    } catch (TNumError) {
        return false;
    }
}

double TDistBase::ScoreCurrent(const TData& sample)
{
    try {
        if (Admits(sample)) {
            const double nll = SearchNegLogLik(sample);
            if (!std::isnan(nll))
                return nll;
        }
    } catch (TNumError) {
    }
    return std::numeric_limits<double>::infinity();
}

void TDistBase::AddParam(const TDistParamDef& def, double& value, bool mayBeFixed)
{
    Params.push_back({&def, mayBeFixed, false, &value});
}

bool TDistBase::IsLocation(int i) const
{
    return Params[i].Value == &Lower;
}

bool TDistBase::IsUpperBound(int i) const
{
    return Params[i].Value == &Upper;
}

bool TDistBase::HasUpperBound() const
{
    return std::any_of(Params.begin(), Params.end(), [this](const TDistParam& p) { return p.Value == &Upper; });
}

bool TDistBase::IsParamIndex(int i) const
{
    return i >= 0 && i < static_cast<int>(Params.size());
}
