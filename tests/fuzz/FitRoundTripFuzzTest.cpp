// The saved fit item under mutations of saved fits: whatever reads back writes back the bytes
// that it reads back from again, so that save, reopen and save leave a file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "results/FitState.h"
#include "services/Tags.h"
#include "tests/fuzz/FileFuzz.h"
#include "tests/results/ResultsTestSupport.h"

namespace {

constexpr std::uint64_t ShortRunSeed = 20261215;
// QV_FUZZ_MUTATIONS runs more of them by hand.
constexpr int ShortRunMutations = 3000;

std::string Le32(std::int32_t value)
{
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> shift) & 0xFF));
    return bytes;
}

std::string Written(const TFitState& fit)
{
    TTags tags;
    WriteFitTags(fit, tags);
    return Le32(tags.GetCount()) + tags.GetData();
}

// Reads the block as the item reads it from a project file and finishes loading; false when it
// is refused. Unknown entries are skipped by their length word.
bool Read(TFitState& fit, const std::string& block)
{
    try {
        int position = 0;
        fit.ReadTagList(block, position, 5,
                        [](std::int32_t, std::string_view buffer, int& at) { SkipTagValue(buffer, at); });
        fit.FinishLoading({});
        return true;
    } catch (...) {
        return false;
    }
}

// Saved fits to mutate: plain and weighted, continuous and discrete, with edited titles and fonts.
std::vector<std::string> SavedFits()
{
    std::vector<std::string> blocks;
    {
        TFitState fit;
        fit.SetData(MakeSample());
        fit.CreateFitDistributions({"Normal", "Gamma", "Uniform"}, {});
        fit.FitAllDistributions(nullptr, nullptr);
        TGraphStyle style = fit.GraphStyle();
        style.BinsAuto = false;
        style.BinCount = 12;
        style.GraphTitle[gtQQ] = "Quantiles \xC3\xA4";
        style.HistTitle = "Bars";
        style.Fonts[cfLegend] = {"Courier", 11, 255, {true, true, false, false}};
        fit.SetGraphStyle(style);
        fit.Graph.Type = gtCDF;
        fit.Window.ActivePage = 2;
        fit.ComputeGoodnessOfFit();
        blocks.push_back(Written(fit));
    }
    {
        TFitState fit;
        // Measurements taken more than once, each with its own weight, and a zero.
        auto data = std::make_unique<TData>();
        const std::vector<double> values = {0, 1, 2, 2, 3, 4, 5, 5, 7};
        const std::vector<double> weights = {1, 1, 2, 3, 2, 1, 0.5, 2, 1};
        data->SetData(dtContinuous, wtWeighted, 9, values.data(), weights.data());
        data->SortAndGroup();
        fit.SetData(std::move(data));
        fit.CreateFitDistributions({"Exponential", "Weibull"}, {});
        fit.FitAllDistributions(nullptr, nullptr);
        fit.ComputeGoodnessOfFit();
        blocks.push_back(Written(fit));
    }
    {
        TFitState fit;
        fit.SetData(MakeSample(dtDiscrete, {0, 1, 1, 2, 2, 2, 3, 3, 4, 6}));
        fit.CreateFitDistributions({"Poisson", "Geometric"}, {});
        fit.FitAllDistributions(nullptr, nullptr);
        fit.ComputeGoodnessOfFit();
        blocks.push_back(Written(fit));
    }
    return blocks;
}

}  // namespace

TEST(FitRoundTripFuzz, WhatReadsBackWritesBackTheSameBytes)
{
    const char* asked = std::getenv("QV_FUZZ_MUTATIONS");
    const int mutations = asked != nullptr ? std::atoi(asked) : ShortRunMutations;
    std::uint64_t seed = ShortRunSeed;
    int read = 0;
    for (const std::string& saved : SavedFits()) {
        int index = 0;
        for (const std::string& variant : MutateFile(saved, seed++, mutations, 4)) {
            SCOPED_TRACE("seed " + std::to_string(seed - 1) + " variant " + std::to_string(index++));
            TFitState first;
            if (!Read(first, variant))
                continue;
            ++read;
            const std::string once = Written(first);
            TFitState second;
            ASSERT_TRUE(Read(second, once));
            const std::string twice = Written(second);
            const auto differ = std::mismatch(once.begin(), once.end(), twice.begin(), twice.end());
            ASSERT_TRUE(differ.first == once.end() && differ.second == twice.end())
                << "written again differs from byte " << (differ.first - once.begin()) << " on";
        }
    }
    EXPECT_GT(read, 0) << "no mutation read back";
}
