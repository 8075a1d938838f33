/*
 * Tests writing a fit's state as tagged entries and reading it back. Small helpers build byte
 * images by hand. Le32 writes a 32-bit integer low byte first, Entry puts an id and a length word
 * before a value, Block puts the entry count before its entries, and Read passes a block to
 * ReadTagList, which skips unknown ids. The round-trip tests write a fitted state with
 * WriteFitTags, read it into a fresh state, call FinishLoading and compare texts, pages and
 * settings. The other tests read hand-built blocks to check that out-of-range settings keep their
 * defaults and that malformed blocks throw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "results/FitPages.h"
#include "results/FitState.h"
#include "services/ProjectFile.h"
#include "services/Tags.h"
#include "tests/results/ResultsTestSupport.h"

namespace {

std::string Le32(std::int32_t value)
{
    // The value is cast to unsigned first, so shifting a negative value is well defined; Le32(-8)
    // gives F8 FF FF FF.
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> shift) & 0xFF));
    return bytes;
}

std::string Entry(std::int32_t id, const std::string& value)
{
    // Gives 8 header bytes plus the value, so Entry(115, Le32(1)) is 12 bytes long.
    return Le32(id) + Le32(static_cast<std::int32_t>(value.size())) + value;
}

std::string Doubles(const std::vector<double>& values)
{
    // Each double takes 8 bytes in host byte order; this matches the reader only where that order
    // is the one the file format uses.
    std::string bytes(values.size() * 8, '\0');
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// A counted block of the given entries.
std::string Block(const std::vector<std::string>& entries)
{
    // The count word comes first, as WriteFitTags's count does when a test puts
    // Le32(tags.GetCount()) before the tag data.
    std::string block = Le32(static_cast<std::int32_t>(entries.size()));
    for (const std::string& e : entries)
        block += e;
    return block;
}

std::string SampleEntries(int type, const std::vector<double>& values)
{
    // A minimal sample: an entry for the data type, then an entry for the values.
    return Entry(115, Le32(type)) + Entry(101, Doubles(values));
}

// Reads a block the way the item does; unknown ids are skipped by their length word.
void Read(TFitState& state, const std::string& block, int version = 5)
{
    int position = 0;
    // The version is passed through, so one block can be read under the rules of different file
    // versions.
    state.ReadTagList(block, position, version,
                      [](std::int32_t, std::string_view buffer, int& at) { SkipTagValue(buffer, at); });
    // A correct read must stop exactly at the block's end; a skip that stops short or runs past
    // would fail here.
    EXPECT_EQ(position, static_cast<int>(block.size()));
}

// Each distribution's name and, where it holds no fit, the reason, in name order.
std::vector<std::string> Reasons(const TFitState& state)
{
    std::vector<std::string> reasons;
    // A distribution that did not fit is listed with its no-fit text, so a lost reason shows up as
    // a changed string.
    for (const TDist* dist : state.Dists)
        reasons.push_back(dist->GetFormName() + ": " + (dist->Distribution().FitOk ? "fitted" : dist->GetNoFitText()));
    // Sorting makes the comparison independent of the list order in the saved and the loaded
    // states.
    std::sort(reasons.begin(), reasons.end());
    return reasons;
}

std::string Pages(const TFitState& state)
{
    std::string summary, goodness;
    BuildSummaryHtml(state, summary, false);
    BuildGoodnessHtml(state, goodness, false);
    // Comparing the joined HTML of both pages checks every number the user would see.
    return summary + goodness;
}

}  // namespace

// A fit read from a file writes the texts of the fit itself: the locations of forty values near
// 12345.6 keep the digits that hold their log-likelihood (Normal(0.01199; 12346.0) without them).
TEST(FitTags, SavedFitKeepsTheDigitsOfItsTexts)
{
    std::vector<double> values;
    // Because 7 and 40 share no factor, k*7%40 takes each of 0..39 once, so this gives 40 distinct
    // values evenly spaced within ±0.02 of 12345.6037, in scrambled order.
    for (int k = 0; k < 40; ++k)
        values.push_back(12345.6037 + 0.04 * ((k * 7 % 40) / 39.0 - 0.5));
    TFitState saved;
    saved.SetData(MakeSample(dtContinuous, values));
    saved.CreateFitDistributions({"Normal", "Gamma"}, {});
    saved.FitAllDistributions(nullptr, nullptr);
    saved.SetGoodnessOptions({});
    saved.ComputeGoodnessOfFit();
    const auto normal = std::find_if(saved.Dists.begin(), saved.Dists.end(),
                                     [](TDist* d) { return d->GetName() == "Normal"; });
    ASSERT_NE(normal, saved.Dists.end());
    ASSERT_TRUE((*normal)->Fitted());
    // rfind(prefix, 0) == 0 is a prefix test: it checks the fitted location and the leading digits
    // of the scale before the save.
    ASSERT_EQ((*normal)->GetDistText().rfind("Normal(0.01199; 12345.60", 0), 0u) << (*normal)->GetDistText();

    TTags tags;
    WriteFitTags(saved, tags);
    TFitState loaded;
    // The count word plus the tag data forms the block that ReadTagList expects.
    Read(loaded, Le32(tags.GetCount()) + tags.GetData());
    loaded.FinishLoading({});
    ASSERT_EQ(loaded.Dists.Size(), saved.Dists.Size());
    for (std::size_t i = 0; i < saved.Dists.Size(); ++i)
        EXPECT_EQ(loaded.Dists[i]->GetDistText(), saved.Dists[i]->GetDistText());
    EXPECT_EQ(Pages(loaded), Pages(saved));
}

TEST(FitTags, SavedFitReadsBackWithoutRefittingAndShowsTheSamePages)
{
    TFitState saved;
    saved.SetData(MakeSample());
    saved.CreateFitDistributions({"Normal", "Gamma", "Uniform"}, {});
    saved.FitAllDistributions(nullptr, nullptr);
    // A hand-edited parameter proves that loading does not fit again.
    double params[] = {5.5, 2.25};
    // This changes the parameters after the fit; if loading refit, the 5.5 and 2.25 checked below
    // would be replaced.
    ASSERT_TRUE(saved.Dists[0]->SetParams(params));
    saved.SetGoodnessOptions({});
    saved.Graph.Type = gtCDF;
    // The copy is edited and then set back as a whole, so the unchanged fields keep their values.
    TGraphStyle style = saved.GraphStyle();
    style.BinsAuto = false;
    style.BinCount = 12;
    style.GraphTitle[gtQQ] = "Quantiles of <mine>";
    style.SampleTitle = "";
    style.SampleColor = 0x123456;
    // A legend font with non-default name, size, colour and style flags, so that each font field
    // must survive the round trip.
    style.Fonts[cfLegend] = {"Courier", 11, 255, {true, true, false, false}};
    saved.SetGraphStyle(style);
    saved.Window.ActivePage = 2;
    saved.ComputeGoodnessOfFit();

    TTags tags;
    WriteFitTags(saved, tags);
    const std::string block = Le32(tags.GetCount()) + tags.GetData();

    TFitState loaded;
    Read(loaded, block);
    loaded.FinishLoading({});
    ASSERT_EQ(loaded.Dists.Size(), saved.Dists.Size());
    const auto edited = std::find_if(loaded.Dists.begin(), loaded.Dists.end(),
                                     [](TDist* d) { return d->GetName() == "Normal"; });
    ASSERT_NE(edited, loaded.Dists.end());
    EXPECT_EQ((*edited)->GetParam(0), 5.5);
    EXPECT_EQ((*edited)->GetParam(1), 2.25);
    EXPECT_EQ(Pages(loaded), Pages(saved));
    EXPECT_EQ(loaded.Graph.Type, gtCDF);
    const TGraphStyle& read = loaded.GraphStyle();
    EXPECT_FALSE(read.BinsAuto);
    EXPECT_EQ(read.BinCount, 12);
    EXPECT_EQ(read.GraphTitle[gtQQ], "Quantiles of <mine>");
    // A title the test never set reads back as the default marker, not as a text.
    EXPECT_EQ(read.GraphTitle[gtPDF], DefaultTitleMarker);
    EXPECT_EQ(read.SampleTitle, "");
    EXPECT_EQ(loaded.Window.ActivePage, 2);
    EXPECT_EQ(read.SampleColor, 0x123456);
    // The saved sample colour must also reach the graph series it colours, not just the style
    // record.
    EXPECT_EQ(loaded.Graph.gDensityDisc.SeriesColor, 0x123456);
    EXPECT_EQ(read.Fonts[cfLegend], saved.GraphStyle().Fonts[cfLegend]);
    // The sample values travel with the fit, so the loaded state needs no other data source.
    EXPECT_EQ(loaded.Data->Values, saved.Data->Values);
}

// Each reason a fit failed for reads the same after the project is saved and opened again, the
// fit item going through the project file's image: the bounds that a family's own end, a
// discrete family's fitted ends or a fixed bound gave the reason travel with the fit.
TEST(FitTags, NoFitReasonsReadBackAsTheFitGaveThem)
{
    // NaN in a case's Fixed list marks a parameter left free during the fit.
    const double free = std::numeric_limits<double>::quiet_NaN();
    TBoundOptions fixedLower;
    fixedLower.LowerMode = bmFixed;
    fixedLower.LowerValue = 5.0;
    TBoundOptions fixedUpper;
    fixedUpper.LowerMode = bmEstimate;
    fixedUpper.UpperMode = bmFixed;
    fixedUpper.UpperValue = 10.0;
    // Each case chooses data that breaks one support rule of its family, so the fit fails with the
    // stated reason.
    const struct {
        const char* Family;
        int Type;
        std::vector<double> Values;
        TBoundOptions Bounds;
        // The parameters fixed before the fit, NaN for a free one; empty: all free.
        std::vector<double> Fixed;
        const char* Reason;
    } cases[] = {
        {"Log-Gamma", dtContinuous, {0.12, 0.5, 2.0, 3.0, 7.0}, {}, {}, "No fit  (data min < 1)"},
        {"Nakagami", dtContinuous, {-0.5, 2.0, 3.0, 7.0}, {}, {}, "No fit  (data min < 0)"},
        {"Weibull", dtContinuous, {-0.5, 2.0, 3.0, 7.0}, {}, {}, "No fit  (data min < 0)"},
        {"Gamma", dtContinuous, SampleValues, fixedLower, {}, "No fit  (data min < fixed location)"},
        {"Uniform", dtContinuous, SampleValues, fixedLower, {}, "No fit  (data min < fixed lower bound)"},
        {"Beta", dtContinuous, SampleValues, fixedUpper, {}, "No fit  (data max > fixed upper bound)"},
        {"Logarithmic", dtDiscrete, {0, 1, 1, 2, 5}, {}, {}, "No fit  (data min < 1)"},
        {"Poisson", dtDiscrete, {-1, 0, 1, 1, 2}, {}, {}, "No fit  (data min < 0)"},
        {"Bernoulli", dtDiscrete, {0, 0, 1, 2}, {}, {}, "No fit  (data max > 1)"},
        {"Binomial", dtDiscrete, {1, 2, 7}, {}, {5, free}, "No fit  (data max > 5)"},
        // A population of 99 from the mean 9.5 puts the lower end at 10 + 95 - 99.
        {"Hypergeometric", dtDiscrete, {5, 10, 10, 10, 10, 10, 10, 10, 10, 10}, {}, {10, 95, free},
         "No fit  (data min < 6)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Family);
        TFitState saved;
        saved.SetData(MakeSample(c.Type, c.Values));
        saved.CreateFitDistributions({c.Family}, c.Bounds);
        for (TDist* dist : saved.Dists) {
            std::vector<double> fixed = c.Fixed;
            for (std::size_t i = 0; i < fixed.size(); ++i) {
                // A parameter is fixed only where a number is given; the NaN slots are then set to
                // 0 so SetFixedParams gets a full array.
                dist->Distribution().SetParamFixed(static_cast<int>(i), !std::isnan(fixed[i]));
                fixed[i] = std::isnan(fixed[i]) ? 0.0 : fixed[i];
            }
            if (!fixed.empty()) {
                // A nonzero result would mean the fixed values were refused, and the case would
                // not test the intended reason.
                ASSERT_EQ(dist->Distribution().SetFixedParams(fixed.data()), 0);
            }
        }
        saved.FitAllDistributions(nullptr, nullptr);
        // Precondition: the fit must already have failed with the expected text before saving.
        ASSERT_FALSE(saved.Dists[0]->Fitted());
        ASSERT_EQ(saved.Dists[0]->GetNoFitText(), c.Reason);

        TTags tags;
        WriteFitTags(saved, tags);
        TProjectWriter writer;
        // Unlike Read, this goes through a complete project image, so the fit item's framing
        // inside the project file is tested as well.
        writer.AddItem(ikFit, tags);
        TFitState loaded;
        TProjectVersion version;
        const TProjectReadResult result = ReadProjectImage(
            writer.Image(),
            [&](std::int32_t, std::string_view buffer, int& position) {
                // The fit item is read with the major version taken from the image, as a real
                // project open would do.
                loaded.ReadTagList(buffer, position, version.Major,
                                   [](std::int32_t, std::string_view b, int& at) { SkipTagValue(b, at); });
            },
            version);
        ASSERT_EQ(result, TProjectReadResult::Ok);
        loaded.FinishLoading({});
        // The list is in the window's order, fitted distributions first.
        EXPECT_EQ(Reasons(loaded), Reasons(saved));
    }
}

TEST(FitTags, WeightedSampleWritesWeightsOfTheValuesLength)
{
    TFitState saved;
    auto data = std::make_unique<TData>();
    const std::vector<double> values = {1, 2, 3, 4, 5};
    const std::vector<double> weights = {1, 2, 3, 2, 1};
    // SetData returns sdAccepted only for a valid sample; SortAndGroup prepares the data before
    // the state takes it over.
    ASSERT_EQ(data->SetData(dtContinuous, wtWeighted, 5, values.data(), weights.data()), sdAccepted);
    data->SortAndGroup();
    saved.SetData(std::move(data));
    TTags tags;
    WriteFitTags(saved, tags);
    const std::string& bytes = tags.GetData();
    // 115 first, then 101 and 114 of 40 bytes each.
    EXPECT_EQ(bytes.substr(0, 12), Le32(115) + Le32(4) + Le32(1));
    EXPECT_EQ(bytes.substr(12, 8), Le32(101) + Le32(40));
    // The values entry is 8 header bytes plus 5 × 8 = 40, so it runs from offset 12 to 60, where
    // the weights entry starts.
    EXPECT_EQ(bytes.substr(60, 8), Le32(114) + Le32(40));
    TFitState loaded;
    Read(loaded, Le32(tags.GetCount()) + bytes);
    EXPECT_EQ(loaded.Data->Weighting, wtWeighted);
    // The weights must come back in full, one per value.
    EXPECT_EQ(loaded.Data->Weights, saved.Data->Weights);
}

TEST(FitTags, SettingsOutsideTheirRangesKeepTheDefaults)
{
    const std::vector<double> counts = {0, 1, 2, 3, 5};
    struct Case {
        const char* what;
        std::vector<std::string> extra;
        int version;
        std::function<void(const TFitState&)> check;
    };
    // Each case adds one out-of-range or version-dependent entry to a valid discrete sample; the
    // check lambda states which default must remain.
    const Case cases[] = {
        {"hazard graph of a discrete sample", {Entry(106, Le32(3))}, 5,
         [](const TFitState& s) { EXPECT_EQ(s.Graph.Type, gtPDF); }},
        {"graph type out of range", {Entry(106, Le32(42))}, 5, [](const TFitState& s) { EXPECT_EQ(s.Graph.Type, gtPDF); }},
        {"title index 9", {Entry(118, Le32(9) + std::string("x\0", 2))}, 5,
         [](const TFitState& s) {
             for (const std::string& t : s.GraphStyle().GraphTitle)
                 EXPECT_EQ(t, DefaultTitleMarker);
         }},
        {"page of a version 1 file", {Entry(104, Le32(2))}, 1, [](const TFitState& s) { EXPECT_EQ(s.Window.ActivePage, 0); }},
        {"page of a version 2 file", {Entry(104, Le32(2))}, 2, [](const TFitState& s) { EXPECT_EQ(s.Window.ActivePage, 2); }},
        {"lowest page index of a version 1 file", {Entry(104, Le32(std::numeric_limits<std::int32_t>::min()))}, 1,
         [](const TFitState& s) { EXPECT_EQ(s.Window.ActivePage, TFitState().Window.ActivePage); }},
        {"line width 9", {Entry(121, Le32(9))}, 5, [](const TFitState& s) { EXPECT_EQ(s.GraphStyle().Series.LineWidth, 2); }},
        {"point style 3", {Entry(123, Le32(3))}, 5, [](const TFitState& s) { EXPECT_EQ(s.GraphStyle().Series.PointStyle, psCircle); }},
        {"bin count 0", {Entry(108, Le32(0))}, 5, [](const TFitState& s) { EXPECT_EQ(s.GraphStyle().BinCount, 10); }},
        {"unknown tag", {Entry(999, "abc")}, 5, [](const TFitState& s) { EXPECT_EQ(s.Data->Values.size(), 5u); }},
    };
    for (const Case& c : cases) {
        TFitState state;
        // A discrete sample of five counts, so the unknown-tag case can confirm that the values
        // were read even though the skipped entry comes after them.
        std::vector<std::string> entries{Entry(115, Le32(dtDiscrete)), Entry(101, Doubles(counts))};
        entries.insert(entries.end(), c.extra.begin(), c.extra.end());
        SCOPED_TRACE(c.what);
        // The same page entry is ignored under version 1 and kept under version 2, so the version
        // decides what is accepted.
        Read(state, Block(entries), c.version);
        c.check(state);
    }
}

TEST(FitTags, MalformedBlocksAndInvalidSamplesAreRefused)
{
    // A valid three-value sample; several cases add a bad entry after it, so the failure comes
    // from that entry and not from the sample.
    const std::string sample = SampleEntries(dtContinuous, {1, 2, 3});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In "values past the end" the entry declares 800 bytes but only 16 follow; in "values of a
    // broken length" 12 bytes are not a whole number of doubles; in "count beyond the entries" the
    // count is 3 but only two entries follow.
    const struct {
        const char* what;
        std::string block;
    } cases[] = {
        {"catalogue id 0", Le32(3) + sample + Le32(103) + Le32(0) + Le32(0)},
        {"catalogue id 58", Le32(3) + sample + Le32(103) + Le32(58) + Le32(0)},
        {"values past the end", Le32(2) + Entry(115, Le32(1)) + Le32(101) + Le32(800) + Doubles({1, 2})},
        {"values of a broken length", Le32(2) + Entry(115, Le32(1)) + Entry(101, std::string(12, '\0'))},
        {"negative length", Le32(2) + Entry(115, Le32(1)) + Le32(101) + Le32(-8)},
        {"count beyond the entries", Le32(3) + sample},
        {"no sample", Block({Entry(106, Le32(0))})},
        {"unknown data type", Block({Entry(115, Le32(3)), Entry(101, Doubles({1, 2}))})},
        {"constant sample", Block({Entry(115, Le32(1)), Entry(101, Doubles({4, 4, 4}))})},
        {"value not a number", Block({Entry(115, Le32(1)), Entry(101, Doubles({1, nan, 3}))})},
        {"fractional counts", Block({Entry(115, Le32(2)), Entry(101, Doubles({1.5, 2}))})},
        {"weights of another length",
         Block({Entry(115, Le32(1)), Entry(101, Doubles({1, 2})), Entry(114, Doubles({1}))})},
        {"title without its end", Block({Entry(115, Le32(1)), Entry(101, Doubles({1, 2})), Entry(116, "ab")})},
        {"int entry of 2 bytes", Block({Entry(115, std::string(2, '\1'))})},
    };
    for (const auto& c : cases) {
        TFitState state;
        int position = 0;
        // Each block must throw instead of leaving a partly read state; the message names the
        // failing case.
        EXPECT_ANY_THROW(state.ReadTagList(c.block, position, 5,
                                           [](std::int32_t, std::string_view b, int& at) { SkipTagValue(b, at); }))
            << c.what;
    }
}
