// The longest time a fit of each family goes without reporting to its progress object, and how
// long it runs on after a cancel, on a fixed large sample; run by hand in a Release build.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchArguments.h"
#include "bench/FitSamples.h"
#include "distributions/Data.h"
#include "distributions/DistCatalogue.h"
#include "distributions/DistFactory.h"
#include "fitting/Dist.h"
#include "fitting/FitDriver.h"
#include "numerics/MersenneTwister.h"
#include "numerics/Progress.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr std::uint32_t SampleSeed = 20261215;
constexpr int DefaultSize = 250000;

// A continuous value of the named kind: Weibull(1.7, 2.5); standard normal; standard Cauchy;
// lognormal(0, 2), a heavy right tail; uniform in (0, 1); exponential of mean 0.8 rounded to 0.1,
// with many ties and a block of zeros.
double Draw(const std::string& kind, std::mt19937_64& engine)
{
    if (kind == "normal")
        return NormalValue(engine);
    if (kind == "cauchy")
        return std::tan(M_PI * (Uniform(engine) - 0.5));
    if (kind == "lognormal")
        return std::exp(2.0 * NormalValue(engine));
    if (kind == "uniform")
        return Uniform(engine);
    if (kind == "ties")
        return std::round(-8.0 * std::log(Uniform(engine))) / 10.0;
    return WeibullValue(engine);
}

// The sample of one fit: n values of the named kind for the continuous families (Poisson(6) for
// the discrete ones), or with "own" draws from the family's default parameters.
TData MakeSample(int n, const std::string& kind, TDistBase& dist)
{
    const bool discrete = dist.DistType == dtDiscrete;
    std::mt19937_64 engine(SampleSeed + static_cast<std::uint32_t>(n));
    std::vector<double> values(n);
    if (kind == "own") {
        SeedRandom(SampleSeed);
        dist.SetDefaults();
        for (double& x : values)
            x = dist.Rand();
    } else {
        for (double& x : values)
            x = discrete ? PoissonValue(engine) : Draw(kind, engine);
    }
    return PreparedSample(values, discrete);
}

double Seconds(TClock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Every report and cancel query is a poll; from cancelAfter seconds into the fit (never when
// negative) the next query answers true.
class TPollRecorder : public TProgress {
public:
    explicit TPollRecorder(double cancelAfter) : cancelAfter(cancelAfter) {}

    void Begin()
    {
        start = last = TClock::now();
        longest = TClock::duration::zero();
        firstPoll = TClock::duration::zero();
        polls = 0;
        cancelAt.reset();
    }

    void Update(int) override { Poll(); }

    bool Canceled() override
    {
        const TClock::time_point now = Poll();
        if (!cancelAt && cancelAfter >= 0.0 && Seconds(now - start) >= cancelAfter)
            cancelAt = now;
        return cancelAt.has_value();
    }

    // Closes the record at the end of the fit.
    void End() { Gap(TClock::now()); }

    double Elapsed(TClock::time_point end) const { return Seconds(end - start); }
    double Longest() const { return Seconds(longest); }
    double FirstPoll() const { return Seconds(firstPoll); }
    long Polls() const { return polls; }
    // Seconds from the cancel to the end of the fit; negative when no cancel was answered.
    double RunOn(TClock::time_point end) const { return cancelAt ? Seconds(end - *cancelAt) : -1.0; }

private:
    TClock::time_point Poll()
    {
        const TClock::time_point now = TClock::now();
        if (polls++ == 0)
            firstPoll = now - start;
        Gap(now);
        return now;
    }

    void Gap(TClock::time_point now)
    {
        longest = std::max(longest, now - last);
        last = now;
    }

    double cancelAfter;
    TClock::time_point start;
    TClock::time_point last;
    TClock::duration longest{};
    TClock::duration firstPoll{};
    long polls = 0;
    std::optional<TClock::time_point> cancelAt;
};

}  // namespace

// Usage: qv_bench_fit_gaps [SIZE [SAMPLE [CANCEL_AFTER [ID...]]]], SAMPLE one of weibull (the default),
// normal, cauchy, lognormal, uniform, ties and own (MakeSample). Prints one line per fit: family,
// variant, seconds, polls, seconds to the first poll, the longest gap between polls (the start
// and the end of the fit count as polls) and, with CANCEL_AFTER (seconds into each fit, -1 for
// none), the seconds the fit ran on after the cancel.
constexpr const char* Usage =
    "usage: qv_bench_fit_gaps [SIZE [SAMPLE [CANCEL_AFTER [ID...]]]]\n"
    "  SIZE at least 5 (default 250,000); SAMPLE weibull, normal, cauchy, lognormal, uniform, ties or own;\n"
    "  CANCEL_AFTER seconds into each fit, -1 for none; ID a catalogue id from 1 to 57\n";

constexpr std::array<std::string_view, 7> SampleKinds = {"weibull", "normal", "cauchy", "lognormal",
                                                          "uniform", "ties", "own"};

int main(int argc, char** argv)
{
    const std::optional<long> size = argc > 1 ? WholeArgument(argv[1], 5, 100000000) : DefaultSize;
    if (!size)
        RefuseArgument(argv[1], Usage);
    const int n = static_cast<int>(*size);
    const std::string kind = argc > 2 ? argv[2] : "weibull";
    if (std::find(SampleKinds.begin(), SampleKinds.end(), kind) == SampleKinds.end())
        RefuseArgument(kind, Usage);
    const std::optional<double> cancelAfter = argc > 3 ? NumberArgument(argv[3]) : -1.0;
    if (!cancelAfter)
        RefuseArgument(argv[3], Usage);
    std::vector<int> ids;
    for (int i = 4; i < argc; ++i) {
        const std::optional<long> id = WholeArgument(argv[i], 1, DistCount);
        if (!id)
            RefuseArgument(argv[i], Usage);
        ids.push_back(static_cast<int>(*id));
    }
    if (ids.empty())
        for (int id = 1; id <= DistCount; ++id)
            ids.push_back(id);
    std::printf("family,variant,seconds,polls,first_poll,longest_gap,run_on\n");
    for (const int id : ids) {
        if (!IsDistFittable(id) || DistCreators[id] == nullptr)
            continue;
        for (auto& dist : DefaultVariants(id)) {
            const double lower = dist->Distribution().Lower;
            TData working = MakeSample(n, kind, dist->Distribution());
            dist->Distribution().Lower = lower;
            TPollRecorder recorder(*cancelAfter);
            dist->Distribution().Progress = &recorder;
            TPtrVect<TDistProxy> list(false);
            list.Add(dist.get());
            recorder.Begin();
            FitDistributions(list, working);
            const TClock::time_point end = TClock::now();
            recorder.End();
            const bool located = dist->GetSupport() == dsLowerBounded;
            std::printf("%s,%s,%.3f,%ld,%.3f,%.3f,%.3f\n", dist->GetName().c_str(),
                        located ? (dist->Distribution().LowerState == bsFixed ? "loc0" : "free") : "-",
                        recorder.Elapsed(end),
                        recorder.Polls(), recorder.FirstPoll(), recorder.Longest(), recorder.RunOn(end));
            std::fflush(stdout);
        }
    }
    return 0;
}
