// Fits every family whose estimate is a likelihood search to a fixed set of samples and prints
// the log-likelihood each fit reaches, for comparison with the table that
// bench/search/scipy_best.py writes. The samples are made here from a fixed seed and written to
// the directory named on the command line, where the script reads them, together with copies of
// the real samples kept in bench/search/ (written there by r_datasets.R).
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchArguments.h"
#include "distributions/Data.h"
#include "distributions/DistBase.h"
#include "fitting/Dist.h"
#include "fitting/FitDriver.h"
#include "numerics/NelderMead.h"
#include "numerics/NumError.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr std::uint64_t SampleSeed = 20261214;

// Catalogue ids of the families whose estimate runs a likelihood search: gamma, lognormal,
// Weibull, beta, chi-squared, Rayleigh, inverse Gaussian, triangular, generalized Pareto,
// generalized extreme value, Pert, Cauchy, power function, log-logistic, Frechet, fatigue life,
// Burr, Dagum, generalized gamma, Kumaraswamy, Levy, Pareto 2, Pearson 5, Pearson 6, reciprocal,
// Rice.
constexpr int SearchFamilies[] = {2,  3,  5,  8,  10, 11, 19, 21, 22, 23, 24, 27, 28,
                                  29, 32, 41, 43, 44, 46, 48, 49, 53, 54, 55, 56, 57};

// Real samples from R's base datasets package, kept as bench/search/<name>.csv: a heavy right
// tail with rounded values, a small and extremely skewed sample, a bimodal one, one of many ties
// on a grid of 0.1 and a small one skewed to the left.
constexpr const char* RealSamples[] = {"rivers", "islands", "faithful_eruptions", "quakes_mag", "precip"};
// Generated samples kept as files (bench/search/make_samples.py): heavy-tailed Dagum and Burr with
// a location, a Pearson 6 with a location, ties at the minimum, ties at 0 and twelve Burr values;
// then more from R's datasets: road distances (the triangular's inner maximum beside the edge),
// earthquake depths (bimodal), state areas (a heavy right tail) and passenger miles (growing).
constexpr const char* FileSamples[] = {"dagum_loc_5000", "burr_loc_2000", "pearson6_loc_1000",
                                       "ties_min_300",   "ties_zero_400", "burr_12",
                                       "eurodist",       "quakes_depth",  "state_area",
                                       "airmiles"};
// Shapes whose Burr maxima lie inside, with k near 1, or along the ridge on which alpha and the
// scale grow together and the location follows minus the scale: thirty lognormal values and a
// mixture of two normals (make_samples.py); the waiting times between eruptions of a geyser
// (bimodal), fuel consumptions of 32 cars and monthly accidental deaths from R's datasets (the
// earthquake depths above are multimodal too).
constexpr const char* ShapeSamples[] = {"lognormal_30", "mixture_1000", "faithful_waiting", "mtcars_mpg",
                                        "usaccdeaths"};
// From R's datasets, the shares of high-school graduates of the states and the numbers of stations
// that reported earthquakes: the Pearson 6 with a free location had ended against the minimum with
// its first shape below 1, or along the ridge towards the inverse gamma, below the gamma limit; the
// quarter-mile times of 32 cars, where with the location at 0 its simplex shrank short of the
// maximum with both shapes in the hundreds.
// And the life expectancies of the states, where the Dagum with a free location had stopped far
// from its inner maximum beside the power function's best location.
constexpr const char* RidgeSamples[] = {"state_hsgrad", "quakes_stations", "mtcars_qsec", "state_lifeexp"};
// Generated shapes kept as files (make_samples.py): a triangular sample with its mode at the
// maximum, a mixture of a gamma near 0 and a narrow normal (bimodal), gamma values of spread 1e-2
// near 1e4, lognormal values on a scale of 1e-9 and Frechet values above a location; a long left
// tail (a constant minus lognormal values), a U-shaped sample on an interval, and eight gamma
// values above a location, whose Burr with the location at 0 has its supremum at the Pareto limit;
// eight normal values, on which the Frechet with a free location scores higher at the Gumbel limit
// than at its inner maximum, eight exponential values, on which its likelihood grows without bound
// towards the minimum, and a long left tail of Pareto values, on which the Pearson 6 with a free
// location runs far out on its ridge.
constexpr const char* EdgeAndScaleSamples[] = {"triangular_max_1000", "bimodal_100", "narrow_far_500",
                                               "nano_scale_500",      "frechet_loc_1000", "left_tail_5000",
                                               "u_shaped_2000",       "gamma_loc_8",      "normal_8",
                                               "exponential_8",       "pareto_left_1000"};
// A gamma sample with location large enough for the thinned searches, drawn here.
constexpr int LargeSampleSize = 100000;

class TSource {
public:
    explicit TSource(std::uint64_t seed) : engine(seed) {}

    // Uniform in (0, 1) from 53 random bits, the same on every platform.
    double Uniform() { return (static_cast<double>(engine() >> 11) + 0.5) * 0x1.0p-53; }

    double Normal()
    {
        // Box-Muller, one of the pair.
        const double r = std::sqrt(-2.0 * std::log(Uniform()));
        return r * std::cos(2.0 * M_PI * Uniform());
    }

    // Marsaglia and Tsang (2000); shapes below 1 through the boost U^(1/a).
    double Gamma(double shape)
    {
        if (shape < 1.0)
            return Gamma(shape + 1.0) * std::pow(Uniform(), 1.0 / shape);
        const double d = shape - 1.0 / 3.0;
        const double c = 1.0 / std::sqrt(9.0 * d);
        for (;;) {
            const double z = Normal();
            const double v = std::pow(1.0 + c * z, 3);
            if (v <= 0.0)
                continue;
            if (std::log(Uniform()) < 0.5 * z * z + d - d * v + d * std::log(v))
                return d * v;
        }
    }

private:
    std::mt19937_64 engine;
};

struct TSampleKind {
    const char* Name;
    std::function<double(TSource&)> Draw;
};

std::vector<TSampleKind> SampleKinds()
{
    return {
        {"gamma_loc", [](TSource& s) { return 3.0 + 1.5 * s.Gamma(2.5); }},
        {"lognormal", [](TSource& s) { return std::exp(1.0 + 0.6 * s.Normal()); }},
        {"weibull_loc", [](TSource& s) { return 1.0 + 2.5 * std::pow(-std::log(s.Uniform()), 1.0 / 1.7); }},
        {"normal", [](TSource& s) { return 10.0 + 2.0 * s.Normal(); }},
        {"student3", [](TSource& s) { return s.Normal() / std::sqrt(2.0 * s.Gamma(1.5) / 3.0); }},
        {"beta_scaled",
         [](TSource& s) {
             const double g1 = s.Gamma(2.0);
             return 1.0 + 3.0 * g1 / (g1 + s.Gamma(5.0));
         }},
    };
}

// Exponential values of mean 0.8 rounded to 0.1: many ties and a block of exact zeros.
double TiedDraw(TSource& s)
{
    return std::round(-8.0 * std::log(s.Uniform())) / 10.0;
}

std::vector<double> Draw(const std::function<double(TSource&)>& draw, int n, std::uint64_t seed)
{
    TSource source(seed);
    std::vector<double> values(n);
    for (double& x : values)
        x = draw(source);
    return values;
}

// Reads a sample file of one column under a header line; empty when the file cannot be read.
std::vector<double> ReadSample(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    std::vector<double> values;
    if (!std::getline(file, line))
        return values;
    while (std::getline(file, line))
        if (!line.empty())
            values.push_back(std::stod(line));
    return values;
}

bool WriteSample(const std::string& path, const std::vector<double>& values)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    std::fprintf(file, "x\n");
    for (double x : values)
        std::fprintf(file, "%.17g\n", x);
    return std::fclose(file) == 0;
}

// The sum of ln f(x), each from the density itself; where the density at a value inside the support
// is below the smallest double, from the family's log-density, which keeps it.
double LogLikelihood(const TDistBase& dist, const std::vector<double>& values)
{
    double sum = 0.0;
    for (double x : values) {
        double lnPdf = -std::numeric_limits<double>::infinity();
        try {
            const double pdf = dist.InDomain(x) ? dist.Pdf(x) : 0.0;
            if (pdf > 0.0)
                lnPdf = std::log(pdf);
            else if (pdf == 0.0 && dist.InDomain(x))
                lnPdf = dist.LogPdf(x);
        } catch (TNumError error) {
            std::fprintf(stderr, "%s: density fails at %.17g (code %d)\n", dist.Name.Data(), x, error);
        }
        if (!std::isfinite(lnPdf))
            return -std::numeric_limits<double>::infinity();
        sum += lnPdf;
    }
    return sum;
}

void FitAll(const char* sampleName, const std::vector<double>& values)
{
    TData sample;
    sample.SetData(dtContinuous, wtPlain, static_cast<int>(values.size()), values.data(), nullptr);
    sample.SortAndGroup();
    sample.CalcStats();
    for (int id : SearchFamilies) {
        for (int variant = 0; variant < 2; ++variant) {
            auto dist = std::make_unique<TDist>(id);
            TDistBase& base = dist->Distribution();
            const bool located = base.Support == dsLowerBounded;
            if (!located && variant == 1)
                break;
            if (located) {
                base.LowerState = variant == 0 ? bsFixed : bsFree;
                base.Lower = 0.0;
            }
            TData working(sample);
            working.CalcStats();
            TPtrVect<TDistProxy> list(false);
            list.Add(dist.get());
            const auto start = TClock::now();
            FitDistributions(list, working);
            const double seconds = std::chrono::duration<double>(TClock::now() - start).count();
            const bool fitted = dist->Fitted();
            const double ll = fitted ? LogLikelihood(base, values) : -std::numeric_limits<double>::infinity();
            std::printf("%s,%d,%s,%s,%d,%.17g,%.4f", sampleName, id, dist->GetName().c_str(),
                        located ? (variant == 0 ? "loc0" : "free") : "-", fitted ? 1 : 0, ll, seconds);
            for (const TDistParam& param : base.Params)
                std::printf(",%.17g", *param.Value);
            std::printf("\n");
        }
    }
}

}  // namespace

// Usage: qv_bench_search DIR [ITERATION_FACTOR]. Writes the samples to DIR/<sample>.csv and prints
// one line per fit: sample, id, family, variant, fitted, log-likelihood, seconds, parameters in the
// family's order. The iteration factor of the searches is the options' default unless given.
int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s SAMPLE_DIR [ITERATION_FACTOR]\n", argv[0]);
        return 1;
    }
    if (argc == 3) {
        TMleSettings settings = MleSettings.Get();
        const std::optional<long> factor = WholeArgument(argv[2], 1, 1000000);
        if (!factor) {
            std::fprintf(stderr, "iteration factor must be a whole number from 1 to 1,000,000\n");
            return 1;
        }
        settings.IterationFactor = static_cast<int>(*factor);
        MleSettings.Set(settings);
    }
    const std::string dir = argv[1];
    struct TNamed {
        std::string Name;
        std::vector<double> Values;
    };
    std::vector<TNamed> samples;
    std::uint64_t seed = SampleSeed;
    for (const TSampleKind& kind : SampleKinds())
        for (int n : {1000, 10000})
            samples.push_back({std::string(kind.Name) + "_" + std::to_string(n), Draw(kind.Draw, n, ++seed)});
    samples.push_back({"tiny_12", Draw(SampleKinds()[2].Draw, 12, ++seed)});
    samples.push_back({"ties_zeros_500", Draw(TiedDraw, 500, ++seed)});
    std::vector<const char*> filed(std::begin(RealSamples), std::end(RealSamples));
    filed.insert(filed.end(), std::begin(FileSamples), std::end(FileSamples));
    filed.insert(filed.end(), std::begin(ShapeSamples), std::end(ShapeSamples));
    filed.insert(filed.end(), std::begin(RidgeSamples), std::end(RidgeSamples));
    filed.insert(filed.end(), std::begin(EdgeAndScaleSamples), std::end(EdgeAndScaleSamples));
    for (const char* name : filed) {
        const std::string path = std::string(QV_SEARCH_SAMPLE_DIR) + "/" + name + ".csv";
        std::vector<double> values = ReadSample(path);
        if (values.empty()) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        samples.push_back({name, std::move(values)});
    }
    samples.push_back({"gamma_loc_100000", Draw(SampleKinds()[0].Draw, LargeSampleSize, ++seed)});

    std::printf("sample,id,family,variant,fitted,loglik,seconds,params...\n");
    for (const TNamed& s : samples) {
        if (!WriteSample(dir + "/" + s.Name + ".csv", s.Values)) {
            std::fprintf(stderr, "cannot write %s/%s.csv\n", dir.c_str(), s.Name.c_str());
            return 1;
        }
        FitAll(s.Name.c_str(), s.Values);
        std::fflush(stdout);
    }
    return 0;
}
