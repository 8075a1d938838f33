/*
 * Turns the viewer's input texts into display texts. Numbers read from the texts go to the
 * distribution's Cdf, Pdf, Inv and statistic calls. The TNumError codes these throw are caught and
 * become "+INF", "-INF" or "N/A", or an early return that leaves the default "N/A" texts. A
 * distribution type of 1 counts as continuous and any other as discrete, which decides whether
 * hazards, inverses and density-height lines are computed. The axis helpers add margins around the
 * curve ranges for plotting.
 */
#include "viewer/ViewCalc.h"

#include <cmath>

#include "fitting/Dist.h"
#include "forms/ProjectState.h"
#include "numerics/NumError.h"
#include "services/NumberTexts.h"

namespace {

// Any exception from the parse and any infinite or NaN result count as no number, so callers only
// ever see finite values.
bool ReadNumber(std::string_view text, double& x)
{
    try {
        x = StrToFloatAnySeparator(text);
        return std::isfinite(x);
    } catch (...) {
        return false;
    }
}

}  // namespace

std::string NumErrorText(int code)
{
    if (code == nePlusInf)
        return "+INF";
    if (code == neMinusInf)
        return "-INF";
    return "N/A";
}

std::array<TFieldText, 9> CalcViewerStatistics(const TDistProxy& dist, int precision)
{
    std::array<TFieldText, 9> rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        try {
            rows[i].Text = FormatNumber(dist.GetStat(ViewerStatCodes[i]), precision);
        } catch (TNumError code) {
            // Each row is caught on its own, so one failing statistic leaves the other rows
            // intact.
            if (code == neNotAvailable)
                rows[i] = {"", false};
            else
                rows[i].Text = NumErrorText(code);
        }
    }
    return rows;
}

TFunctionTexts CalcFunctionValues(const TDistProxy& dist, std::string_view xText, int precision)
{
    TFunctionTexts out;
    double x = 0.0;
    if (!ReadNumber(xText, x) || !dist.InDomain(x))
        return out;
    const bool continuous = dist.GetDistType() == 1;
    double f = 0.0;
    double s = 0.0;
    try {
        const double cdf = dist.Cdf(x);
        s = 1.0 - cdf;
        out.Cdf = FormatNumber(cdf, precision);
        out.Surv = FormatNumber(s, precision);
    } catch (TNumError) {
        // A failed Cdf leaves every text "N/A", Pdf included, because the density is never
        // evaluated.
        return out;
    }
    if (continuous) {
        try {
            out.CHaz = FormatNumber(dist.CalcCumHaz(x, s), precision);
        } catch (TNumError code) {
            // Only an infinite cumulative hazard is shown. Any other failure returns here, leaving
            // Pdf and Haz at "N/A".
            if (code != nePlusInf)
                return out;
            out.CHaz = "+INF";
        }
    }
    try {
        f = dist.Pdf(x);
        out.Pdf = FormatNumber(f, precision);
    } catch (TNumError code) {
        if (code != nePlusInf)
            return out;
        // An infinite density makes the hazard infinite wherever the survival is positive.
        out.Pdf = "+INF";
        f = HUGE_VAL;
    }
    if (continuous) {
        try {
            // Throwing into the local catch reuses its mapping, so an infinite density shows
            // "+INF" without calling CalcHaz.
            if (std::isinf(f))
                throw nePlusInf;
            out.Haz = FormatNumber(dist.CalcHaz(x, f, s), precision);
        } catch (TNumError code) {
            out.Haz = code == nePlusInf ? "+INF" : "N/A";
        }
    }
    return out;
}

std::string CalcInverseText(const TDistProxy& dist, std::string_view pText, int precision)
{
    double p = 0.0;
    if (!ReadNumber(pText, p) || dist.GetDistType() != 1)
        return "N/A";
    try {
        return FormatNumber(dist.Inv(p), precision);
    } catch (TNumError code) {
        return NumErrorText(code);
    }
}

TDelimResult CalcDelimiters(TDist& dist, int count, std::string_view x1Text, std::string_view x2Text, int precision,
                            const std::string& invalidFormat)
{
    TDelimResult out;
    const bool continuous = dist.GetDistType() == 1;
    // Rows 0 to 2 belong to X1, and rows 3 to 6 to X2 and the span. Count 1 enables only the X1
    // rows, and count 0 enables none.
    for (int r = 0; r < 7; ++r)
        out.Fields[r].Enabled = (count >= 1 && r <= 2) || count == 2;
    double x[2] = {0.0, 0.0};
    double F[2] = {0.0, 0.0};
    double p[2] = {0.0, 0.0};
    const std::string_view texts[2] = {x1Text, x2Text};
    for (int k = 0; k < 2 && k < count; ++k) {
        bool valid = ReadNumber(texts[k], x[k]);
        if (valid) {
            if (!continuous)
                x[k] = std::floor(x[k]);
            out.EditTexts[k] = FormatNumber(x[k], precision);
            // X2 must lie strictly above X1, so equal delimiters are invalid.
            valid = !(k == 1 && x[1] <= x[0]) && dist.InDomain(x[k]);
        }
        const int first = k == 0 ? 0 : 3;
        const int last = k == 0 ? 2 : 6;
        if (!valid) {
            const std::string text = FormatText(invalidFormat, k == 0 ? "X1" : "X2");
            for (int r = first; r <= last; ++r)
                out.Fields[r].Text = text;
            // An invalid X1 returns before X2 is read, so X2's rows keep "N/A" and EditTexts[1]
            // stays empty.
            return out;
        }
        try {
            F[k] = dist.Cdf(x[k]);
            p[k] = continuous ? 0.0 : dist.Pdf(x[k]);
        } catch (TNumError) {
            return out;
        }
        // At the discrete lower bound, P(X<X1) is set to exactly 0 instead of F - p, so rounding
        // in the subtraction cannot show.
        const bool atLower = !continuous && x[k] == dist.LowerBound();
        out.Fields[first].Text = FormatNumber(atLower ? 0.0 : F[k] - p[k], precision);
        out.Fields[first + 1].Text = FormatNumber(p[k], precision);
        out.Fields[first + 2].Text = FormatNumber(1.0 - F[k], precision);
        double y = p[k];
        if (continuous) {
            dist.Distribution().Segment = -1;
            try {
                y = dist.Pdf(x[k]);
            } catch (TNumError) {
                // A failing density only drops this delimiter's line. Its three probability texts
                // are already set, and X2 is still processed.
                continue;
            }
        }
        out.Lines.push_back({x[k], y, continuous ? dist.Color : 0});
    }
    if (count == 2) {
        const bool adjacent = !continuous && x[0] + 1.0 == x[1];
        // The span is F(X2) - P(X=X2) - F(X1). Neighbouring discrete values such as 3 and 4 have
        // nothing between them and show exactly 0.
        out.Fields[6].Text = FormatNumber(adjacent ? 0.0 : F[1] - p[1] - F[0], precision);
    }
    return out;
}

bool ViewerYAxisRange(double lo, double hi, double& lower, double& upper)
{
    // A real span gets 2.5% below and 5% above, so [0, 1] becomes [-0.025, 1.05].
    if (std::fabs(lo - hi) >= NumEps) {
        const double m = 0.05 * (hi - lo);
        lower = lo - m / 2.0;
        upper = hi + m;
    } else if (std::fabs(lo) >= NumEps) {
        const double m = std::fabs(lo) / 2.0;
        lower = lo - m;
        upper = hi + m;
    } else {
        lower = lo - 0.5;
        upper = hi + 0.5;
    }
    // NaN bounds compare false, and a hi well below lo gives upper below lower, so both are
    // reported as unusable.
    return upper >= lower;
}

void ViewerXAxisRange(double xMin, double xMax, bool discrete, double& lower, double& upper)
{
    // The margin is 0.8% of the span on each side. For [0, 10] that is 0.08, and a discrete axis
    // uses 0.5 because twice 0.08 is below 0.5.
    double d = 0.008 * (xMax - xMin);
    if (discrete)
        d = 2.0 * d > 0.5 ? 2.0 * d : 0.5;
    lower = xMin - d;
    upper = xMax + d;
}

void AutoGraphRange(const TDistProxy& dist, double& xMin, double& xMax)
{
    try {
        dist.GetGraphRange(xMin, xMax);
        // A non-finite bound is thrown into the catch, so it falls back to [0, 1] just as a failed
        // range does.
        if (!std::isfinite(xMin) || !std::isfinite(xMax))
            throw neError;
        if (xMin >= xMax)
            xMax = xMin + 1.0;
    } catch (TNumError) {
        xMin = 0.0;
        xMax = 1.0;
    }
}

bool ReadManualRange(std::string_view minText, std::string_view maxText, double& xMin, double& xMax)
{
    double lo = 0.0;
    double hi = 0.0;
    // On failure, xMin and xMax keep their previous values.
    if (!ReadNumber(minText, lo) || !ReadNumber(maxText, hi) || lo >= hi)
        return false;
    xMin = lo;
    xMax = hi;
    return true;
}
