/*
 * Fuzzes the distribution families in two ways. FuzzFunctions draws parameter sets a family
 * accepts and calls every point function, quantile, statistic, variate and log-likelihood with
 * awkward arguments. FuzzFitSample fits, tests and graphs the default fit list on degenerate
 * samples. Each call runs through Classify or Stage, which catch whatever escapes, time the call
 * and record a finding. Both register the running call with one shared watchdog, whose detached
 * thread ends the process when a call runs past HangSeconds. Cases are written as corpus lines,
 * and ReplayCorpus reruns them from id, function, argument and parameters.
 */
#include "tests/fuzz/FuzzCore.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "distributions/Data.h"
#include "distributions/DistCatalogue.h"
#include "distributions/DistFactory.h"
#include "fitting/Dist.h"
#include "fitting/FitDriver.h"
#include "tests/common/DefaultFitList.h"
#include "tests/common/SlowBuild.h"
#include "fitting/GoodnessOfFit.h"
#include "numerics/MersenneTwister.h"
#include "numerics/NumError.h"

namespace {

using TClock = std::chrono::steady_clock;

// A call that runs this long is a hang: the process reports the case and ends, because a
// running call cannot be stopped from outside.
std::atomic<double> HangSeconds = 20.0;
// A call that ends without another fault but takes longer than this becomes a Slow finding. Both
// limits are atomic because the setters can run while the watchdog thread reads HangSeconds.
std::atomic<double> CallSeconds = 0.2;

// The watchdog: the call in progress and when it began.
struct TWatch {
    // Guards the three fields below, which the watchdog thread and the calling thread both use.
    std::mutex Guard;
    std::string Current;
    TClock::time_point Start;
    // True only during a TWatchedCall's lifetime; the watchdog measures time only while it is set.
    bool Busy = false;
};

TWatch& Watch()
{
    static TWatch watch;
    static std::once_flag started;
    // The watchdog thread starts on first use, once per process, and is detached so it never holds
    // up exit. It polls every 200 ms, so a hang is reported up to that long after HangSeconds has
    // passed.
    std::call_once(started, [] {
        std::thread([] {
            for (;;) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                std::lock_guard lock(watch.Guard);
                if (watch.Busy && std::chrono::duration<double>(TClock::now() - watch.Start).count() > HangSeconds) {
                    std::fprintf(stderr, "HANG (over %.0f s): %s\n", HangSeconds.load(), watch.Current.c_str());
                    std::fflush(stderr);
                    // _Exit ends the process at once, without destructors or atexit handlers,
                    // because the hung call cannot be unwound. Exit code 3 marks a hang.
                    std::_Exit(3);
                }
            }
        }).detach();
    });
    return watch;
}

// Scoped registration of one call. Construction names the call and starts its clock; destruction
// clears Busy, also when an exception leaves the scope. Calls must not nest, because an inner one
// would replace Current and clear Busy for the outer one.
class TWatchedCall {
public:
    explicit TWatchedCall(std::string description)
    {
        TWatch& watch = Watch();
        std::lock_guard lock(watch.Guard);
        watch.Current = std::move(description);
        watch.Start = TClock::now();
        watch.Busy = true;
    }
    ~TWatchedCall()
    {
        TWatch& watch = Watch();
        std::lock_guard lock(watch.Guard);
        watch.Busy = false;
    }
};

// Codes the engine throws when it refuses an argument or a result. Classify treats any other
// TNumError as an UnknownCode finding.
bool IsEngineCode(int code)
{
    return code == neError || code == neNotAvailable || code == neUndefined || code == nePlusInf || code == neMinusInf;
}

// Values the log-likelihood is summed over: a few variates, or quantiles where drawing fails.
double SampleNegLogLik(const TDistBase& dist, TDistBase& drawer, double seed)
{
    // Seeding from the argument makes a replayed case draw the same variates.
    SeedRandom(static_cast<std::uint32_t>(seed));
    std::vector<double> values;
    for (int i = 0; i < 6; ++i) {
        // When drawing throws, the slot falls back to the matching quantile; when that also
        // throws, the slot is dropped. The sample can therefore hold fewer than six values.
        try {
            values.push_back(drawer.Rand());
        } catch (TNumError) {
            constexpr std::array<double, 6> Ps{0.05, 0.2, 0.4, 0.6, 0.8, 0.95};
            try {
                values.push_back(dist.Inv(Ps[i]));
            } catch (TNumError) {
            }
        }
    }
    TData sample;
    // An empty or refused sample returns 0, which is not a finding.
    if (values.empty() || sample.SetData(dist.DistType, wtPlain, static_cast<int>(values.size()), values.data(), nullptr) != sdAccepted)
        return 0.0;
    sample.SortAndGroup();
    // A failure in the statistics is ignored so that NegLogLik still runs on the sample.
    try {
        sample.CalcStats();
    } catch (TNumError) {
    }
    return dist.NegLogLik(sample);
}

// One call on a distribution whose parameters are set; drawer is the same object for the calls
// that change it (variates).
double CallFunction(TDistBase& dist, int func, double arg)
{
    // Any func that is not one of the named function cases goes to GetStat as a statistic code.
    switch (func) {
    case FuzzPdf:
        return dist.Pdf(arg);
    case FuzzCdf:
        return dist.Cdf(arg);
    case FuzzSurv:
        return dist.Surv(arg);
    case FuzzHaz:
        return dist.Haz(arg);
    case FuzzCumHaz:
        return dist.CumHaz(arg);
    case FuzzInv:
        return dist.Inv(arg);
    case FuzzRand:
        // Here the argument is a seed, not a point.
        SeedRandom(static_cast<std::uint32_t>(arg));
        return dist.Rand();
    case FuzzNegLogLik:
        return SampleNegLogLik(dist, dist, arg);
    default:
        return dist.GetStat(func);
    }
}

const char* FuncName(int func)
{
    static const std::array<const char*, 23> Names{
        "?",    "Min",  "Max",    "Mean", "Range",  "StdErr", "Var", "Stdev", "Skew",  "Kurt", "Median", "CVar",
        "Count", "Mode", "Pdf", "Cdf", "Surv", "Haz", "CumHaz", "Inv", "Rand", "Fit", "NegLogLik"};
    // Indexed by the func number; any number outside the table prints "?".
    return func >= 0 && func < static_cast<int>(Names.size()) ? Names[func] : "?";
}

std::string Number(double x)
{
    char text[40];
    // %.17g prints enough significant digits for the text to read back as the same double, so
    // corpus lines replay exactly.
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

std::string CaseText(const TFuzzCase& c, int paramCount)
{
    std::string text = std::to_string(c.Id) + " " + GetDistName(c.Id).Data() + "(";
    for (int i = 0; i < paramCount; ++i)
        text += (i > 0 ? "; " : "") + Number(c.Params[i]);
    return text + ")." + FuncName(c.Func) + "(" + Number(c.Arg) + ")";
}

// Runs one call, timed and watched, and classifies the outcome.
TFuzzFinding Classify(TDistBase& dist, const TFuzzCase& c)
{
    TFuzzFinding finding;
    finding.Case = c;
    // The case is registered before the call, so a hang prints the exact case that caused it.
    TWatchedCall watched(CaseText(c, dist.ParamCount));
    const TClock::time_point start = TClock::now();
    try {
        const double value = CallFunction(dist, c.Func, c.Arg);
        // Among returned values only NaN counts as a fault; infinities pass.
        if (std::isnan(value)) {
            finding.Fault = TFuzzFault::NaN;
            finding.Detail = "nan";
        }
    } catch (TNumError code) {
        // A known engine code is an expected refusal and leaves Fault at None.
        if (!IsEngineCode(code)) {
            finding.Fault = TFuzzFault::UnknownCode;
            finding.Detail = "code " + std::to_string(code);
        }
    } catch (const std::exception& e) {
        finding.Fault = TFuzzFault::Foreign;
        finding.Detail = e.what();
    } catch (...) {
        finding.Fault = TFuzzFault::Foreign;
        finding.Detail = "unknown exception";
    }
    finding.Seconds = std::chrono::duration<double>(TClock::now() - start).count();
    // Slowness is checked only when nothing else went wrong, so a slow foreign exception stays
    // Foreign.
    if (finding.Fault == TFuzzFault::None && finding.Seconds > CallSeconds)
        finding.Fault = TFuzzFault::Slow;
    return finding;
}

// Parameter values that reach the ends of the accepted ranges and the places where formulas
// change, beside typical values.
constexpr std::array<double, 30> Magnitudes{
    DBL_TRUE_MIN, 1e-310, DBL_MIN, 1e-300, 1e-200, 1e-100, 1e-57, 1e-20, 1e-8, 1e-3,
    0.1,          0.5,    1.0,     1.5,    2.0,    3.0,    4.5,   10.0,  100.0, 1e4,
    1e8,          1e15,   0x1p53,  1e20,   1e57,   1e100,  1e200, 1e300, DBL_MAX, 0.0};
// Counts for integer parameters, reaching 2^31 and 2^53, where int range and exact whole doubles
// end.
constexpr std::array<double, 16> Counts{0, 1, 2, 3, 5, 10, 50, 100, 1e4, 1e6, 1e9, 0x1p31, 0x1p53, 1e15, 1e18, 1e300};

class TDrawer {
public:
    explicit TDrawer(std::uint64_t seed) : Engine(seed) {}

    double Uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(Engine); }
    int Index(int n) { return std::uniform_int_distribution<int>(0, n - 1)(Engine); }
    bool Chance(double p) { return Uniform() < p; }

    // 45% of draws take a listed magnitude, 30% are log-uniform between 1e-3 and 1e3, and 25% are
    // log-uniform from 10^-320 to 10^308 (because -320 + 628 = 308), which covers subnormals. 30%
    // of results are then negated.
    double Real()
    {
        double magnitude;
        const double kind = Uniform();
        if (kind < 0.45)
            magnitude = Magnitudes[Index(Magnitudes.size())];
        else if (kind < 0.75)
            magnitude = std::exp(std::log(1e-3) + Uniform() * (std::log(1e3) - std::log(1e-3)));
        else
            magnitude = std::pow(10.0, -320.0 + Uniform() * 628.0);
        return Chance(0.3) ? -magnitude : magnitude;
    }

    double Whole()
    {
        // 70% take a listed count; otherwise the value is 10^u floored, with u in [0, 6), so 1 to
        // 999999. 10% are negated.
        const double count = Chance(0.7) ? Counts[Index(Counts.size())] : std::floor(std::pow(10.0, Uniform() * 6.0));
        return Chance(0.1) ? -count : count;
    }

    // A value that perturbs a typical one a little, to meet the places where cases of a formula
    // change (equal parameters, shape near an integer).
    double Near(double typical)
    {
        constexpr std::array<double, 6> Steps{0.0, 1e-15, 1e-8, 1e-3, 0.5, 1.0};
        // With typical 2 and step 1e-3 the result is 1.998 or 2.002; step 0 returns 2 unchanged,
        // and step 1 gives 0 or 4.
        return typical * (1.0 + (Chance(0.5) ? -1 : 1) * Steps[Index(Steps.size())]);
    }

    std::mt19937_64 Engine;
};

// Draws a parameter set that the family accepts, starting from its defaults; false when no
// draw passed.
bool DrawParams(TDistBase& dist, TDrawer& drawer, double* params)
{
    constexpr int Attempts = 300;
    // params holds FuzzMaxParams values, so a family with more parameters is not fuzzed.
    if (dist.ParamCount > FuzzMaxParams)
        return false;
    // The defaults are read after SetDefaults, so parameters left unchanged keep values the family
    // accepts.
    dist.SetDefaults();
    std::array<double, FuzzMaxParams> defaults{};
    for (int i = 0; i < dist.ParamCount; ++i)
        defaults[i] = *dist.Params[i].Value;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        // About 30% of attempts redraw every parameter; the rest redraw each parameter with even
        // chance. Of the redraws, 15% nudge the default instead.
        const double changeShare = drawer.Chance(0.3) ? 1.0 : 0.5;
        for (int i = 0; i < dist.ParamCount; ++i) {
            const bool whole = dist.Params[i].Def->ValueType == pvInteger;
            if (!drawer.Chance(changeShare))
                params[i] = defaults[i];
            else if (drawer.Chance(0.15))
                params[i] = drawer.Near(defaults[i]);
            else
                params[i] = whole ? drawer.Whole() : drawer.Real();
        }
        // Bounds drawn apart rarely meet; an upper bound above the lower one often does.
        if (dist.Support == dsBounded && dist.ParamCount >= 2 && drawer.Chance(0.5)) {
            // Each upper bound becomes a location parameter plus a non-negative amount. With
            // several location parameters, the last one wins.
            for (int i = 0; i < dist.ParamCount; ++i)
                if (dist.IsUpperBound(i))
                    for (int j = 0; j < dist.ParamCount; ++j)
                        if (dist.IsLocation(j))
                            params[i] = params[j] + std::fabs(drawer.Real());
        }
        // params is read back from the family, so the case records the values the family holds
        // after SetParams. ReplayCorpus later passes those same values to SetParams.
        if (dist.SetParams(params)) {
            for (int i = 0; i < dist.ParamCount; ++i)
                params[i] = *dist.Params[i].Value;
            return true;
        }
    }
    return false;
}

void AddWithNeighbours(std::vector<double>& xs, double x)
{
    // NaN and infinite ends are skipped.
    if (!std::isfinite(x))
        return;
    xs.push_back(x);
    xs.push_back(std::nextafter(x, -INFINITY));
    xs.push_back(std::nextafter(x, INFINITY));
    // Whole numbers also get their integer neighbours; for example, 3 adds 2 and 4 besides its two
    // adjacent doubles.
    if (x != std::floor(x))
        return;
    xs.push_back(x - 1.0);
    xs.push_back(x + 1.0);
}

// Arguments: the fixed awkward numbers, the ends of the support and their neighbours, a few
// quantiles and statistics.
std::vector<double> Arguments(const TDistBase& dist, TDrawer& drawer)
{
    std::vector<double> xs{0.0, -0.0, INFINITY, -INFINITY};
    // Each fixed value is added with its negation.
    for (double x : {DBL_TRUE_MIN, DBL_MIN, 1e-300, 0.5, 1.0, 2.0, 1e15, 1e300, DBL_MAX}) {
        xs.push_back(x);
        xs.push_back(-x);
    }
    AddWithNeighbours(xs, dist.Lower);
    AddWithNeighbours(xs, dist.Upper);
    // Statistic codes used as arguments; a code that throws just leaves out that value.
    for (int code : {1, 2, 3, 13}) {
        try {
            AddWithNeighbours(xs, dist.GetStat(code));
        } catch (...) {
        }
    }
    for (double p : {1e-300, 1e-10, 0.3, 0.5, 0.9, 1.0 - 1e-10}) {
        try {
            AddWithNeighbours(xs, dist.Inv(p));
        } catch (...) {
        }
    }
    xs.push_back(drawer.Real());
    return xs;
}

std::vector<double> Probabilities(TDrawer& drawer)
{
    // Values outside [0, 1] and -0.0 test refusal. 1 - 2^-53 is the largest double below 1.
    return {0.0, DBL_TRUE_MIN, 1e-300, 1e-100, 1e-17, 1e-10, 0.01, 0.25, 0.5, 0.75,
            0.99, 1.0 - 1e-10, 1.0 - 0x1p-53, 1.0, -0.0, -0.1, 1.1, drawer.Uniform(), drawer.Uniform()};
}

}  // namespace

void SetFuzzHangSeconds(double seconds)
{
    HangSeconds = seconds;
}

void SetFuzzCallSeconds(double seconds)
{
    CallSeconds = seconds;
}

TFuzzFinding RunFuzzCase(const TFuzzCase& c)
{
    std::unique_ptr<TDistBase> dist = CreateDistById(c.Id);
    TFuzzFinding refused;
    refused.Case = c;
    refused.Fault = TFuzzFault::Refused;
    // A family that cannot be created, or that refuses the stored parameters, yields a Refused
    // finding, which replay keeps.
    if (dist == nullptr || !dist->SetParams(c.Params))
        return refused;
    return Classify(*dist, c);
}

std::vector<TFuzzFinding> ReplayCorpus(const FixtureTable& table)
{
    std::vector<TFuzzFinding> findings;
    for (const auto& row : table.rows) {
        TFuzzCase c;
        // Columns are looked up by name, so their order in the corpus file does not matter. Every
        // case reads all FuzzMaxParams parameter columns.
        c.Id = static_cast<int>(row[table.Column("id")]);
        c.Func = static_cast<int>(row[table.Column("func")]);
        c.Arg = row[table.Column("arg")];
        for (int i = 0; i < FuzzMaxParams; ++i)
            c.Params[i] = row[table.Column("p" + std::to_string(i))];
        TFuzzFinding f = RunFuzzCase(c);
        if (f.Fault != TFuzzFault::None)
            findings.push_back(std::move(f));
    }
    return findings;
}

std::string DescribeFinding(const TFuzzFinding& f)
{
    // Indexed by the numeric value of Fault.
    static const std::array<const char*, 6> Kinds{"ok", "NaN", "foreign exception", "unknown code", "slow", "refused"};
    std::unique_ptr<TDistBase> dist = CreateDistById(f.Case.Id);
    // An id that creates no family prints all parameter slots.
    const int paramCount = dist != nullptr ? dist->ParamCount : FuzzMaxParams;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f s", f.Seconds);
    return std::string(Kinds[static_cast<int>(f.Fault)]) + ": " + CaseText(f.Case, paramCount) + " [" + f.Detail + ", " +
           seconds + "]";
}

std::string CorpusHeader()
{
    // Must agree with CorpusLine's field order and with the column names ReplayCorpus looks up.
    return "id,func,arg,p0,p1,p2,p3,p4,p5";
}

std::string CorpusLine(const TFuzzCase& c)
{
    // 17 significant digits let replay rebuild exactly the same case.
    std::string line = std::to_string(c.Id) + "," + std::to_string(c.Func) + "," + Number(c.Arg);
    for (double p : c.Params)
        line += "," + Number(p);
    return line;
}

TFuzzStats FuzzFunctions(std::uint64_t seed, int rounds, double seconds, const std::vector<int>& ids,
                         const std::function<bool(const TFuzzCase&)>& skip)
{
    TFuzzStats stats;
    TDrawer drawer(seed);
    std::vector<int> families = ids;
    // An empty id list fuzzes every family from 1 to DistCount.
    if (families.empty())
        for (int id = 1; id <= DistCount; ++id)
            families.push_back(id);
    const TClock::time_point start = TClock::now();
    // seconds of zero or less means no time limit. The limit is checked only between rounds, so a
    // started round always finishes.
    const auto timeUp = [&] {
        return seconds > 0.0 && std::chrono::duration<double>(TClock::now() - start).count() > seconds;
    };
    for (int round = 0; round < rounds && !timeUp(); ++round) {
        for (int id : families) {
            std::unique_ptr<TDistBase> dist = CreateDistById(id);
            if (dist == nullptr)
                continue;
            TFuzzCase c;
            c.Id = id;
            {
                // Drawing parameters calls SetParams up to 300 times, so it is watched too.
                TWatchedCall watched(std::string("parameters of ") + GetDistName(id).Data());
                if (!DrawParams(*dist, drawer, c.Params))
                    continue;
            }
            // Func 0 asks skip about the parameter set as a whole, before any call.
            c.Func = 0;
            if (skip && skip(c))
                continue;
            ++stats.ParamSets;
            const auto run = [&](int func, double arg) {
                c.Func = func;
                c.Arg = arg;
                // Each call is offered to skip again, now with its function and argument.
                if (skip && skip(c))
                    return;
                ++stats.Calls;
                TFuzzFinding finding = Classify(*dist, c);
                if (finding.Fault != TFuzzFault::None)
                    stats.Findings.push_back(std::move(finding));
            };
            std::vector<double> xs;
            {
                TWatchedCall watched("arguments of " + CaseText(c, dist->ParamCount));
                xs = Arguments(*dist, drawer);
            }
            for (double x : xs)
                for (int func : {FuzzPdf, FuzzCdf, FuzzSurv, FuzzHaz, FuzzCumHaz})
                    run(func, x);
            for (double p : Probabilities(drawer))
                run(FuzzInv, p);
            for (int code = 1; code <= FuzzLastStat; ++code)
                run(code, 0.0);
            // Seeds spread over the 32-bit range. They travel as Arg, and CallFunction casts them
            // back to uint32.
            for (int i = 0; i < 3; ++i)
                run(FuzzRand, std::floor(drawer.Uniform() * 4294967295.0));
            run(FuzzNegLogLik, std::floor(drawer.Uniform() * 4294967295.0));
        }
    }
    return stats;
}

namespace {

struct TFuzzSample {
    const char* Name;
    int Type;
    int Weighting;
    std::vector<double> Values;
    std::vector<double> Weights;
};

std::vector<TFuzzSample> MakeSamples()
{
    std::vector<TFuzzSample> samples;
    samples.push_back({"all equal", dtContinuous, wtPlain, std::vector<double>(10, 3.5), {}});
    samples.push_back({"all equal, whole", dtDiscrete, wtPlain, std::vector<double>(10, 3.0), {}});
    samples.push_back({"two values", dtContinuous, wtPlain, {1, 1, 1, 1, 1, 2, 2, 2, 2, 2}, {}});
    samples.push_back({"two whole values", dtDiscrete, wtPlain, {0, 0, 0, 1, 1, 1, 1, 0}, {}});
    samples.push_back({"subnormal values", dtContinuous, wtPlain,
                       {DBL_TRUE_MIN, 2 * DBL_TRUE_MIN, 1e-320, 3e-318, 2e-315, 1e-312, 1e-310, 2e-309}, {}});
    samples.push_back({"subnormal and zero", dtContinuous, wtPlain, {0, 0, DBL_TRUE_MIN, DBL_TRUE_MIN, 1e-320, 0}, {}});
    samples.push_back({"1e308 with -1e308", dtContinuous, wtPlain, {-1e308, -1e308, 1e308, 1e308, -1e308, 1e308}, {}});
    samples.push_back({"1e308, -1e308 and 0", dtContinuous, wtPlain, {-1e308, 0, 1e308, 1.5e308, -1.7e308, 0, 1}, {}});
    std::vector<double> ulps;
    for (int k = 0; k < 12; ++k)
        ulps.push_back(1e15 + 0.125 * k);
    samples.push_back({"one-ulp spacing at 1e15", dtContinuous, wtPlain, ulps, {}});
    std::vector<double> wholeNear;
    for (int k = 0; k < 12; ++k)
        wholeNear.push_back(1e15 + k % 4);
    samples.push_back({"whole values at 1e15", dtDiscrete, wtPlain, wholeNear, {}});
    samples.push_back({"whole values beyond 2^53", dtDiscrete, wtPlain, {0x1p60, 0x1p60 + 256, 0x1p60 + 512, 0x1p60, 0x1p61}, {}});
    samples.push_back({"counts beyond 2^53", dtDiscrete, wtWeighted, {0, 1, 2, 3}, {1e17, 3e16, 1, 0x1p53 + 2}});
    samples.push_back({"one count beyond 2^53", dtDiscrete, wtWeighted, {0, 5, 9, 20}, {1, 1, 1e300, 1}});
    samples.push_back({"mixed signs", dtContinuous, wtPlain, {-3.2, 1.5, -0.1, 7.0, 0.0, -12.5, 2.25, 4.0}, {}});
    samples.push_back({"mixed signs, whole", dtDiscrete, wtPlain, {-3, 1, -1, 7, 0, -12, 2, 4}, {}});
    samples.push_back({"mixed magnitudes", dtContinuous, wtPlain, {1e-300, 1e-100, 1, 1e100, 1e300, 5e-324}, {}});
    samples.push_back({"weights with zeros", dtContinuous, wtWeighted, {1, 2, 3, 4, 5, 6}, {0, 0.25, 0, 0.5, 0, 0.25}});
    samples.push_back({"single non-zero weight", dtContinuous, wtWeighted, {1, 2, 3, 4, 5}, {0, 0, 1, 0, 0}});
    samples.push_back({"two non-zero weights", dtContinuous, wtWeighted, {-1e300, 2, 3, 4, 1e300}, {0.5, 0, 0, 0, 0.5}});
    samples.push_back({"tiny weights", dtContinuous, wtWeighted, {1, 2, 3, 4}, {DBL_TRUE_MIN, 1e-320, 0, 1e-310}});
    samples.push_back({"single non-zero count", dtDiscrete, wtWeighted, {1, 2, 3, 4}, {0, 5, 0, 0}});
    samples.push_back({"four values", dtContinuous, wtPlain, {1, 2, 3, 4}, {}});
    samples.push_back({"huge, close together", dtContinuous, wtPlain, {1e300, 1.0000000000001e300, 1.0000000000002e300, 1.0000000000004e300}, {}});
    samples.push_back({"negative, huge", dtContinuous, wtPlain, {-1e300, -2e300, -5e299, -1.5e300, -1.7e300}, {}});
    return samples;
}

const std::vector<TFuzzSample>& Samples()
{
    // Built once on first use. An index into this list identifies the sample in findings and
    // descriptions.
    static const std::vector<TFuzzSample> samples = MakeSamples();
    return samples;
}

// Stages of one family's run over a sample.
void Stage(std::vector<TFuzzFinding>& findings, int id, int index, const std::string& what, const std::function<void()>& body)
{
    TFuzzFinding finding;
    finding.Case.Id = id;
    // A fit finding reuses the case fields: Arg holds the sample index, and Func is fkFit.
    finding.Case.Arg = index;
    finding.Case.Func = fkFit;
    const std::string description = std::string(GetDistName(id).Data()) + " on \"" + Samples()[index].Name + "\": " + what;
    TWatchedCall watched(description);
    const TClock::time_point start = TClock::now();
    try {
        body();
    } catch (TNumError code) {
        finding.Fault = TFuzzFault::UnknownCode;
        finding.Detail = description + ": code " + std::to_string(code) + " escaped";
    } catch (const std::exception& e) {
        finding.Fault = TFuzzFault::Foreign;
        finding.Detail = description + ": " + e.what();
    } catch (const std::string& text) {
        finding.Fault = TFuzzFault::NaN;
        finding.Detail = description + ": " + text;
    }
    finding.Seconds = std::chrono::duration<double>(TClock::now() - start).count();
    // A fit of a few values is far quicker than a second; the time bound of one call does not
    // apply to a whole search. The instrumented code of a sanitizer build runs many times slower.
    constexpr double StageSeconds = 2.0 * SlowBuildFactor;
    if (finding.Fault == TFuzzFault::None && finding.Seconds > StageSeconds) {
        finding.Fault = TFuzzFault::Slow;
        finding.Detail = description;
    }
    if (finding.Fault != TFuzzFault::None)
        findings.push_back(std::move(finding));
}

void RequireNoNaN(const TDist& dist)
{
    for (int type = 0; type < GraphTypeCount; ++type) {
        const TLineSeries& series = *dist.Series[type];
        for (int i = 0; i < series.Count(); ++i)
            if (!series.IsNull(i) && (std::isnan(series.XValue(i)) || std::isnan(series.YValue(i))))
                throw std::string("NaN in graph series " + std::to_string(type) + " at point " + std::to_string(i));
    }
}

}  // namespace

int FuzzSampleCount()
{
    return static_cast<int>(Samples().size());
}

std::string FuzzSampleName(int index)
{
    // The index is not checked; it must be below FuzzSampleCount.
    return Samples()[index].Name;
}

std::vector<TFuzzFinding> FuzzFitSample(int index, const std::vector<int>& ids)
{
    std::vector<TFuzzFinding> findings;
    const TFuzzSample& awkward = Samples()[index];
    TData sample;
    const int count = static_cast<int>(awkward.Values.size());
    // A sample that SetData refuses gives no findings.
    if (sample.SetData(awkward.Type, awkward.Weighting, count, awkward.Values.data(),
                       awkward.Weights.empty() ? nullptr : awkward.Weights.data()) !=
        sdAccepted)
        return findings;
    sample.SortAndGroup();
    try {
        sample.CalcStats();
    } catch (TNumError) {
        // The input dialog refuses such a sample; nothing reaches the fit.
        return findings;
    }

    std::vector<std::unique_ptr<TDist>> dists = DefaultFitList(awkward.Type, ids);

    constexpr std::array<bool, GofTestCount> AllTests{true, true, true};
    for (auto& dist : dists) {
        const int id = dist->Id();
        Stage(findings, id, index, "fit", [&] {
            // Fits this one distribution on its own, so a failure or hang is pinned to its family,
            // while dists keeps ownership.
            TPtrVect<TDistProxy> one(false);
            one.Add(dist.get());
            FitDistributions(one, sample);
            // Parameters are checked only when the fit reports success.
            if (dist->Distribution().FitOk)
                for (int i = 0; i < dist->GetParamCount(); ++i)
                    if (!std::isfinite(dist->GetParam(i)))
                        throw std::string("fitted parameter " + std::to_string(i) + " is not finite");
        });
        for (bool equiprobable : {false, true})
            Stage(findings, id, index, equiprobable ? "tests, equiprobable classes" : "tests, equal-width classes", [&] {
                dist->CalcGoodnessOfFit(sample, AllTests, equiprobable);
                for (int test = 0; test < GofTestCount; ++test)
                    if (dist->StatValid[test] && std::isnan(dist->Stat[test]))
                        throw std::string("NaN statistic of test " + std::to_string(test));
            });
        Stage(findings, id, index, "graph series", [&] {
            dist->BuildSeries(sample);
            RequireNoNaN(*dist);
        });
    }
    // Id 0 marks the stage that covers all distributions together.
    Stage(findings, 0, index, "rankings", [&] {
        using TLess = bool (*)(const TDist*, const TDist*);
        constexpr std::array<TLess, GofTestCount + 1> Orders{DistLessByName, DistLessByKS, DistLessByAD, DistLessByCS};
        for (TLess order : Orders) {
            // Each order sorts a fresh copy of the pointers, so every ranking starts from fit-list
            // order and leaves dists as it was.
            std::vector<TDist*> sorted;
            for (auto& dist : dists)
                sorted.push_back(dist.get());
            std::sort(sorted.begin(), sorted.end(), order);
        }
    });
    return findings;
}
