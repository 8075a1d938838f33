// The saved form of a fit item: tags 101..133 written and read back, then the results computed
// from what was read.
#include "results/FitState.h"

#include <cstring>
#include <memory>
#include <stdexcept>

#include "distributions/DistCatalogue.h"
#include "distributions/TagCursor.h"
#include "services/LangDef.h"
#include "services/ProjectFile.h"

namespace {

// Tags of the saved fit.
enum : std::int32_t {
    tagValues = 101,
    tagDist = TagFitDistribution,
    tagPage = 104,
    tagListCollapsed = 105,
    tagGraphType = 106,
    tagBinsAuto = 107,
    tagBinCount = 108,
    tagLegend = 109,
    tagTitle = 110,
    tagBottomAxis = 111,
    tagLeftAxis = 112,
    tagListWidth = 113,
    tagWeights = 114,
    tagDataType = 115,
    tagHistTitle = 116,
    tagSampleTitle = 117,
    tagGraphTitle = 118,
    tagXAxisTitle = 119,
    tagYAxisTitle = 120,
    tagLineWidth = 121,
    tagLineQuality = 122,
    tagPointStyle = 123,
    tagPointSize = 124,
    tagMaxPoints = 125,
    tagHistBorder = 126,
    tagHistColor = 127,
    tagSampleWidth = 128,
    tagSampleColor = 129,
    tagTitleFont = 130,
    tagAxisTitleFont = 131,
    tagAxisLabelFont = 132,
    tagLegendFont = 133,
};

// Largest values that a saved fit may hold; beyond them the file is not one we wrote.
constexpr int MaxBinCount = 200;
// These bounds and the others below do not throw: ReadTag skips a value outside them and keeps the
// field's current one, so a bin count of 0 or 201 leaves Style.BinCount as it was.
constexpr int MinBinCount = 1;
constexpr int MaxLineQuality = 100000;
constexpr int MaxStyleWidth = 5;
constexpr int MaxListWidth = 10000;

// Turns a failed condition into std::runtime_error carrying what; used for faults that make the
// whole fit unreadable, unlike out-of-range style values, which are only skipped.
void Check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(what);
}

// An entry holding one int32.
std::int32_t ReadIntEntry(TTagCursor& c)
{
    c.ReadExactLength(4);
    return c.ReadInt32();
}

// Same shape as ReadIntEntry for a one-byte entry, read as a bool.
bool ReadByteEntry(TTagCursor& c)
{
    c.ReadExactLength(1);
    return c.ReadBool();
}

std::vector<double> ReadDoublesEntry(TTagCursor& c)
{
    // The length must be a whole number of doubles: a 24-byte entry gives 3 values, and a 20-byte
    // one throws TTagBlockError.
    const int length = c.ReadLength();
    if (length % 8 != 0)
        throw TTagBlockError();
    const std::string_view bytes = c.ReadBytes(length);
    std::vector<double> values(static_cast<std::size_t>(length / 8));
    // The copy is skipped for a zero-length entry, where values.data() may be null; the bytes are
    // taken as they lie, in the host's double layout, as AddDoubles wrote them.
    if (!values.empty())
        std::memcpy(values.data(), bytes.data(), bytes.size());
    return values;
}

// A zero-terminated text filling its whole entry.
std::string ReadTextEntry(TTagCursor& c, int length)
{
    // The text ends at the first zero and any bytes after it are dropped: a 6-byte entry "abc",
    // zero, "xx" yields "abc". An entry with no zero at all throws.
    const std::string_view value = c.ReadBytes(length);
    const std::size_t zero = value.find('\0');
    if (zero == std::string_view::npos)
        throw TTagBlockError();
    return TextFromFileBytes(value.substr(0, zero));
}

// Inclusive at both ends.
bool InRange(int value, int lo, int hi)
{
    return value >= lo && value <= hi;
}

void AddDoubles(TTags& tags, std::int32_t id, const std::vector<double>& values)
{
    // Raw bytes, 8 per value; an empty vector gives a zero-length entry, which ReadDoublesEntry
    // reads back as no values.
    tags.Add(id, values.data(), values.size() * sizeof(double), true);
}

}  // namespace

void WriteFitTags(const TFitState& fit, TTags& tags)
{
    // A fit without Data still writes a continuous type and an empty values entry. Weights are
    // written only for a weighted sample, and their presence alone is what makes the reader mark
    // the sample weighted.
    const TData* data = fit.Data.get();
    tags.AddInt(tagDataType, data ? data->DataType : dtContinuous, true);
    AddDoubles(tags, tagValues, data ? data->Values : std::vector<double>{});
    if (data && data->Weighting == wtWeighted)
        AddDoubles(tags, tagWeights, data->Weights);
    for (const TDist* dist : fit.Dists) {
        // Each entry starts with the catalogue id that ReadTag's tagDist case checks and uses to
        // construct the distribution, followed by the distribution's own tags.
        tags.BeginTag(tagDist, true);
        tags.WriteInt(dist->Id());
        dist->WriteTags(tags);
    }
    tags.AddInt(tagPage, fit.Window.ActivePage, true);
    tags.AddBool(tagListCollapsed, fit.Window.ListCollapsed, true);
    tags.AddInt(tagListWidth, fit.Window.ListWidth, true);
    tags.AddInt(tagGraphType, fit.Graph.Type, true);
    const TGraphStyle& style = fit.GraphStyle();
    tags.AddInt(tagBinCount, style.BinCount, true);
    tags.AddBool(tagBinsAuto, style.BinsAuto, true);
    tags.AddBool(tagLegend, style.LegendVisible, true);
    tags.AddBool(tagTitle, style.TitleVisible, true);
    tags.AddBool(tagBottomAxis, style.XAxisVisible, true);
    tags.AddBool(tagLeftAxis, style.YAxisVisible, true);
    tags.AddString(tagHistTitle, style.HistTitle, true);
    tags.AddString(tagSampleTitle, style.SampleTitle, true);
    tags.AddInt(tagLineWidth, style.Series.LineWidth, true);
    tags.AddInt(tagLineQuality, style.Series.LineQuality, true);
    tags.AddInt(tagPointStyle, style.Series.PointStyle, true);
    tags.AddInt(tagPointSize, style.Series.PointSize, true);
    tags.AddInt(tagMaxPoints, style.Series.MaxPoints, true);
    tags.AddInt(tagHistBorder, style.HistBorderWidth, true);
    tags.AddInt(tagHistColor, style.HistColor, true);
    tags.AddInt(tagSampleWidth, style.SampleLineWidth, true);
    tags.AddInt(tagSampleColor, style.SampleColor, true);
    for (int i = 0; i < GraphTypeCount; ++i) {
        const std::array<const std::string*, 3> titles{&style.GraphTitle[i], &style.XAxisTitle[i],
                                                       &style.YAxisTitle[i]};
        for (int j = 0; j < 3; ++j) {
            const std::string& text = *titles[j];
            // Taken from c_str(), so the text stops at any embedded zero and the length written
            // matches the bytes written. The length word counts 4 bytes of graph index, the text
            // and its closing zero: "Density" gives 7 + 5 = 12.
            const std::string_view bytes(text.c_str());
            // j picks graph, x-axis or y-axis title, relying on tags 118, 119 and 120 being
            // consecutive in that order.
            tags.BeginTag(tagGraphTitle + j, true);
            tags.WriteInt(static_cast<std::int32_t>(bytes.size() + 5));
            tags.WriteInt(i);
            tags.Write(bytes.data(), bytes.size());
            tags.WriteByte(0);
        }
    }
    // Each font is stored with the current language's charset.
    const int charset = LangDef.GetCharset();
    tags.AddFont(tagTitleFont, style.Fonts[cfTitle], charset, true);
    tags.AddFont(tagAxisTitleFont, style.Fonts[cfAxisTitles], charset, true);
    tags.AddFont(tagAxisLabelFont, style.Fonts[cfAxisLabels], charset, true);
    tags.AddFont(tagLegendFont, style.Fonts[cfLegend], charset, true);
}

void TFitState::ReadTagList(std::string_view buffer, int& position, int fileMajorVersion,
                            const std::function<void(std::int32_t, std::string_view, int&)>& commonTag)
{
    Loaded = {};
    GraphTypeRead = false;
    // Each tag id is read here, and ReadTag works on a copy of the position; the cursor then jumps
    // to wherever ReadTag ended, so every case must consume exactly its own entry.
    TTagCursor cursor(buffer, position);
    const std::int32_t count = cursor.ReadCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t id = cursor.ReadInt32();
        int at = cursor.GetPosition();
        ReadTag(id, buffer, at, fileMajorVersion, commonTag);
        // The style is applied to the graph again after every tag.
        Graph.ShowStyle(Style);
        cursor.MoveTo(at);
    }
    position = cursor.GetPosition();
    // The sample passes the checks of a new one before anything is computed from it.
    Check(Loaded.Present, "fit without a sample");
    auto data = std::make_unique<TData>();
    data->DataType = Loaded.Type;
    data->Weighting = Loaded.Weighted ? wtWeighted : wtPlain;
    data->Count = static_cast<int>(Loaded.Values.size());
    data->Values = std::move(Loaded.Values);
    data->Weights = std::move(Loaded.Weights);
    Check(data->WeightsMatchValues(), "weights do not match values");
    // The sample is validated by loading it into a throwaway TData; anything but sdAccepted throws
    // before Data is replaced.
    TData scratch;
    const int verdict = scratch.SetData(data->DataType, data->Weighting, data->Count, data->Values.data(),
                                        data->Weighting == wtWeighted ? data->Weights.data() : nullptr);
    Check(verdict == sdAccepted, "invalid sample");
    // The stored values are sorted and grouped already; this only restores order in a file
    // edited by hand.
    data->SortAndGroup();
    // Data is replaced only after every check has passed.
    Data = std::move(data);
    Loaded = {};
    // A fit with no graph-type tag, or with a type not available now, falls back to the PDF graph.
    if (!GraphTypeRead || !GraphTypeAvailable(Graph.Type))
        Graph.Type = gtPDF;
}

void TFitState::ReadTag(std::int32_t id, std::string_view buffer, int& position, int fileMajorVersion,
                        const std::function<void(std::int32_t, std::string_view, int&)>& commonTag)
{
    TTagCursor c(buffer, position);
    switch (id) {
    case tagDataType: {
        // Only the continuous and discrete types are known; anything else makes the fit
        // unreadable.
        const std::int32_t type = ReadIntEntry(c);
        Check(type == dtContinuous || type == dtDiscrete, "unknown data type");
        Loaded.Present = true;
        Loaded.Type = type;
        break;
    }
    case tagValues:
        Loaded.Present = true;
        Loaded.Values = ReadDoublesEntry(c);
        break;
    case tagWeights:
        Loaded.Present = true;
        Loaded.Weighted = true;
        Loaded.Weights = ReadDoublesEntry(c);
        break;
    case tagDist: {
        // The id must lie in 1..DistCount before a distribution is built from it.
        const std::int32_t catalogueId = c.ReadInt32();
        Check(catalogueId >= 1 && catalogueId <= DistCount, "unknown distribution");
        auto dist = std::make_unique<TDist>(catalogueId);
        int at = c.GetPosition();
        dist->ReadTags(buffer, at);
        c.MoveTo(at);
        // AddFitted also attaches the distribution to the chart and adds it to each per-test list.
        AddFitted(dist.release());
        break;
    }
    case tagPage: {
        std::int32_t index = ReadIntEntry(c);
        // Version 1 counted the pages from the other end; an index out of range must not
        // reach the arithmetic, where INT_MIN would overflow.
        if (fileMajorVersion <= 1)
            index = InRange(index, 0, 2) ? 2 - index : -1;
        // An index outside 0..2, including the -1 that the version-1 mapping gives, leaves the
        // active page unchanged; in version 1, 0 becomes 2 and 2 becomes 0.
        if (InRange(index, 0, 2))
            Window.ActivePage = index;
        break;
    }
    case tagListCollapsed:
        Window.ListCollapsed = ReadByteEntry(c);
        break;
    case tagGraphType: {
        const std::int32_t type = ReadIntEntry(c);
        // GraphTypeRead makes ReadTagList also test whether the type is available; an out-of-range
        // type becomes gtPDF at once.
        GraphTypeRead = true;
        Graph.Type = InRange(type, 0, GraphTypeCount - 1) ? type : gtPDF;
        break;
    }
    case tagBinsAuto:
        Style.BinsAuto = ReadByteEntry(c);
        break;
    case tagBinCount: {
        const std::int32_t bins = ReadIntEntry(c);
        if (InRange(bins, MinBinCount, MaxBinCount))
            Style.BinCount = bins;
        break;
    }
    case tagLegend:
        Style.LegendVisible = ReadByteEntry(c);
        break;
    case tagTitle:
        Style.TitleVisible = ReadByteEntry(c);
        break;
    case tagBottomAxis:
        Style.XAxisVisible = ReadByteEntry(c);
        break;
    case tagLeftAxis:
        Style.YAxisVisible = ReadByteEntry(c);
        break;
    case tagListWidth: {
        const std::int32_t width = ReadIntEntry(c);
        if (InRange(width, 0, MaxListWidth))
            Window.ListWidth = width;
        break;
    }
    case tagHistTitle:
    case tagSampleTitle: {
        const int length = c.ReadLength();
        (id == tagHistTitle ? Style.HistTitle : Style.SampleTitle) = ReadTextEntry(c, length);
        break;
    }
    case tagGraphTitle:
    case tagXAxisTitle:
    case tagYAxisTitle: {
        const int length = c.ReadLength();
        // At least 4 bytes of graph index and 1 zero byte.
        Check(length >= 5, "title entry too short");
        const std::int32_t index = c.ReadInt32();
        // The text is read even for an out-of-range index so that the cursor passes the entry; it
        // is then dropped.
        std::string text = ReadTextEntry(c, length - 4);
        if (InRange(index, 0, GraphTypeCount - 1)) {
            auto& titles = id == tagGraphTitle    ? Style.GraphTitle
                            : id == tagXAxisTitle ? Style.XAxisTitle
                                                  : Style.YAxisTitle;
            titles[index] = std::move(text);
        }
        break;
    }
    case tagLineWidth: {
        const std::int32_t v = ReadIntEntry(c);
        if (InRange(v, 1, MaxStyleWidth))
            Style.Series.LineWidth = v;
        break;
    }
    case tagLineQuality: {
        const std::int32_t v = ReadIntEntry(c);
        if (InRange(v, 2, MaxLineQuality))
            Style.Series.LineQuality = v;
        break;
    }
    case tagPointStyle: {
        const std::int32_t v = ReadIntEntry(c);
        if (v == psRectangle || v == psCircle || v == psDiamond)
            Style.Series.PointStyle = v;
        break;
    }
    case tagPointSize: {
        const std::int32_t v = ReadIntEntry(c);
        if (InRange(v, 0, MaxStyleWidth))
            Style.Series.PointSize = v;
        break;
    }
    case tagMaxPoints: {
        const std::int32_t v = ReadIntEntry(c);
        // Any non-negative count is kept; there is no upper bound.
        if (v >= 0)
            Style.Series.MaxPoints = v;
        break;
    }
    case tagHistBorder: {
        const std::int32_t v = ReadIntEntry(c);
        if (InRange(v, 0, MaxStyleWidth))
            Style.HistBorderWidth = v;
        break;
    }
    case tagHistColor:
        // Only the low 24 bits are kept: 0x12345678 becomes 0x345678.
        Style.HistColor = ReadIntEntry(c) & 0xFFFFFF;
        break;
    case tagSampleWidth: {
        const std::int32_t v = ReadIntEntry(c);
        if (InRange(v, 1, MaxStyleWidth))
            Style.SampleLineWidth = v;
        break;
    }
    case tagSampleColor:
        Style.SampleColor = ReadIntEntry(c) & 0xFFFFFF;
        break;
    case tagTitleFont:
    case tagAxisTitleFont:
    case tagAxisLabelFont:
    case tagLegendFont: {
        // The record's size is checked before ReadFont, which reads the length word again.
        TTagCursor record = c;
        record.ReadExactLength(TagFontRecordSize);
        // The charset read with the font is discarded.
        std::int32_t charset = 0;
        TFontSpec font;
        int at = c.GetPosition();
        ReadFont(buffer, at, font, charset, true);
        c.MoveTo(at);
        // Only sizes 1 to 99 are taken. The slot is the tag's offset from tagTitleFont, so the
        // four font tags must stay consecutive, 130 to 133.
        if (font.Size > 0 && font.Size < 100)
            Style.Fonts[id - tagTitleFont] = font;
        break;
    }
    default: {
        // Ids not known here go to commonTag, which must move at past its entry.
        int at = c.GetPosition();
        commonTag(id, buffer, at);
        c.MoveTo(at);
        break;
    }
    }
    // The caller resumes at this position.
    position = c.GetPosition();
}

void TFitState::AddFitted(TDist* dist)
{
    // The new distribution goes into Dists and every per-test list, so all of them hold the same
    // set.
    dist->AttachToChart(Graph.Chart);
    Dists.Add(dist);
    for (TPtrVect<TDist>& list : Ranking.SortedByTest)
        list.Add(dist);
}

void TFitState::FinishLoading(const TTestOptions& tests, TProgress* progress, TGoodnessMemo* memo)
{
    // Needs the Data that ReadTagList set: the chi-squared test is enabled only for a plain
    // continuous sample. Statistics are computed before the kept sample and the tests use them.
    SetGoodnessOptions(tests);
    Data->CalcStats();
    // The texts of a fit read from a file describe its sample as those of the fit itself did.
    const std::shared_ptr<const TFittedSample> kept = KeptFittedSample(*Data);
    for (TDist* dist : Dists)
        dist->KeepFittedSample(dist->Fitted() ? kept : nullptr);
    ComputeGoodnessOfFit(progress, memo);
}
