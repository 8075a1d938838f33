// Times the default fit and the three goodness-of-fit tests of every fittable family on fixed
// samples of 1,000, 10,000 and 100,000 values (or the sizes given), family by family.
#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchArguments.h"
#include "bench/FitSamples.h"
#include "distributions/Data.h"
#include "fitting/Dist.h"
#include "distributions/DistCatalogue.h"
#include "distributions/DistFactory.h"
#include "fitting/FitDriver.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr std::uint32_t SampleSeed = 20240611;
// The statistics of a plain sample need at least four values; a fit asks for five.
constexpr int MinSampleSize = 5;

TData MakeSample(int n, bool discrete, TFitSampleKind kind)
{
    std::mt19937_64 engine(SampleSeed + static_cast<std::uint32_t>(n));
    std::vector<double> values(n);
    for (double& x : values)
        x = discrete ? PoissonValue(engine) : ContinuousValue(kind, engine);
    return PreparedSample(values, discrete);
}

struct TSampleName {
    const char* Name;
    TFitSampleKind Kind;
};

constexpr std::array<TSampleName, 4> SampleNames{{{"weibull", TFitSampleKind::Weibull},
                                                  {"gamma", TFitSampleKind::Gamma},
                                                  {"bimodal", TFitSampleKind::Bimodal},
                                                  {"frechetloc", TFitSampleKind::FrechetLocated}}};

constexpr const char* Usage =
    "usage: qv_bench_fit [--sample=weibull|gamma|bimodal|frechetloc] [n...] [family]\n"
    "  fits and tests every family (or those whose name starts with family) on the continuous\n"
    "  sample named (Weibull by default) and on a Poisson sample, at n = 1000, 10000 and 100000\n"
    "  or the sizes given\n";

double Seconds(TClock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

long MaxResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Whether the display name of a fittable family starts with prefix.
bool NamesAFittableFamily(const std::string& prefix)
{
    for (int id = 1; id <= DistCount; ++id)
        if (IsDistFittable(id) && std::string(GetDistName(id).Data()).rfind(prefix, 0) == 0)
            return true;
    return false;
}

// Fits and tests every family of one kind (or only those whose name starts with only, where that
// is not empty); answers the total time.
double RunFamilies(const TData& sample, bool discrete, const std::string& only)
{
    constexpr std::array<bool, GofTestCount> AllTests{true, true, true};
    double total = 0.0;
    for (int id = 1; id <= DistCount; ++id) {
        if (!IsDistFittable(id) || DistCreators[id] == nullptr)
            continue;
        auto variants = DefaultVariants(id);
        if ((variants.front()->GetDistType() == dtDiscrete) != discrete)
            continue;
        for (auto& dist : variants) {
            if (!only.empty() && dist->GetName().rfind(only, 0) != 0)
                continue;
            TData working(sample);
            working.CalcStats();
            TPtrVect<TDistProxy> list(false);
            list.Add(dist.get());
            const auto start = TClock::now();
            FitDistributions(list, working);
            const auto fitted = TClock::now();
            if (dist->Fitted())
                dist->CalcGoodnessOfFit(working, AllTests, true);
            const auto tested = TClock::now();
            total += Seconds(tested - start);
            const bool located = dist->GetSupport() == dsLowerBounded;
            // The log-likelihood reached shows whether a faster search still ends as high.
            const double logLik = dist->Fitted() ? -dist->Distribution().NegLogLik(working) : 0.0;
            std::printf("  %-24s %-9s %9.4f s fit %9.4f s tests  %s\n", dist->GetName().c_str(),
                        located ? (dist->Distribution().LowerState == bsFixed ? "loc 0" : "loc free") : "",
                        Seconds(fitted - start), Seconds(tested - fitted),
                        dist->Fitted() ? ("lnL " + std::to_string(logLik)).c_str() : "not fitted");
        }
    }
    return total;
}

}  // namespace

// Sample sizes may be given on the command line (for profiling one size), by default all three,
// and a family's name (its start) to time that family alone.
int main(int argc, char** argv)
{
    std::vector<int> sizes;
    std::string only;
    const TSampleName* continuous = &SampleNames.front();
    const std::string sampleOption = "--sample=";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind(sampleOption, 0) == 0) {
            const std::string name = arg.substr(sampleOption.size());
            continuous = nullptr;
            for (const TSampleName& known : SampleNames)
                if (name == known.Name)
                    continuous = &known;
            if (continuous == nullptr) {
                std::fprintf(stderr, "unknown sample \"%s\"\n%s", name.c_str(), Usage);
                return 1;
            }
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        } else if (std::isdigit(static_cast<unsigned char>(arg[0]))) {
            const std::optional<long> size = WholeArgument(arg, MinSampleSize, 100000000);
            if (!size)
                RefuseArgument(arg, Usage);
            sizes.push_back(static_cast<int>(*size));
        } else {
            only = arg;
        }
    }
    if (!only.empty() && !NamesAFittableFamily(only))
        RefuseArgument(only, Usage);
    if (sizes.empty())
        sizes = {1000, 10000, 100000};
    for (int n : sizes) {
        double total = 0.0;
        for (bool discrete : {false, true}) {
            const TData sample = MakeSample(n, discrete, continuous->Kind);
            std::printf("n = %d, %s sample\n", n, discrete ? "Poisson" : continuous->Name);
            const double part = RunFamilies(sample, discrete, only);
            std::printf("  subtotal %.3f s\n", part);
            total += part;
        }
        std::printf("n = %d: total %.3f s, peak resident %ld KiB\n\n", n, total, MaxResidentKiB());
    }
    return 0;
}
