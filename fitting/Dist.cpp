/*
 * Wraps a distribution proxy with chart series, colour, title, fit statistics and a tagged save
 * format. Init creates one series per graph type before hiding and styling them. Fit, SetParams,
 * SetDefaults and CopyParams all end in AfterParamsChange, which clears the distribution's CDF
 * cache and rebuilds the series titles that show the parameter values. WriteTags writes one nested
 * block. ReadTags hands each entry through ReadTagCallback to ReadTag, which tries the parameter
 * tags first, then the distribution's own tags, then TDist's fields. The free functions copy
 * parameter values and read and write the parameter entries.
 */
#include "fitting/Dist.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "distributions/Str.h"
#include "distributions/TagCursor.h"

namespace {

// The length word at position and the entry it heads, checked against the end of buffer.
std::string_view EntryAt(std::string_view buffer, int position)
{
    TTagCursor cursor(buffer, position);
    // The entry spans the length word and the payload it counts, so size is measured from where
    // the cursor ends up.
    cursor.Skip(cursor.ReadLength());
    const int size = cursor.GetPosition() - position;
    return buffer.substr(static_cast<std::size_t>(position), static_cast<std::size_t>(size));
}

void ReadTagCallback(void* user, std::int32_t tag, std::string_view buffer, int& position)
{
    // Bridges ReadTagList's plain function pointer to the member function. user is the TDist
    // passed in ReadTags.
    static_cast<TDist*>(user)->ReadTag(tag, buffer, position);
}

}  // namespace

TDist::TDist(int id) : TDistProxy(id)
{
    Init();
}

TDist::TDist(std::string_view displayName) : TDistProxy(displayName)
{
    Init();
}

TDist::TDist(std::unique_ptr<TDistBase> dist) : TDistProxy(std::move(dist))
{
    Init();
}

TDist::~TDist() = default;

void TDist::Init()
{
    // The series must exist before HideSeries and ResetStyle touch them.
    for (auto& series : Series)
        series = std::make_unique<TLineSeries>();
    ClipEnds.fill(true);
    ResetResults();
    HideSeries();
    ResetStyle();
}

void TDist::Fit(TData& sample)
{
    // After fitting, titles and the CDF cache must follow the new parameter values.
    TDistProxy::Fit(sample);
    AfterParamsChange();
}

void TDist::AttachToChart(TChart& chart)
{
    Chart = &chart;
    // Each series joins the chart, which takes it off any chart it was on before.
    for (auto& series : Series)
        chart.AddSeries(*series);
    UpdateSeriesTitles();
}

void TDist::ResetResults()
{
    Stat.fill(0.0);
    StatValid.fill(false);
    RankByName = 0;
    Rank.fill(0);
    CsDof = 0.0;
    YMin.fill(0.0);
    YMax.fill(0.0);
    HasData.fill(false);
    Distribution().Reset();
}

void TDist::HideSeries()
{
    for (auto& series : Series)
        series->Active = false;
}

void TDist::ShowSeries(TGraphType type)
{
    // at() throws std::out_of_range for a type beyond the series array.
    Series.at(static_cast<std::size_t>(type))->Active = true;
}

bool TDist::IsParamOptional(int i) const
{
    const TDistParams& params = Distribution().Params;
    if (i < 0 || static_cast<std::size_t>(i) >= params.size())
        throw std::out_of_range("no parameter at this index");
    return params[static_cast<std::size_t>(i)].Def->Optional;
}

void TDist::SetDefaults()
{
    Distribution().SetDefaults();
    AfterParamsChange();
}

bool TDist::SetParams(const double* values)
{
    // If the distribution refuses the values, the titles and cache are left unchanged.
    if (!Distribution().SetParams(values))
        return false;
    AfterParamsChange();
    return true;
}

bool TDist::SetParams(double* values)
{
    // ReadValues runs only after the const overload accepted the values.
    if (!SetParams(static_cast<const double*>(values)))
        return false;
    Distribution().Params.ReadValues(values);
    return true;
}

void TDist::ResetStyle()
{
    SetColor(Distribution().Color);
    ApplyLineStyle();
}

void TDist::SetColor(int color)
{
    // An unchanged colour skips the update of every series.
    if (color == Color)
        return;
    Color = color;
    for (auto& series : Series) {
        series->SeriesColor = color;
        series->Pointer.PenColor = color;
    }
}

void TDist::SetTitle(std::string_view title)
{
    Title = title;
    UpdateSeriesTitles();
}

void TDist::UpdateSeriesTitles()
{
    const std::string title = GetDisplayName(ShowParams);
    for (auto& series : Series)
        series->Title = title;
}

std::string TDist::GetDisplayName(bool withParams) const
{
    // Example: with no title, the name Normal and parameter values 0 and 1, this yields "Normal
    // (0; 1)", with two spaces before the parenthesis.
    if (withParams)
        return (Title.empty() ? GetName() : Title) + "  (" + GetParamValuesText("; ") + ")";
    return Title.empty() ? GetFormName() : Title;
}

void TDist::ApplyLineStyle()
{
    for (auto& series : Series)
        series->LinePen.Width = SeriesStyle.LineWidth;
    const bool continuous = GetDistType() == dtContinuous;
    // PP is styled for every distribution, QQ and Dif only for continuous ones. A point size above
    // 0 shows marks and hides the line, and size 0 shows the line. Mark sizes never go below 1.
    for (const TGraphType type : {gtPP, gtQQ, gtDif}) {
        if (type != gtPP && !continuous)
            continue;
        TLineSeries& series = *Series[type];
        const int size = SeriesStyle.PointSize;
        series.Pointer.Visible = size > 0;
        series.Pointer.Style = SeriesStyle.PointStyle;
        series.Pointer.HorizSize = std::max(1, size);
        series.Pointer.VertSize = std::max(1, size);
        series.LinePen.Visible = size == 0;
    }
}

void TDist::AfterParamsChange()
{
    Distribution().ClearCdfCache();
    UpdateSeriesTitles();
}

void TDist::CopyParams(const TDist& other)
{
    // Parameters of another family are ignored.
    if (other.Id() != Id())
        return;
    CopyParamValues(Distribution().Params, other.Distribution().Params);
    Distribution().ParamsChanged();
    AfterParamsChange();
}

void TDist::WriteTags(TTags& tags) const
{
    const TDistBase& dist = Distribution();
    TTags block;
    block.AddBool(dtagFitOk, dist.FitOk, true);
    block.AddBool(dtagLowerOk, dist.LowerOk, true);
    block.AddBool(dtagUpperOk, dist.UpperOk, true);
    block.AddDouble(dtagLower, dist.Lower, true);
    block.AddDouble(dtagUpper, dist.Upper, true);
    block.AddInt(dtagLowerState, dist.LowerState, true);
    block.AddInt(dtagUpperState, dist.UpperState, true);
    // The violated bound is stored only when it is set.
    if (dist.ViolatedBound)
        block.AddDouble(dtagViolatedBound, *dist.ViolatedBound, true);
    block.AddInt(dtagColor, Color, true);
    block.AddString(dtagTitle, Title, true);
    WriteParamTags(dist.Params, block);
    // The whole block becomes one entry of tags.
    tags.AddTags(block);
}

void TDist::ReadTags(std::string_view buffer, int& position)
{
    ReadTagList(ReadTagCallback, this, buffer, position);
    if (!Fitted())
        return;
    // A block that calls parameters fitted which the family's check refuses holds no fit.
    if (!Distribution().ParamsValid()) {
        Fitted() = false;
        return;
    }
    try {
        Distribution().ParamsChanged();
    } catch (...) {
        // The values read stand; what follows from them is recomputed when they next change.
    }
}

// Each entry is read from a view that ends with it, so that no reader passes its length, and
// the position then moves by the stored length whatever the reader took.
void TDist::ReadTag(int id, std::string_view buffer, int& position)
{
    const std::string_view entry = EntryAt(buffer, position);
    TDistBase& dist = Distribution();
    int at = 0;
    // Sizes are checked per entry: 1 byte for a flag, 8 for a double, 4 for an int32. Unknown ids
    // fall to the default and are skipped.
    if (!ReadParamTag(dist.Params, id, entry, at) && !dist.ReadTag(id, entry, at)) {
        TTagCursor value(entry);
        switch (id) {
        case dtagFitOk:
            value.ReadExactLength(1);
            dist.FitOk = value.ReadBool();
            break;
        case dtagLowerOk:
            value.ReadExactLength(1);
            dist.LowerOk = value.ReadBool();
            break;
        case dtagUpperOk:
            value.ReadExactLength(1);
            dist.UpperOk = value.ReadBool();
            break;
        case dtagLower:
            value.ReadExactLength(8);
            dist.Lower = value.ReadDouble();
            break;
        case dtagUpper:
            value.ReadExactLength(8);
            dist.Upper = value.ReadDouble();
            break;
        case dtagViolatedBound:
            value.ReadExactLength(8);
            dist.ViolatedBound = value.ReadDouble();
            break;
        case dtagLowerState:
        case dtagUpperState:
            value.ReadExactLength(4);
            (id == dtagLowerState ? dist.LowerState : dist.UpperState) = value.ReadInt32();
            break;
        case dtagTitle:
            // at is still 0 here, so the title is read from the start of the entry.
            ReadString(entry, at, Title, true);
            break;
        case dtagColor:
            value.ReadExactLength(4);
            SetColor(value.ReadInt32());
            break;
        default:
            break;
        }
    }
    // Moving by the stored size keeps the following entries aligned even when a reader stopped
    // short.
    position += static_cast<int>(entry.size());
}

void CopyParamValues(TDistParams& dest, const TDistParams& source)
{
    // Only as many values as both lists have are copied.
    const std::size_t count = std::min(dest.size(), source.size());
    for (std::size_t i = 0; i < count; ++i) {
        const double value = *source[i].Value;
        switch (dest[i].Def->ValueType) {
        case pvReal: *dest[i].Value = value; break;
        // Integer parameters are floored: 2.7 becomes 2 and -2.5 becomes -3. Any other value type
        // is set to 0.
        case pvInteger: *dest[i].Value = std::floor(value); break;
        default: *dest[i].Value = 0.0; break;
        }
    }
}

void WriteParamTags(const TDistParams& params, TTags& tags)
{
    for (const TDistParam& param : params) {
        const int saveTag = param.Def->SaveTag;
        // Parameters without a positive save tag are not saved.
        if (saveTag <= 0)
            continue;
        tags.AddDouble(saveTag, *param.Value, true);
        if (param.Fixed) {
            // The fixed mark is its own entry: length 8, then the parameter's save tag and the
            // value 1.
            tags.BeginTag(dtagFixedParam, true);
            tags.WriteInt(8);
            tags.WriteInt(saveTag);
            tags.WriteInt(1);
        }
    }
}

bool ReadParamTag(TDistParams& params, int id, std::string_view buffer, int& position)
{
    const auto withTag = [&params](std::int32_t tag) {
        return std::find_if(params.begin(), params.end(),
                            [tag](const TDistParam& p) { return tag > 0 && p.Def->SaveTag == tag; });
    };
    if (id == dtagFixedParam) {
        TTagCursor cursor(buffer, position);
        cursor.ReadExactLength(8);
        const auto param = withTag(cursor.ReadInt32());
        cursor.ReadInt32();  // the mark, always 1
        // A fixed mark for an unknown save tag is still consumed but changes nothing.
        if (param != params.end())
            param->Fixed = true;
        position = cursor.GetPosition();
        return true;
    }
    const auto param = withTag(id);
    // Returning false lets the caller try the other readers.
    if (param == params.end())
        return false;
    TTagCursor cursor(buffer, position);
    cursor.ReadExactLength(8);
    *param->Value = cursor.ReadDouble();
    position = cursor.GetPosition();
    return true;
}
