// The long runs of the fuzz checks, by hand:
//   qv_fuzz functions <seed> <seconds> [id...]   every family function on drawn parameter sets
//   qv_fuzz fit                                  fit, tests, rankings and graphs on awkward samples
//   qv_fuzz replay <corpus.csv>                  the cases of a corpus table
// Findings are printed one per line, the first few of each family, function and kind in full;
// with --corpus the cases are printed as corpus lines too. The exit status is 1 on any finding.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tests/common/Fixture.h"
#include "tests/fuzz/FuzzCore.h"

namespace {

constexpr int ShownPerKind = 3;

int Report(const std::vector<TFuzzFinding>& findings, bool corpus)
{
    std::map<std::tuple<int, int, int>, int> seen;
    for (const TFuzzFinding& f : findings) {
        int& count = seen[{f.Case.Id, f.Case.Func, static_cast<int>(f.Fault)}];
        if (++count > ShownPerKind)
            continue;
        std::printf("%s\n", DescribeFinding(f).c_str());
        if (corpus)
            std::printf("  %s\n", CorpusLine(f.Case).c_str());
    }
    std::printf("%zu findings in %zu groups\n", findings.size(), seen.size());
    return findings.empty() ? 0 : 1;
}

// Each parameter set runs in a child process, so that a hang ends only its own set: the child's
// watchdog reports it and the run goes on.
int FunctionsIsolated(std::uint64_t seed, double seconds, const std::vector<int>& ids, bool corpus)
{
    constexpr double ChildHangSeconds = 5.0;
    SetFuzzHangSeconds(ChildHangSeconds);
    std::vector<TFuzzFinding> findings;
    long long calls = 0;
    long long sets = 0;
    int hangs = 0;
    const auto start = std::chrono::steady_clock::now();
    for (std::uint64_t round = 0;
         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds; ++round) {
        for (int id : ids) {
            int channel[2];
            if (pipe(channel) != 0)
                return 2;
            std::fflush(stdout);
            const pid_t child = fork();
            if (child == 0) {
                close(channel[0]);
                const TFuzzStats stats = FuzzFunctions(seed * 1000003 + round * 64 + id, 1, 0.0, {id}, nullptr);
                const long long counts[3] = {stats.Calls, stats.ParamSets, static_cast<long long>(stats.Findings.size())};
                (void)!write(channel[1], counts, sizeof counts);
                for (const TFuzzFinding& f : stats.Findings) {
                    (void)!write(channel[1], &f.Case, sizeof f.Case);
                    const int fault = static_cast<int>(f.Fault);
                    (void)!write(channel[1], &fault, sizeof fault);
                    (void)!write(channel[1], &f.Seconds, sizeof f.Seconds);
                }
                std::fflush(stdout);
                std::fflush(stderr);
                _exit(0);
            }
            close(channel[1]);
            long long counts[3] = {};
            if (read(channel[0], counts, sizeof counts) == sizeof counts) {
                calls += counts[0];
                sets += counts[1];
                for (long long i = 0; i < counts[2]; ++i) {
                    TFuzzFinding f;
                    int fault = 0;
                    if (read(channel[0], &f.Case, sizeof f.Case) != sizeof f.Case || read(channel[0], &fault, sizeof fault) != sizeof fault ||
                        read(channel[0], &f.Seconds, sizeof f.Seconds) != sizeof f.Seconds)
                        break;
                    f.Fault = static_cast<TFuzzFault>(fault);
                    findings.push_back(f);
                }
            }
            close(channel[0]);
            int status = 0;
            waitpid(child, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                ++hangs;
        }
    }
    std::printf("%lld calls on %lld parameter sets, %d sets ended by a hang or crash\n", calls, sets, hangs);
    const int status = Report(findings, corpus);
    return hangs > 0 ? 1 : status;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    bool corpus = false;
    std::erase_if(args, [&](const std::string& a) { return a == "--corpus" ? (corpus = true) : false; });
    if (args.empty()) {
        std::fprintf(stderr, "usage: qv_fuzz functions <seed> <seconds> [id...] | fit | replay <corpus.csv> [--corpus]\n");
        return 2;
    }
    if (args[0] == "functions" && args.size() >= 3) {
        std::vector<int> ids;
        for (std::size_t i = 3; i < args.size(); ++i)
            ids.push_back(std::atoi(args[i].c_str()));
        if (ids.empty())
            for (int id = 1; id <= 57; ++id)
                ids.push_back(id);
        return FunctionsIsolated(std::strtoull(args[1].c_str(), nullptr, 10), std::atof(args[2].c_str()), ids, corpus);
    }
    if (args[0] == "fit") {
        // One child per sample and family, so that a hang stops only its own fit.
        int failures = 0;
        for (int i = 0; i < FuzzSampleCount(); ++i) {
            std::printf("sample \"%s\"\n", FuzzSampleName(i).c_str());
            for (int id = 1; id <= 57; ++id) {
                std::fflush(stdout);
                const pid_t child = fork();
                if (child == 0) {
                    const std::vector<TFuzzFinding> findings = FuzzFitSample(i, {id});
                    for (const TFuzzFinding& f : findings)
                        std::printf("  %s\n", DescribeFinding(f).c_str());
                    std::fflush(stdout);
                    _exit(findings.empty() ? 0 : 1);
                }
                int status = 0;
                waitpid(child, &status, 0);
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                    ++failures;
            }
        }
        std::printf("%d fits with findings\n", failures);
        return failures == 0 ? 0 : 1;
    }
    if (args[0] == "replay" && args.size() >= 2) {
        const FixtureTable table = LoadFixtureFile(args[1]);
        return Report(ReplayCorpus(table), corpus);
    }
    std::fprintf(stderr, "unknown mode\n");
    return 2;
}
