// The graph options without their dialog: titles per graph type, chart parts shown, fonts, series
// styles, histogram and sample looks, and their settings.
#pragma once

#include <array>
#include <string>

#include "fitting/GraphStyle.h"
#include "fitting/PointStyle.h"
#include "results/FitState.h"

// Values that the style lists offer; a value outside its list reads as the list's fallback.
inline constexpr std::array<int, 5> LineQualityValues{100, 250, 500, 1000, 2000};
inline constexpr std::array<int, 6> MaxPointsValues{100, 250, 500, 1000, 2000, 0};

// The 16 packed values of the point-style list.
const std::array<int, 16>& PointStyleValues();

constexpr int DefaultHistColor = 16770764;
constexpr int DefaultSampleColor = 11687194;

class TGraphOptionsModel {
public:
    TGraphOptionsModel();

    // Every option at its built-in default; the titles at their defaults.
    void SetDefaults();
    void LoadSettings();
    void SaveSettings() const;
    // Fills the options from a fit; the graph types the fit does not offer keep their titles.
    void LoadFromFit(const TFitState& fit);
    // The style as a fit keeps it: the titles that show the default text as its marker.
    TGraphStyle FitStyle() const;
    // Gives a fit the style whole, all but the graph type.
    void ApplyToFit(TFitState& fit) const;

    // Setters hold each value to its list as the dialog's lists do.
    void SetLineWidth(int width) { Style.Series.LineWidth = width >= 1 && width <= 5 ? width : 2; }
    void SetLineQuality(int quality);
    void SetMaxPoints(int points);
    void SetPointStyle(int size, int style);
    void SetHistBorderWidth(int width) { Style.HistBorderWidth = width >= 0 && width <= 5 ? width : 1; }
    void SetSampleLineWidth(int width) { Style.SampleLineWidth = width >= 1 && width <= 5 ? width : 2; }
    void SetBinCount(int bins) { Style.BinCount = bins < 3 ? 3 : bins > 200 ? 200 : bins; }

    // Titles as shown, and as handed out: the default text of the language becomes the marker.
    std::string GetHistTitle() const;
    std::string GetSampleTitle() const;
    void SetHistTitle(const std::string& title);
    void SetSampleTitle(const std::string& title);
    std::string GetGraphTitle(int type) const;
    std::string GetXAxisTitle(int type) const;
    std::string GetYAxisTitle(int type) const;
    void SetGraphTitle(int type, const std::string& title);
    void SetXAxisTitle(int type, const std::string& title);
    void SetYAxisTitle(int type, const std::string& title);

    int GraphType = 0;
    // The titles as the dialog shows them: the default text of the language in place of its
    // marker.
    TGraphStyle Style;
};

// Settings codes of the graph types, in TGraphType order.
extern const std::array<const char*, GraphTypeCount> GraphTypeCodes;
// The default titles of the current language as the fits draw them.
TGraphDefaults CurrentGraphDefaults();
