// The saved form of a fitted distribution against blocks written by hand from the format:
// an int32 entry count, then entries of int32 id, int32 length and the value, little-endian.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "fitting/Dist.h"
#include "tests/fitting/FitTestSupport.h"

namespace {

// These are the save tags of the test Weibull's shape and scale. Parameter entries are matched by
// these ids rather than by position, and a dtagFixedParam entry names one of them.
constexpr int ShapeTag = 105;
constexpr int ScaleTag = 104;

std::string Int32Bytes(std::int32_t value)
{
    // Casting to unsigned first keeps the shifts defined for negative inputs such as the -1 count
    // or the -4 length below; -1 comes out as four 0xFF bytes.
    const auto u = static_cast<std::uint32_t>(value);
    return {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF), static_cast<char>((u >> 16) & 0xFF),
            static_cast<char>(u >> 24)};
}

std::string DoubleBytes(double value)
{
    const auto u = std::bit_cast<std::uint64_t>(value);
    // Writes the low word, then the high word, each little-endian. This gives a little-endian
    // double's eight bytes whatever the host's byte order.
    return Int32Bytes(static_cast<std::int32_t>(u & 0xFFFFFFFFu)) + Int32Bytes(static_cast<std::int32_t>(u >> 32));
}

// A block built entry by entry.
class TBlock {
public:
    TBlock& Entry(std::int32_t id, const std::string& value)
    {
        return Raw(id, static_cast<std::int32_t>(value.size()), value);
    }
    // An entry whose length word need not match its value.
    TBlock& Raw(std::int32_t id, std::int32_t length, const std::string& value)
    {
        // The count only reaches the bytes when Bytes is called, so any number of entries can be
        // chained first.
        ++Count;
        Entries += Int32Bytes(id) + Int32Bytes(length) + value;
        return *this;
    }
    TBlock& Bool(std::int32_t id, bool value) { return Entry(id, std::string(1, value ? '\1' : '\0')); }
    TBlock& Int(std::int32_t id, std::int32_t value) { return Entry(id, Int32Bytes(value)); }
    TBlock& Double(std::int32_t id, double value) { return Entry(id, DoubleBytes(value)); }
    // A fixed mark is a parameter's save tag followed by the int32 1, eight bytes in all.
    TBlock& Fixed(std::int32_t saveTag) { return Entry(dtagFixedParam, Int32Bytes(saveTag) + Int32Bytes(1)); }
    // Bytes puts the count word in front of the entries. Entries alone is the form in which an
    // entry sits inside an enclosing block, as the first test compares.
    std::string Bytes() const { return Int32Bytes(Count) + Entries; }

    std::int32_t Count = 0;
    std::string Entries;
};

std::unique_ptr<TDist> NewWeibull()
{
    return std::make_unique<TDist>(std::make_unique<TTestWeibull>());
}

TTestWeibull& Family(TDist& dist)
{
    // This is valid only for the TTestWeibull that NewWeibull installs, since static_cast does not
    // check the type.
    return static_cast<TTestWeibull&>(dist.Distribution());
}

// Reads a whole block and checks that the position ends after it.
void Read(TDist& dist, const std::string& bytes)
{
    int position = 0;
    dist.ReadTags(bytes, position);
    // ReadTags advances position by what it consumed. Equality with the size shows that nothing
    // was left over and nothing was read past the end.
    EXPECT_EQ(position, static_cast<int>(bytes.size()));
}

// The block that a Weibull fitted with a fixed shape and a fixed location writes.
TBlock SavedWeibull()
{
    TBlock block;
    // The entries come in this order: flags, bounds, bound states, colour, the title with its zero
    // byte, then each parameter followed by its fixed mark. Only the shape carries a mark here;
    // the scale has none.
    block.Bool(dtagFitOk, true)
        .Bool(dtagLowerOk, true)
        .Bool(dtagUpperOk, false)
        .Double(dtagLower, 1.5)
        .Double(dtagUpper, 0.0)
        .Int(dtagLowerState, bsFixed)
        .Int(dtagUpperState, bsFree)
        .Int(dtagColor, 0x123456)
        .Entry(dtagTitle, std::string("Lot 7") + '\0')
        .Double(ShapeTag, 2.5)
        .Fixed(ShapeTag)
        .Double(ScaleTag, 1.3);
    return block;
}

}  // namespace

TEST(SavedForm, WritesTheEntriesInTheirOrderAsANestedList)
{
    // The constructor values match SavedWeibull's entries: shape 2.5, scale 1.3 and lower bound
    // 1.5.
    TDist dist(std::make_unique<TTestWeibull>(2.5, 1.3, 1.5));
    dist.Distribution().UpperOk = false;
    dist.Distribution().LowerState = bsFixed;
    dist.Distribution().Params[0].Fixed = true;
    dist.SetColor(0x123456);
    dist.SetTitle("Lot 7");

    TTags tags;
    // With one entry already present, the count stays 1 while the data grows by the whole block,
    // count word included. This shows the distribution is written as a nested block.
    tags.AddInt(1, 42, true);
    dist.WriteTags(tags);
    EXPECT_EQ(tags.GetCount(), 1);
    EXPECT_EQ(tags.GetData(), TBlock().Int(1, 42).Entries + SavedWeibull().Bytes());
}

TEST(SavedForm, ReadingRestoresFlagsBoundsStyleAndParameters)
{
    const auto dist = NewWeibull();
    Read(*dist, SavedWeibull().Bytes());
    const TDistBase& family = dist->Distribution();
    EXPECT_TRUE(family.FitOk);
    EXPECT_TRUE(family.LowerOk);
    EXPECT_FALSE(family.UpperOk);
    EXPECT_EQ(family.Lower, 1.5);
    EXPECT_EQ(family.LowerState, bsFixed);
    EXPECT_EQ(family.UpperState, bsFree);
    EXPECT_EQ(dist->Color, 0x123456);
    // Reading the colour also sets the series colour, checked here on the hazard series.
    EXPECT_EQ(dist->Series[gtHaz]->SeriesColor, 0x123456);
    EXPECT_EQ(dist->Title, "Lot 7");
    EXPECT_EQ(Family(*dist).Shape, 2.5);
    EXPECT_EQ(Family(*dist).Scale, 1.3);
    EXPECT_TRUE(family.Params[0].Fixed);
    EXPECT_FALSE(family.Params[1].Fixed);
    // ParamsChanged runs exactly once, because the block marks the fit as OK.
    EXPECT_EQ(Family(*dist).ParamsChangedCalls, 1);
}

TEST(SavedForm, MatchesParametersByTagAndSkipsWhatItDoesNotKnow)
{
    TBlock block;
    // Scale comes before shape, there is an unknown id 50 with twelve bytes, and there is a mark
    // for an unknown tag. The reader steps over unknown entries by their length word and leaves
    // every parameter unfixed.
    block.Double(ScaleTag, 4.0)
        .Entry(50, std::string(12, '\7'))
        .Fixed(999)  // no parameter has this tag
        .Double(ShapeTag, 3.0)
        .Double(dtagLower, 2.0)
        .Bool(dtagFitOk, false);
    const auto dist = NewWeibull();
    Read(*dist, block.Bytes());
    EXPECT_EQ(Family(*dist).Shape, 3.0);
    EXPECT_EQ(Family(*dist).Scale, 4.0);
    EXPECT_EQ(dist->Distribution().Lower, 2.0);
    EXPECT_FALSE(dist->Distribution().Params[0].Fixed);
    EXPECT_EQ(Family(*dist).ParamsChangedCalls, 0);  // not fitted: nothing recomputed
}

TEST(SavedForm, FittedParametersThatFailTheCheckAreNoFit)
{
    TBlock block = SavedWeibull();
    // A later scale entry overrides 1.3 with 0.0, which the parameter check rejects. The fit reads
    // as failed, while the value stays as read.
    block.Double(ScaleTag, 0.0);
    const auto dist = NewWeibull();
    Read(*dist, block.Bytes());
    EXPECT_FALSE(dist->Distribution().FitOk);
    EXPECT_EQ(Family(*dist).Scale, 0.0);
    EXPECT_EQ(Family(*dist).ParamsChangedCalls, 0);
}

TEST(SavedForm, EveryCutThroughABlockFailsTheRead)
{
    const std::string bytes = SavedWeibull().Bytes();
    // Every prefix, from empty up to one byte short, must throw and leave position at 0, so a
    // failed read never reports progress.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const auto dist = NewWeibull();
        int position = 0;
        EXPECT_THROW(dist->ReadTags(std::string_view(bytes).substr(0, size), position), std::out_of_range) << size;
        EXPECT_EQ(position, 0);
    }
}

TEST(SavedForm, LengthsThatDoNotFitTheirEntriesFailTheRead)
{
    const std::string title = std::string("Lot") + '\0';
    struct TCase {
        const char* What;
        TBlock Block;
    };
    // In each case the length or count word disagrees with what the id needs or what the block
    // holds: a double needs eight bytes, a flag one, a fixed mark eight. The title gets length 3
    // with no zero byte inside it, and the last two cases have count words the entries cannot
    // supply.
    const TCase cases[] = {
        {"length beyond the block", TBlock().Raw(50, 100, "abcd")},
        {"negative length", TBlock().Raw(50, -4, "abcd")},
        {"short double", TBlock().Raw(dtagLower, 4, Int32Bytes(0))},
        {"long flag", TBlock().Raw(dtagFitOk, 4, Int32Bytes(1))},
        {"short parameter", TBlock().Raw(ShapeTag, 4, Int32Bytes(0))},
        {"short fixed mark", TBlock().Raw(dtagFixedParam, 4, Int32Bytes(ShapeTag))},
        {"title running into the next entry", TBlock().Raw(dtagTitle, 3, "Lot").Entry(50, title)},
        {"negative count", TBlock{-1, ""}},
        {"count beyond the entries", TBlock{0x7FFFFFFF, TBlock().Bool(dtagFitOk, true).Entries}},
    };
    for (const TCase& c : cases) {
        const auto dist = NewWeibull();
        int position = 0;
        EXPECT_THROW(dist->ReadTags(c.Block.Bytes(), position), std::out_of_range) << c.What;
    }
}

// A log-gamma fit that failed below the family's own end 1, as a block from a file saved before
// the end travelled with the fit, and as one that carries it in entry 11.
TEST(SavedForm, TheViolatedBoundIsReadWhereTheBlockHasIt)
{
    const TScopedLanguage english("en");
    // This is a failed log-gamma fit with LowerOk false, so the no-fit text names the violated
    // lower end.
    const auto failedLogGamma = [] {
        TBlock block;
        block.Bool(dtagFitOk, false)
            .Bool(dtagLowerOk, false)
            .Bool(dtagUpperOk, true)
            .Double(dtagLower, 0.0)
            .Double(dtagUpper, 0.0)
            .Int(dtagLowerState, bsFree)
            .Int(dtagUpperState, bsFree)
            .Int(dtagColor, 0x123456)
            .Entry(dtagTitle, std::string(1, '\0'));
        return block;
    };
    const struct {
        const char* What;
        TBlock Block;
        const char* Reason;
    } cases[] = {
        {"without the entry", failedLogGamma(), "No fit  (data min < Lower boundary parameter)"},
        {"with the entry", failedLogGamma().Double(11, 1.0), "No fit  (data min < 1)"},
    };
    for (const auto& c : cases) {
        TDist dist(std::string_view("Log-Gamma"));
        Read(dist, c.Block.Bytes());
        // The double space is part of the text GetNoFitText returns. Without entry 11 the bound is
        // named generically; with it, the read value appears.
        EXPECT_EQ(dist.GetNoFitText(), c.Reason) << c.What;
    }
}
