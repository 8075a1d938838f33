/*
 * Holds the graph options apart from their dialog and moves them between the defaults, the
 * settings store and a fit. Titles sit in Style as shown, with the current language's default
 * text. The getters hand titles out with that text replaced by DefaultTitleMarker, and the setters
 * turn the marker back, so stored and fit titles follow the language. Every load path goes through
 * the setters, which hold each value to its list or range.
 */
#include "results/GraphOptions.h"

#include <algorithm>

#include "fitting/GraphTexts.h"
#include "results/FitPages.h"
#include "services/Colors.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"

// Each code is the suffix of one graph type's settings keys, as in graphTitle_pdf, so the order
// must follow TGraphType.
const std::array<const char*, GraphTypeCount> GraphTypeCodes{"pdf", "cdf", "surv", "haz", "chaz", "pp", "qq", "dif"};

namespace {

const char* const FontKeys[4] = {"graphTitleFont", "axisTitlesFont", "axisNumbersFont", "graphLegendFont"};

// Only an exact marker becomes the default text; any other title stays as given.
std::string FromMarker(const std::string& title, const std::string& fallback)
{
    return title == DefaultTitleMarker ? fallback : title;
}

// A title equal to the default text becomes the marker, so a typed title that happens to match the
// default is also handed out as the marker.
std::string ToMarker(const std::string& title, const std::string& fallback)
{
    return title == fallback ? DefaultTitleMarker : title;
}

}  // namespace

const std::array<int, 16>& PointStyleValues()
{
    // Built once: entry 0 is 0, then sizes 1 to 5 of circle, diamond and rectangle in turn, so
    // entry 6 is diamond size 1 and entry 15 is rectangle size 5.
    static const std::array<int, 16> values = [] {
        std::array<int, 16> v{};
        v[0] = 0;
        int i = 1;
        for (const int style : {psCircle, psDiamond, psRectangle})
            for (int size = 1; size <= 5; ++size)
                v[i++] = PackPointStyle(size, style);
        return v;
    }();
    return values;
}

TGraphDefaults CurrentGraphDefaults()
{
    return {GraphTypeNames, AxisTitlesX, AxisTitlesY};
}

TGraphOptionsModel::TGraphOptionsModel()
{
    SetDefaults();
}

void TGraphOptionsModel::SetDefaults()
{
    GraphType = 0;
    Style = {};
    Style.HistTitle = FitPageTexts.Histogram;
    Style.SampleTitle = FitPageTexts.Sample;
    Style.GraphTitle = GraphTypeNames;
    Style.XAxisTitle = AxisTitlesX;
    Style.YAxisTitle = AxisTitlesY;
    Style.HistColor = DefaultHistColor;
    Style.SampleLineWidth = 2;
    Style.SampleColor = DefaultSampleColor;
    // Four fonts in the order of FontKeys; their colour is the window-text system colour rather
    // than a fixed RGB value.
    Style.Fonts = {TFontSpec{"Arial", 10, clWindowText, {}}, TFontSpec{"Arial", 10, clWindowText, {}},
                   TFontSpec{"Arial", 9, clWindowText, {}}, TFontSpec{"Arial", 9, clWindowText, {}}};
}

void TGraphOptionsModel::SetLineQuality(int quality)
{
    const bool listed = std::find(LineQualityValues.begin(), LineQualityValues.end(), quality) != LineQualityValues.end();
    // An unlisted quality falls back to the first entry, so 300 becomes 100.
    Style.Series.LineQuality = listed ? quality : LineQualityValues.front();
}

void TGraphOptionsModel::SetMaxPoints(int points)
{
    const bool listed = std::find(MaxPointsValues.begin(), MaxPointsValues.end(), points) != MaxPointsValues.end();
    // 0 is a listed value here; an unlisted count such as 300 becomes 100.
    Style.Series.MaxPoints = listed ? points : MaxPointsValues.front();
}

void TGraphOptionsModel::SetPointStyle(int size, int style)
{
    const auto& values = PointStyleValues();
    // Size 0 packs to 0, the list's first entry, whatever the style.
    const int packed = size == 0 ? 0 : PackPointStyle(size, style);
    // A packed value not in the list, such as one with size 6, resets to circle size 2 rather than
    // to the list's first entry.
    if (std::find(values.begin(), values.end(), packed) == values.end()) {
        Style.Series.PointSize = 2;
        Style.Series.PointStyle = psCircle;
        return;
    }
    UnpackPointStyle(packed, Style.Series.PointSize, Style.Series.PointStyle);
}

std::string TGraphOptionsModel::GetHistTitle() const { return ToMarker(Style.HistTitle, FitPageTexts.Histogram); }
std::string TGraphOptionsModel::GetSampleTitle() const { return ToMarker(Style.SampleTitle, FitPageTexts.Sample); }
void TGraphOptionsModel::SetHistTitle(const std::string& title)
{
    Style.HistTitle = FromMarker(title, FitPageTexts.Histogram);
}
void TGraphOptionsModel::SetSampleTitle(const std::string& title)
{
    Style.SampleTitle = FromMarker(title, FitPageTexts.Sample);
}
// t must lie in 0 to GraphTypeCount - 1; none of these indexed accessors checks it.
std::string TGraphOptionsModel::GetGraphTitle(int t) const { return ToMarker(Style.GraphTitle[t], GraphTypeNames[t]); }
std::string TGraphOptionsModel::GetXAxisTitle(int t) const { return ToMarker(Style.XAxisTitle[t], AxisTitlesX[t]); }
std::string TGraphOptionsModel::GetYAxisTitle(int t) const { return ToMarker(Style.YAxisTitle[t], AxisTitlesY[t]); }
void TGraphOptionsModel::SetGraphTitle(int t, const std::string& s)
{
    Style.GraphTitle[t] = FromMarker(s, GraphTypeNames[t]);
}
void TGraphOptionsModel::SetXAxisTitle(int t, const std::string& s)
{
    Style.XAxisTitle[t] = FromMarker(s, AxisTitlesX[t]);
}
void TGraphOptionsModel::SetYAxisTitle(int t, const std::string& s)
{
    Style.YAxisTitle[t] = FromMarker(s, AxisTitlesY[t]);
}

void TGraphOptionsModel::LoadSettings()
{
    // Defaults come first, so every value the store lacks keeps its default.
    SetDefaults();
    const std::string& key = KeyGraphOptions;
    // The options in this lambda are read in a fixed order, and the first missing one ends it. If
    // lineWidth is missing, the bins and display flags are applied, but line width and everything
    // after it keep their defaults.
    const auto readUnit = [&] {
        int v = 0;
        bool b = false;
        if (!RegReadBool(key, "nbinsAuto", b))
            return;
        Style.BinsAuto = b;
        if (!RegReadInteger(key, "nbins", v))
            return;
        SetBinCount(v);
        // Each pair points at the Style flag its key fills; a missing flag returns from the whole
        // lambda, not just from the loop.
        for (auto [name, flag] : {std::pair{"displayLegend", &Style.LegendVisible}, std::pair{"displayTitle", &Style.TitleVisible},
                                  std::pair{"displayXAxis", &Style.XAxisVisible},
                                  std::pair{"displayYAxis", &Style.YAxisVisible}}) {
            if (!RegReadBool(key, name, b))
                return;
            *flag = b;
        }
        if (!RegReadInteger(key, "lineWidth", v))
            return;
        SetLineWidth(v);
        if (!RegReadInteger(key, "lineQuality", v))
            return;
        SetLineQuality(v);
        int style = 0;
        // Both values must be present; pointSize is passed as the size and pointStyle as the
        // style.
        if (!RegReadInteger(key, "pointStyle", style) || !RegReadInteger(key, "pointSize", v))
            return;
        SetPointStyle(v, style);
        if (!RegReadInteger(key, "maxPoints", v))
            return;
        SetMaxPoints(v);
        if (!RegReadInteger(key, "histogramBorderWidth", v))
            return;
        SetHistBorderWidth(v);
        if (!RegReadInteger(key, "histogramColor", v))
            return;
        Style.HistColor = v;
        if (!RegReadInteger(key, "sampleLineWidth", v))
            return;
        SetSampleLineWidth(v);
        if (!RegReadInteger(key, "sampleColor", v))
            return;
        Style.SampleColor = v;
    };
    readUnit();
    // Titles are read outside the lambda, each on its own, so a missing title leaves only itself
    // at its default.
    std::string text;
    if (RegReadString(key, "histogramTitle", text))
        SetHistTitle(text);
    if (RegReadString(key, "sampleTitle", text))
        SetSampleTitle(text);
    for (int t = 0; t < GraphTypeCount; ++t) {
        const std::string code = std::string("_") + GraphTypeCodes[t];
        if (RegReadString(key, "graphTitle" + code, text))
            SetGraphTitle(t, text);
        if (RegReadString(key, "xAxisTitle" + code, text))
            SetXAxisTitle(t, text);
        if (RegReadString(key, "yAxisTitle" + code, text))
            SetYAxisTitle(t, text);
    }
    for (int i = 0; i < 4; ++i) {
        TFontSpec font = Style.Fonts[i];
        // The font is read into a copy, so a failed read or a size outside 1 to 100 leaves the
        // default font in place.
        if (RegReadFont(key + "\\" + FontKeys[i], font) && font.Size >= 1 && font.Size <= 100)
            Style.Fonts[i] = font;
    }
}

void TGraphOptionsModel::SaveSettings() const
{
    const std::string& key = KeyGraphOptions;
    const auto writeUnit = [&] {
        const TSeriesStyle& series = Style.Series;
        // The || chain stops at the first failed write, leaving the later keys and all graph
        // titles unwritten. Titles go through the getters, so a default title is stored as the
        // marker and reads back as the default of the language current at load time.
        if (!RegWriteInteger(key, "nbins", Style.BinCount) || !RegWriteBool(key, "nbinsAuto", Style.BinsAuto) ||
            !RegWriteBool(key, "displayLegend", Style.LegendVisible) ||
            !RegWriteBool(key, "displayTitle", Style.TitleVisible) ||
            !RegWriteBool(key, "displayXAxis", Style.XAxisVisible) ||
            !RegWriteBool(key, "displayYAxis", Style.YAxisVisible) ||
            !RegWriteString(key, "histogramTitle", GetHistTitle()) ||
            !RegWriteString(key, "sampleTitle", GetSampleTitle()) ||
            !RegWriteInteger(key, "lineWidth", series.LineWidth) ||
            !RegWriteInteger(key, "lineQuality", series.LineQuality) ||
            !RegWriteInteger(key, "pointSize", series.PointSize) ||
            !RegWriteInteger(key, "pointStyle", series.PointStyle) ||
            !RegWriteInteger(key, "maxPoints", series.MaxPoints) ||
            !RegWriteInteger(key, "histogramBorderWidth", Style.HistBorderWidth) ||
            !RegWriteInteger(key, "histogramColor", Style.HistColor) ||
            !RegWriteInteger(key, "sampleLineWidth", Style.SampleLineWidth) ||
            !RegWriteInteger(key, "sampleColor", Style.SampleColor))
            return;
        for (int t = 0; t < GraphTypeCount; ++t) {
            const std::string code = std::string("_") + GraphTypeCodes[t];
            if (!RegWriteString(key, "graphTitle" + code, GetGraphTitle(t)) ||
                !RegWriteString(key, "xAxisTitle" + code, GetXAxisTitle(t)) ||
                !RegWriteString(key, "yAxisTitle" + code, GetYAxisTitle(t)))
                return;
        }
    };
    writeUnit();
    // Fonts are written whatever the unit's outcome, and their results are ignored.
    for (int i = 0; i < 4; ++i)
        RegWriteFont(key + "\\" + FontKeys[i], Style.Fonts[i]);
}

void TGraphOptionsModel::LoadFromFit(const TFitState& fit)
{
    const TGraphStyle& style = fit.GraphStyle();
    // Bin settings are taken only from continuous data; otherwise the current ones stay.
    if (fit.GetDataType() == dtContinuous) {
        Style.BinsAuto = style.BinsAuto;
        SetBinCount(style.BinCount);
    }
    SetHistTitle(style.HistTitle);
    Style.HistColor = style.HistColor;
    SetHistBorderWidth(style.HistBorderWidth);
    SetSampleTitle(style.SampleTitle);
    Style.SampleColor = style.SampleColor;
    SetSampleLineWidth(style.SampleLineWidth);
    for (int t = 0; t < GraphTypeCount; ++t)
        if (fit.GraphTypeAvailable(t)) {
            SetGraphTitle(t, style.GraphTitle[t]);
            SetXAxisTitle(t, style.XAxisTitle[t]);
            SetYAxisTitle(t, style.YAxisTitle[t]);
        }
    // A graph type the fit does not offer falls back to type 0.
    GraphType = fit.GraphTypeAvailable(fit.Graph.Type) ? fit.Graph.Type : 0;
    SetLineWidth(style.Series.LineWidth);
    SetLineQuality(style.Series.LineQuality);
    SetPointStyle(style.Series.PointSize, style.Series.PointStyle);
    SetMaxPoints(style.Series.MaxPoints);
    Style.TitleVisible = style.TitleVisible;
    Style.XAxisVisible = style.XAxisVisible;
    Style.YAxisVisible = style.YAxisVisible;
    Style.LegendVisible = style.LegendVisible;
    Style.Fonts = style.Fonts;
}

TGraphStyle TGraphOptionsModel::FitStyle() const
{
    // Copying Style and then rewriting the titles through the getters gives the fit the marker
    // wherever a title is the default text.
    TGraphStyle style = Style;
    style.HistTitle = GetHistTitle();
    style.SampleTitle = GetSampleTitle();
    for (int t = 0; t < GraphTypeCount; ++t) {
        style.GraphTitle[t] = GetGraphTitle(t);
        style.XAxisTitle[t] = GetXAxisTitle(t);
        style.YAxisTitle[t] = GetYAxisTitle(t);
    }
    return style;
}

void TGraphOptionsModel::ApplyToFit(TFitState& fit) const
{
    fit.SetGraphStyle(FitStyle());
}
