// Every family's functions, statistics, draws and fits from eight threads at once, as the
// spreadsheet's calculation threads call them: each thread's answers are, bit for bit, those that
// one thread alone got, but for a discrete family's evaluations on an object the threads share,
// whose distribution function walks on from running sums kept on the object that every thread's
// calls move, so that the last digits follow the order of the calls (RunningSumTolerance). A
// build with the thread sanitizer (QV_TSAN) also reports any access that races, even where the
// answers come out right.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <latch>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "distributions/Data.h"
#include "distributions/DistBase.h"
#include "distributions/DistCatalogue.h"
#include "distributions/DistFactory.h"
#include "numerics/MersenneTwister.h"
#include "numerics/NumError.h"
#include "tests/distributions/InvariantParams.h"
#include "tests/distributions/TestFamilies.h"

namespace {

constexpr int Threads = 8;
// Draws per parameter set and thread, all from the one shared generator.
constexpr int DrawsPerSet = 50;
// Values each family's default is fitted to.
constexpr int FitSampleSize = 200;

const double Probabilities[] = {1e-10, 1e-3, 0.1, 0.5, 0.9, 0.999, 1.0 - 1e-10};
// Relative difference within which a sum of probabilities walked from one running sum agrees with
// the same sum walked from another: the functions' accuracy, which a walk over thousands of
// terms keeps while its rounding follows the walk.
constexpr double RunningSumTolerance = 7e-13;

// One answer: the value, or the code that its evaluation threw.
struct TAnswer {
    double Value = 0.0;
    bool Threw = false;
    TNumError Error = neError;

    bool operator==(const TAnswer& other) const
    {
        return Threw == other.Threw && (Threw ? Error == other.Error
                                              : std::bit_cast<std::uint64_t>(Value) ==
                                                    std::bit_cast<std::uint64_t>(other.Value));
    }

    // The same within RunningSumTolerance.
    bool Near(const TAnswer& other) const
    {
        if (Threw || other.Threw || *this == other)
            return *this == other;
        const double size = std::max(std::fabs(Value), std::fabs(other.Value));
        return std::fabs(Value - other.Value) <= RunningSumTolerance * size;
    }
};

template <class TEvaluate>
TAnswer Answer(TEvaluate evaluate)
{
    try {
        return {evaluate(), false, neError};
    } catch (TNumError error) {
        return {0.0, true, error};
    }
}

// The quantiles of Probabilities, and at each the density, log-density, distribution function,
// survival and hazards, then every statistic, of one object that every thread shares.
std::vector<TAnswer> Evaluations(const TDistBase& dist)
{
    std::vector<TAnswer> answers;
    for (const double p : Probabilities) {
        const TAnswer quantile = Answer([&] { return dist.Inv(p); });
        answers.push_back(quantile);
        if (quantile.Threw)
            continue;
        const double x = quantile.Value;
        for (const double at : {x, dist.DistType == dtDiscrete ? x + 1.0 : std::nextafter(x, INFINITY)}) {
            answers.push_back(Answer([&] { return dist.Pdf(at); }));
            answers.push_back(Answer([&] { return dist.LogPdf(at); }));
            answers.push_back(Answer([&] { return dist.Cdf(at); }));
            answers.push_back(Answer([&] { return dist.Surv(at); }));
            answers.push_back(Answer([&] { return dist.Haz(at); }));
            answers.push_back(Answer([&] { return dist.CumHaz(at); }));
        }
    }
    for (int code = scMin; code <= scMode; ++code)
        answers.push_back(Answer([&] { return dist.GetStat(code); }));
    return answers;
}

// The outcome of a fit: whether it succeeded, the parameters and the negative log-likelihood.
std::vector<TAnswer> Fitted(int id, const TData& sample)
{
    const std::unique_ptr<TDistBase> dist = CreateDistById(id);
    TData own = sample;
    dist->Fit(own);
    std::vector<TAnswer> answers = {{dist->FitOk ? 1.0 : 0.0, false, neError}};
    for (int i = 0; i < dist->ParamCount; ++i)
        answers.push_back({*dist->Params[i].Value, false, neError});
    if (dist->FitOk)
        answers.push_back(Answer([&] { return dist->NegLogLik(own); }));
    return answers;
}

// A new object of the family of model with its parameters, as each worksheet call builds its own.
std::unique_ptr<TDistBase> OwnCopy(const TDistBase& model)
{
    std::unique_ptr<TDistBase> dist = CreateDistById(model.Id);
    std::vector<double> values(model.Params.size());
    model.Params.ReadValues(values.data());
    dist->SetParams(values.data());
    return dist;
}

// Draws through a thread's own object from the shared generator that are not finite, outside the
// support, or not whole for a discrete family.
int DrawsOutside(const TDistBase& model)
{
    const std::unique_ptr<TDistBase> dist = OwnCopy(model);
    const TAnswer lowest = Answer([&] { return dist->GetStat(scMin); });
    const TAnswer highest = Answer([&] { return dist->GetStat(scMax); });
    int outside = 0;
    for (int i = 0; i < DrawsPerSet; ++i) {
        const TAnswer x = Answer([&] { return dist->Rand(); });
        const bool inside = !x.Threw && std::isfinite(x.Value) && dist->InDomain(x.Value) &&
                            (lowest.Threw || x.Value >= lowest.Value) && (highest.Threw || x.Value <= highest.Value) &&
                            (dist->DistType != dtDiscrete || x.Value == std::floor(x.Value));
        outside += inside ? 0 : 1;
    }
    return outside;
}

// One parameter set's shared object, its answers from one thread alone, and its fit.
struct TCase {
    std::string Name;
    std::unique_ptr<TDistBase> Dist;
    bool CheckDraws = true;
    std::vector<TAnswer> Evaluated;
    // Only for the first set of each fitted family.
    bool Fits = false;
    TData Sample;
    std::vector<TAnswer> Fit;
};

std::vector<TCase> Cases()
{
    std::vector<TCase> cases;
    int previousId = 0;
    for (const TParamSet& set : ParamSets()) {
        TCase c;
        c.Dist = CreateDistById(set.Id);
        if (!c.Dist || !c.Dist->SetParams(set.Values.data())) {
            ADD_FAILURE() << DescribeParams(set.Id, set.Values) << " refused";
            continue;
        }
        c.Name = std::string(c.Dist->Name.Data()) + ", " + DescribeParams(set.Id, set.Values);
        c.CheckDraws = !(set.Skip & SkipDraws);
        c.Evaluated = Evaluations(*c.Dist);
        c.Fits = set.Id != previousId && IsDistFittable(set.Id);
        previousId = set.Id;
        if (c.Fits) {
            SeedRandom(20270101u + static_cast<unsigned>(set.Id));
            std::vector<double> values(FitSampleSize);
            for (double& x : values)
                x = c.Dist->Rand();
            c.Sample = PreparedSample(values, c.Dist->DistType);
            c.Fit = Fitted(set.Id, c.Sample);
        }
        cases.push_back(std::move(c));
    }
    return cases;
}

std::ostream& operator<<(std::ostream& out, const TAnswer& answer)
{
    return answer.Threw ? out << "threw " << answer.Error : out << answer.Value;
}

// What one thread found different from the answers of a thread alone, by case.
struct TFinding {
    std::size_t Case = 0;
    std::string What;
};

// The evaluations of a case that differ from those of a thread alone: to the bit, or where shared
// is the case's own object and the family discrete, beyond RunningSumTolerance.
void CompareEvaluations(const TCase& c, std::size_t i, const TDistBase& dist, bool shared, std::vector<TFinding>& found)
{
    const bool walked = shared && dist.DistType == dtDiscrete;
    const std::vector<TAnswer> evaluated = Evaluations(dist);
    for (std::size_t j = 0; j < evaluated.size(); ++j)
        if (!(walked ? evaluated[j].Near(c.Evaluated[j]) : evaluated[j] == c.Evaluated[j])) {
            std::ostringstream what;
            what.precision(17);
            what << "evaluation " << j << ": " << evaluated[j] << ", alone " << c.Evaluated[j];
            found.push_back({i, what.str()});
        }
}

// Each thread takes every case in four rounds: evaluations on objects of its own, all threads in
// the same order, so that the same code runs on several threads at once with nothing between
// them that orders their steps, the way the sanitizer sees every race; evaluations on the shared
// objects, which may be evaluated from several threads, and draws, each thread starting at its
// own eighth of the list, so that different families run at once too; and fits, in order again.
TEST(Threads, EveryFamilyAnswersFromEightThreadsAsFromOne)
{
    const std::vector<TCase> cases = Cases();
    ASSERT_FALSE(cases.empty());
    SeedRandom(20270102u);
    std::vector<std::vector<TFinding>> findings(Threads);
    std::latch start(Threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([&, t] {
            std::vector<TFinding>& found = findings[static_cast<std::size_t>(t)];
            const auto rotated = [&](std::size_t k) {
                return (k + static_cast<std::size_t>(t) * cases.size() / Threads) % cases.size();
            };
            start.arrive_and_wait();
            for (std::size_t i = 0; i < cases.size(); ++i)
                CompareEvaluations(cases[i], i, *OwnCopy(*cases[i].Dist), false, found);
            for (std::size_t k = 0; k < cases.size(); ++k)
                CompareEvaluations(cases[rotated(k)], rotated(k), *cases[rotated(k)].Dist, true, found);
            for (std::size_t k = 0; k < cases.size(); ++k)
                if (const TCase& c = cases[rotated(k)]; c.CheckDraws)
                    if (const int outside = DrawsOutside(*c.Dist); outside > 0)
                        found.push_back({rotated(k), std::to_string(outside) + " draws outside the support"});
            for (std::size_t i = 0; i < cases.size(); ++i)
                if (cases[i].Fits && Fitted(cases[i].Dist->Id, cases[i].Sample) != cases[i].Fit)
                    found.push_back({i, "fit differs"});
        });
    for (std::thread& worker : workers)
        worker.join();
    for (int t = 0; t < Threads; ++t)
        for (const TFinding& finding : findings[static_cast<std::size_t>(t)])
            ADD_FAILURE() << "thread " << t << ", " << cases[finding.Case].Name << ": " << finding.What;
}

}  // namespace
