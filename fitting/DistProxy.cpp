#include "fitting/DistProxy.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "distributions/DistFactory.h"
#include "fitting/FitTexts.h"
#include "numerics/NumError.h"
#include "services/ReportHtml.h"
#include "distributions/StatCodes.h"

namespace {

std::unique_ptr<TDistBase> Required(std::unique_ptr<TDistBase> dist)
{
    if (!dist)
        throw neError;
    return dist;
}

const TDistParam& ParamAt(const TDistBase& dist, int i)
{
    if (i < 0 || static_cast<std::size_t>(i) >= dist.Params.size())
        throw std::out_of_range("no parameter at this index");
    return dist.Params[static_cast<std::size_t>(i)];
}

// A bound of a discrete distribution as the whole number it stands for.
std::string TruncatedText(double x)
{
    char text[400];
    // Adding 0 turns the -0 that truncation gives for small negative values into 0.
    std::snprintf(text, sizeof text, "%.0f", std::trunc(x) + 0.0);
    return text;
}

// The side of a value that its text may lie on, at or below it (-1) or at or above it (+1).
constexpr int RoundDown = -1;
constexpr int RoundUp = 1;

double TextValue(const std::string& text)
{
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// FormatNumber(x, precision), rounded to the given side of x instead of to nearest. When the
// nearest text lies on the other side, its neighbour on the given side is the first text met by
// moving x away from that text by their distance, then by twice as much each time: no text lies
// between the two neighbours of x, and a move shorter than their distance cannot pass the farther
// one.
std::string FormatNumberTowards(double x, int precision, int side)
{
    std::string text = FormatNumber(x, precision);
    double behind = (x - TextValue(text)) * side;
    for (double move = behind; behind > 0.0 && std::isfinite(move); move *= 2.0) {
        text = FormatNumber(x + side * move, precision);
        behind = (x - TextValue(text)) * side;
    }
    return text;
}

}  // namespace

TDistProxy::TDistProxy(int id) : dist(Required(CreateDistById(id))) {}

TDistProxy::TDistProxy(std::string_view displayName) : dist(Required(CreateDist(displayName))) {}

TDistProxy::TDistProxy(std::unique_ptr<TDistBase> dist) : dist(Required(std::move(dist))) {}

TDistProxy::~TDistProxy() = default;

double TDistProxy::Answer(double value)
{
    if (std::isnan(value))
        throw neNotAvailable;
    return value;
}

int TDistProxy::GetShownParamCount() const
{
    const bool locationHidden = dist->Support == dsLowerBounded && dist->Lower == 0.0 &&
                                (dist->FitOk || dist->LowerState == bsFixed);
    return locationHidden ? dist->ParamCount - 1 : dist->ParamCount;
}

double TDistProxy::GetParam(int i) const
{
    return *ParamAt(*dist, i).Value;
}

double TDistProxy::Rand()
{
    Checked();
    return Answer(dist->Rand());
}

const TDistBase& TDistProxy::Checked() const
{
    if (!dist->ParamsValid())
        throw neError;
    return *dist;
}

void TDistProxy::Fit(TData& sample)
{
    dist->Fit(sample);
}

std::string TDistProxy::GetShortName() const
{
    const int id = dist->Id;
    return id >= 1 && id <= DistCount ? DistInfoTable[id].ShortCode : "";
}

// The ends of the support round outwards, so that the distribution read back from the text holds
// every value that this one holds, the sample it was fitted to among them; an end stays a value of
// the support only where it was one here. A width reaches from the lower end as written.
std::string TDistProxy::GetParamValueText(int i, int precision) const
{
    const double value = GetParam(i);
    switch (dist->SupportEndOf(i)) {
    case seLower:
        return FormatNumberTowards(value, precision, RoundDown);
    case seUpper:
        return FormatNumberTowards(value, precision, RoundUp);
    case seWidth:
        return FormatNumberTowards(value + LowerEndLoss(precision), precision, RoundUp);
    default:
        return FormatNumber(value, precision);
    }
}

double TDistProxy::LowerEndLoss(int precision) const
{
    for (int j = 0; j < GetParamCount(); ++j) {
        if (dist->SupportEndOf(j) == seLower) {
            const double lower = GetParam(j);
            return lower - TextValue(FormatNumberTowards(lower, precision, RoundDown));
        }
    }
    return 0.0;
}

std::string TDistProxy::GetParamValuesText(std::string_view separator) const
{
    std::string text;
    const int precision = OutputPrecision;
    const int count = GetShownParamCount();
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += separator;
        text += GetParamValueText(i, precision);
    }
    return text;
}

std::string TDistProxy::GetDistText() const
{
    return GetShortName() + "(" + GetParamValuesText("; ") + ")";
}

std::string TDistProxy::GetNoFitText() const
{
    std::string text = FitTexts[ftNoFit];
    if (dist->DistType == dtDiscrete) {
        if (!dist->LowerOk)
            text += "  (" + FitTexts[ftDataMin] + " < " +
                    TruncatedText(dist->ViolatedBound.value_or(dist->Lower)) + ")";
        else if (!dist->UpperOk)
            text += "  (" + FitTexts[ftDataMax] + " > " +
                    TruncatedText(dist->ViolatedBound.value_or(dist->Upper)) + ")";
        return text;
    }
    // A free bound failed in the fit itself: the fitted support left a sample value out.
    if (!dist->LowerOk) {
        const bool located = dist->Support == dsLowerBounded || dist->Support == dsLowerUnclipped;
        std::string bound;
        if (dist->LowerState != bsFixed)
            bound = FitTexts[located ? ftLocationParam : ftLowerBoundParam];
        else if (located)
            bound = dist->Lower != 0.0 ? FitTexts[ftFixedLocation] : "0";
        else
            bound = FitTexts[ftFixedLBound];
        text += "  (" + FitTexts[ftDataMin] + " < " + bound + ")";
    } else if (!dist->UpperOk) {
        const std::string bound = FitTexts[dist->UpperState != bsFixed ? ftUpperBoundParam : ftFixedUBound];
        text += "  (" + FitTexts[ftDataMax] + " > " + bound + ")";
    }
    return text;
}

std::string TDistProxy::GetParamSubscript(int i) const
{
    const int subscript = ParamAt(*dist, i).Def->Subscript;
    return subscript < 0 ? std::string() : std::to_string(subscript);
}

void TDistProxy::GetParamSymbol(int i, std::string& symbol, bool& greek) const
{
    const TDistParamDef& def = *ParamAt(*dist, i).Def;
    symbol = def.Symbol;
    greek = def.Greek;
}

std::string TDistProxy::GetParamName(int i) const
{
    std::string symbol;
    bool greek = false;
    GetParamSymbol(i, symbol, greek);
    return (greek ? GreekLetterName(symbol) : symbol) + GetParamSubscript(i);
}

std::string TDistProxy::GetParamNameHtml(int i, bool entity) const
{
    if (i < 0 || i >= GetParamCount() || static_cast<std::size_t>(i) >= dist->Params.size())
        return {};
    std::string symbol;
    bool greek = false;
    GetParamSymbol(i, symbol, greek);
    std::string html;
    if (greek && entity)
        html = "&" + GreekLetterName(symbol) + ";";
    else if (greek)
        html = GetSymbolFont(false).Wrap(symbol);
    else
        html = symbol;
    const std::string subscript = GetParamSubscript(i);
    if (!subscript.empty())
        html += HtmlSub(subscript);
    return html;
}

std::string TDistProxy::GetParamNamesText(int n) const
{
    std::string text;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            text += ", ";
        text += GetParamName(i);
    }
    return text;
}

std::string TDistProxy::GetNameWithParamNames(int n) const
{
    return GetName() + " (" + GetParamNamesText(n) + ")";
}

std::string TDistProxy::GetParamKindText(int i) const
{
    return ParamKindText(ParamAt(*dist, i).Def->Meaning);
}

std::string TDistProxy::GetFormula(int kind, std::string_view separator) const
{
    const std::string suffix = FunctionKindSuffix(kind);
    const std::string sep(separator);
    const std::string quotedDistText = "\"" + GetDistText() + "\"";
    switch (kind) {
    case scMean:
    case scVar:
    case scStdev:
        return GetShortName() + suffix + "(" + GetParamValuesText(separator) + ")";
    case scSkew:
    case scKurt:
    case scMode:
        return "Dist" + suffix + "(" + quotedDistText + ")";
    case fkPdf:
    case fkCdf:
    case fkHaz:
        return GetShortName() + suffix + "(x" + sep + GetParamValuesText(separator) + ")";
    case fkSurv:
    case fkCumHaz:
        return "Dist" + suffix + "(" + quotedDistText + sep + "x)";
    case fkInv:
        return GetShortName() + suffix + "(P" + sep + GetParamValuesText(separator) + ")";
    default:
        return {};
    }
}
