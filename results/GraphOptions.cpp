#include "results/GraphOptions.h"

#include <algorithm>

#include "fitting/GraphTexts.h"
#include "services/Colors.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"

const std::array<const char*, GraphTypeCount> GraphTypeCodes{"pdf", "cdf", "surv", "haz", "chaz", "pp", "qq", "dif"};

namespace {

const char* const FontKeys[4] = {"graphTitleFont", "axisTitlesFont", "axisNumbersFont", "graphLegendFont"};

std::string FromMarker(const std::string& title, const std::string& fallback)
{
    return title == DefaultTitleMarker ? fallback : title;
}

std::string ToMarker(const std::string& title, const std::string& fallback)
{
    return title == fallback ? DefaultTitleMarker : title;
}

}  // namespace

const std::array<int, 16>& PointStyleValues()
{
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
    BinsAuto = true;
    BinCount = 10;
    HistTitle = FitPageTexts.Histogram;
    SampleTitle = FitPageTexts.Sample;
    GraphTitle = GraphTypeNames;
    XAxisTitle = AxisTitlesX;
    YAxisTitle = AxisTitlesY;
    TitleVisible = XAxisVisible = YAxisVisible = LegendVisible = true;
    LineWidth = 2;
    LineQuality = 500;
    PointSize = 2;
    PointStyle = psCircle;
    MaxPoints = 500;
    HistBorderWidth = 1;
    HistColor = DefaultHistColor;
    SampleLineWidth = 2;
    SampleColor = DefaultSampleColor;
    Fonts = {TFontSpec{"Arial", 10, clWindowText, {}}, TFontSpec{"Arial", 10, clWindowText, {}},
             TFontSpec{"Arial", 9, clWindowText, {}}, TFontSpec{"Arial", 9, clWindowText, {}}};
}

void TGraphOptionsModel::SetLineQuality(int quality)
{
    const bool listed = std::find(LineQualityValues.begin(), LineQualityValues.end(), quality) != LineQualityValues.end();
    LineQuality = listed ? quality : LineQualityValues.front();
}

void TGraphOptionsModel::SetMaxPoints(int points)
{
    const bool listed = std::find(MaxPointsValues.begin(), MaxPointsValues.end(), points) != MaxPointsValues.end();
    MaxPoints = listed ? points : MaxPointsValues.front();
}

void TGraphOptionsModel::SetPointStyle(int size, int style)
{
    const auto& values = PointStyleValues();
    const int packed = size == 0 ? 0 : PackPointStyle(size, style);
    if (std::find(values.begin(), values.end(), packed) == values.end()) {
        PointSize = 2;
        PointStyle = psCircle;
        return;
    }
    UnpackPointStyle(packed, PointSize, PointStyle);
}

std::string TGraphOptionsModel::GetHistTitle() const { return ToMarker(HistTitle, FitPageTexts.Histogram); }
std::string TGraphOptionsModel::GetSampleTitle() const { return ToMarker(SampleTitle, FitPageTexts.Sample); }
void TGraphOptionsModel::SetHistTitle(const std::string& title) { HistTitle = FromMarker(title, FitPageTexts.Histogram); }
void TGraphOptionsModel::SetSampleTitle(const std::string& title) { SampleTitle = FromMarker(title, FitPageTexts.Sample); }
std::string TGraphOptionsModel::GetGraphTitle(int t) const { return ToMarker(GraphTitle[t], GraphTypeNames[t]); }
std::string TGraphOptionsModel::GetXAxisTitle(int t) const { return ToMarker(XAxisTitle[t], AxisTitlesX[t]); }
std::string TGraphOptionsModel::GetYAxisTitle(int t) const { return ToMarker(YAxisTitle[t], AxisTitlesY[t]); }
void TGraphOptionsModel::SetGraphTitle(int t, const std::string& s) { GraphTitle[t] = FromMarker(s, GraphTypeNames[t]); }
void TGraphOptionsModel::SetXAxisTitle(int t, const std::string& s) { XAxisTitle[t] = FromMarker(s, AxisTitlesX[t]); }
void TGraphOptionsModel::SetYAxisTitle(int t, const std::string& s) { YAxisTitle[t] = FromMarker(s, AxisTitlesY[t]); }

void TGraphOptionsModel::LoadSettings()
{
    SetDefaults();
    const std::string& key = KeyGraphOptions;
    const auto readUnit = [&] {
        int v = 0;
        bool b = false;
        if (!RegReadBool(key, "nbinsAuto", b))
            return;
        BinsAuto = b;
        if (!RegReadInteger(key, "nbins", v))
            return;
        SetBinCount(v);
        for (auto [name, flag] : {std::pair{"displayLegend", &LegendVisible}, std::pair{"displayTitle", &TitleVisible},
                                  std::pair{"displayXAxis", &XAxisVisible}, std::pair{"displayYAxis", &YAxisVisible}}) {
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
        HistColor = v;
        if (!RegReadInteger(key, "sampleLineWidth", v))
            return;
        SetSampleLineWidth(v);
        if (!RegReadInteger(key, "sampleColor", v))
            return;
        SampleColor = v;
    };
    readUnit();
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
        TFontSpec font = Fonts[i];
        if (RegReadFont(key + "\\" + FontKeys[i], font) && font.Size >= 1 && font.Size <= 100)
            Fonts[i] = font;
    }
}

void TGraphOptionsModel::SaveSettings() const
{
    const std::string& key = KeyGraphOptions;
    const auto writeUnit = [&] {
        if (!RegWriteInteger(key, "nbins", BinCount) || !RegWriteBool(key, "nbinsAuto", BinsAuto) ||
            !RegWriteBool(key, "displayLegend", LegendVisible) || !RegWriteBool(key, "displayTitle", TitleVisible) ||
            !RegWriteBool(key, "displayXAxis", XAxisVisible) || !RegWriteBool(key, "displayYAxis", YAxisVisible) ||
            !RegWriteString(key, "histogramTitle", GetHistTitle()) ||
            !RegWriteString(key, "sampleTitle", GetSampleTitle()) || !RegWriteInteger(key, "lineWidth", LineWidth) ||
            !RegWriteInteger(key, "lineQuality", LineQuality) || !RegWriteInteger(key, "pointSize", PointSize) ||
            !RegWriteInteger(key, "pointStyle", PointStyle) || !RegWriteInteger(key, "maxPoints", MaxPoints) ||
            !RegWriteInteger(key, "histogramBorderWidth", HistBorderWidth) ||
            !RegWriteInteger(key, "histogramColor", HistColor) ||
            !RegWriteInteger(key, "sampleLineWidth", SampleLineWidth) ||
            !RegWriteInteger(key, "sampleColor", SampleColor))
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
    for (int i = 0; i < 4; ++i)
        RegWriteFont(key + "\\" + FontKeys[i], Fonts[i]);
}

void TGraphOptionsModel::LoadFromFit(const TFitState& fit)
{
    if (fit.GetDataType() == dtContinuous) {
        BinsAuto = fit.BinsAuto;
        SetBinCount(fit.BinCount);
    }
    SetHistTitle(fit.HistogramTitle);
    HistColor = fit.GetHistogramColor();
    SetHistBorderWidth(fit.GetHistogramBorderWidth());
    SetSampleTitle(fit.SampleTitle);
    SampleColor = fit.GetSampleColor();
    SetSampleLineWidth(fit.GetSampleLineWidth());
    for (int t = 0; t < GraphTypeCount; ++t)
        if (fit.GraphTypeAvailable(t)) {
            SetGraphTitle(t, fit.GraphTitle[t]);
            SetXAxisTitle(t, fit.XAxisTitle[t]);
            SetYAxisTitle(t, fit.YAxisTitle[t]);
        }
    GraphType = fit.GraphTypeAvailable(fit.GraphType) ? fit.GraphType : 0;
    SetLineWidth(fit.LineWidth);
    SetLineQuality(fit.LineQuality);
    SetPointStyle(fit.PointSize, fit.PointStyle);
    SetMaxPoints(fit.MaxPoints);
    TitleVisible = fit.Chart.Settings.TitleVisible;
    XAxisVisible = fit.BottomAxis.Visible;
    YAxisVisible = fit.LeftAxis.Visible;
    LegendVisible = fit.Chart.Settings.LegendVisible;
    Fonts = fit.Fonts;
}

void TGraphOptionsModel::ApplyToFit(TFitState& fit) const
{
    fit.BinCount = BinCount;
    fit.BinsAuto = BinsAuto;
    fit.HistogramTitle = GetHistTitle();
    fit.SetHistogramColor(HistColor);
    fit.SetHistogramBorderWidth(HistBorderWidth);
    fit.SampleTitle = GetSampleTitle();
    fit.SetSampleColor(SampleColor);
    fit.SetSampleLineWidth(SampleLineWidth);
    for (int t = 0; t < GraphTypeCount; ++t) {
        fit.GraphTitle[t] = GetGraphTitle(t);
        fit.XAxisTitle[t] = GetXAxisTitle(t);
        fit.YAxisTitle[t] = GetYAxisTitle(t);
    }
    fit.LineWidth = LineWidth;
    fit.LineQuality = LineQuality;
    fit.PointSize = PointSize;
    fit.PointStyle = PointStyle;
    fit.MaxPoints = MaxPoints;
    fit.Chart.Settings.TitleVisible = TitleVisible;
    fit.BottomAxis.Visible = XAxisVisible;
    fit.LeftAxis.Visible = YAxisVisible;
    fit.Chart.Settings.LegendVisible = LegendVisible;
    fit.Fonts = Fonts;
}
