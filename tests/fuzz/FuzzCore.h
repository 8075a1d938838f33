// Seeded random checks of the engine's contract: every family function answers a finite number
// or throws one of the numeric failure codes, within a time bound, for any parameters the family
// accepts and any argument; and awkward samples go through fitting, the goodness-of-fit tests,
// the rankings and the graph series without a failure escaping, a NaN or a hang.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/common/Fixture.h"

// Function codes of a single call: the statistic codes 1..13 call GetStat; the function kinds
// of the statistic codes name the rest, and one code of its own the log-likelihood of a small
// sample drawn from the distribution.
constexpr int FuzzPdf = 14;
constexpr int FuzzCdf = 15;
constexpr int FuzzSurv = 16;
constexpr int FuzzHaz = 17;
constexpr int FuzzCumHaz = 18;
constexpr int FuzzInv = 19;
constexpr int FuzzRand = 20;
constexpr int FuzzNegLogLik = 22;
constexpr int FuzzLastStat = 13;

// Most parameters of any family.
constexpr int FuzzMaxParams = 6;

// One call: family, full parameter array, function and argument (the probability of the
// quantile, the seed of a variate or of the log-likelihood sample; unused by statistics).
struct TFuzzCase {
    int Id = 0;
    double Params[FuzzMaxParams] = {};
    int Func = 0;
    double Arg = 0.0;
};

// What went wrong with one call.
enum class TFuzzFault { None, NaN, Foreign, UnknownCode, Slow, Refused };

struct TFuzzFinding {
    TFuzzCase Case;
    TFuzzFault Fault = TFuzzFault::None;
    double Seconds = 0.0;
    // Text of a foreign exception, or the code thrown.
    std::string Detail;
};

// The bound on one call; 0.2 s unless set otherwise. A machine shared with other work may need
// a wider bound for the cases not to fail by chance.
void SetFuzzCallSeconds(double seconds);

// A call running longer than this ends the process with status 3 after printing the case.
void SetFuzzHangSeconds(double seconds);

// Runs one case on a fresh object of its family. Refused when the parameters fail the family's
// check (a corpus line that no longer applies).
TFuzzFinding RunFuzzCase(const TFuzzCase& c);

// Runs every case of a corpus table (columns id, func, arg, p0, p1, ...); answers the findings.
std::vector<TFuzzFinding> ReplayCorpus(const FixtureTable& table);

// One line describing a finding, with the case's numbers written to round-trip.
std::string DescribeFinding(const TFuzzFinding& f);
// The case as a line of the corpus table (columns id, func, arg, p0..p5).
std::string CorpusLine(const TFuzzCase& c);
std::string CorpusHeader();

struct TFuzzStats {
    long long Calls = 0;
    long long ParamSets = 0;
    std::vector<TFuzzFinding> Findings;
};

// Draws parameter sets for the families in ids (every family when empty) and runs every
// function on each, for rounds rounds or until seconds have passed (0: no time limit).
// skip tells cases that are known and left out; it is asked first with Func 0 for the whole
// parameter set, before the set's arguments are computed.
TFuzzStats FuzzFunctions(std::uint64_t seed, int rounds, double seconds, const std::vector<int>& ids,
                         const std::function<bool(const TFuzzCase&)>& skip);

// The awkward samples of the second mode, by index 0..FuzzSampleCount()-1.
int FuzzSampleCount();
std::string FuzzSampleName(int index);

// Fits the default list of families of the sample's type to the sample (only the families in
// ids when it is not empty), runs the three tests both ways of classing, ranks, and builds the
// graph series. Each finding's detail names the family and the stage; Case.Id is the family,
// Case.Arg the sample index.
std::vector<TFuzzFinding> FuzzFitSample(int index, const std::vector<int>& ids = {});
