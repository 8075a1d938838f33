#include "fitting/DistProxy.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "distributions/DistFactory.h"
#include "fitting/FitTexts.h"
#include "numerics/NumError.h"
#include "services/NumberTexts.h"
#include "services/ReportHtml.h"
#include "distributions/FunctionKindNames.h"
#include "distributions/SupportKinds.h"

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
    return FormatWholeNumber(std::trunc(x));
}

// The side of a value that its text may lie on, at or below it (-1) or at or above it (+1).
constexpr int RoundDown = -1;
constexpr int RoundUp = 1;
constexpr double Infinity = std::numeric_limits<double>::infinity();

double TextValue(const std::string& text)
{
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// x in the report format at the output precision, or, with more digits than that, at that many
// significant digits in every form: grown texts gain digits at every size, also where zeros follow
// the point (0.00888 at precision 5 shows three).
std::string DigitsText(double x, int digits, int precision)
{
    return digits <= precision ? FormatNumber(x, precision) : FormatSignificant(x, digits);
}

// DigitsText(x, digits, precision), rounded to the given side of x instead of to nearest. When
// the nearest text lies on the other side, its neighbour on the given side is the first text met
// by moving x away from that text by their distance, then by twice as much each time: no text
// lies between the two neighbours of x, and a move shorter than their distance cannot pass the
// farther one.
std::string FormatNumberTowards(double x, int digits, int precision, int side)
{
    std::string text = DigitsText(x, digits, precision);
    double behind = (x - TextValue(text)) * side;
    for (double move = behind; behind > 0.0 && std::isfinite(move); move *= 2.0) {
        text = DigitsText(x + side * move, digits, precision);
        behind = (x - TextValue(text)) * side;
    }
    return text;
}

// The ends of a distribution's support, infinite where it has none (its statistic throws
// nePlusInf or neMinusInf) or they cannot be computed.
TSupportEnds SupportEndsOf(const TDistBase& dist)
{
    TSupportEnds ends;
    try {
        ends.Lower = dist.Inv(0.0);
    } catch (TNumError) {
    }
    try {
        ends.Upper = dist.Inv(1.0);
    } catch (TNumError) {
    }
    if (!std::isfinite(ends.Lower))
        ends.Lower = -Infinity;
    if (!std::isfinite(ends.Upper))
        ends.Upper = Infinity;
    return ends;
}

// Whether a distribution's support reaches ends on both sides.
bool ReachesEnds(const TDistBase& dist, const TSupportEnds& ends)
{
    const TSupportEnds held = SupportEndsOf(dist);
    return !(held.Lower > ends.Lower) && !(held.Upper < ends.Upper);
}

// The log-densities of a kept sample's values under the distribution that the texts describe,
// against which the distributions read back from texts are measured.
class TLikelihoodCheck {
public:
    TLikelihoodCheck(const TDistBase& fitted, const TFittedSample& sample) : Sample(sample)
    {
        for (const double x : sample.Values)
            FittedLogs.push_back(fitted.LogPdf(x));
    }

    // Whether written gives the sample a mean log-likelihood at most LikelihoodLossPerValue below
    // the fitted one. Values where the fitted density is zero or infinite (an end on a sample
    // value) are left out: no text can do better there, and the support rule places such ends.
    bool Holds(const TDistBase& written) const
    {
        double loss = 0.0;
        double weight = 0.0;
        for (std::size_t k = 0; k < FittedLogs.size(); ++k) {
            if (std::isnan(FittedLogs[k]))
                continue;
            const double logDensity = written.LogPdf(Sample.Values[k]);
            if (std::isnan(logDensity))
                return false;
            loss += Sample.Weights[k] * (FittedLogs[k] - logDensity);
            weight += Sample.Weights[k];
        }
        return !(loss > LikelihoodLossPerValue * weight);
    }

private:
    const TFittedSample& Sample;
    std::vector<double> FittedLogs;
};

// Appends the values from first to last (exclusive) with their weights, thinned to
// LikelihoodCheckNodes + 1 at equally spaced ranks when there are more: node k stands at the value
// that reaches k shares of their weight, the last node at the last value whatever the rounding of
// the sums, each weighted by a share (half a share at the ends).
template <class TWeightAt>
void AddRankNodes(const std::vector<double>& values, const TWeightAt& weightAt, std::size_t first, std::size_t last,
                  TFittedSample& kept)
{
    if (last - first <= LikelihoodCheckNodes + 1) {
        kept.Values.insert(kept.Values.end(), values.begin() + first, values.begin() + last);
        for (std::size_t i = first; i < last; ++i)
            kept.Weights.push_back(weightAt(i));
        return;
    }
    double total = 0.0;
    for (std::size_t i = first; i < last; ++i)
        total += weightAt(i);
    const double share = total / static_cast<double>(LikelihoodCheckNodes);
    std::size_t i = first;
    double reached = weightAt(first);
    for (std::size_t k = 0; k <= LikelihoodCheckNodes; ++k) {
        const double target = share * static_cast<double>(k);
        while (i + 1 < last && (reached < target || k == LikelihoodCheckNodes)) {
            ++i;
            reached += weightAt(i);
        }
        kept.Values.push_back(values[i]);
        kept.Weights.push_back(k == 0 || k == LikelihoodCheckNodes ? share / 2.0 : share);
    }
}

}  // namespace

std::shared_ptr<const TFittedSample> KeptFittedSample(const TData& sample)
{
    auto kept = std::make_shared<TFittedSample>();
    const std::size_t n = sample.Values.size();
    const bool weighted = sample.Weighting == wtWeighted;
    if (n == 0 || (weighted && sample.Weights.size() != n))
        return kept;
    if (n <= LikelihoodCheckNodes + 1) {
        kept->Values = sample.Values;
        kept->Weights = weighted ? sample.Weights : std::vector<double>(n, 1.0);
        return kept;
    }
    auto weightAt = [&](std::size_t i) { return weighted ? sample.Weights[i] : 1.0; };
    const std::size_t keptSize = 2 * LikelihoodCheckTail + LikelihoodCheckNodes + 1;
    kept->Values.reserve(keptSize);
    kept->Weights.reserve(keptSize);
    // Both ends of the sample may carry a loss alone: they are kept whole, the rest thinned.
    const std::size_t tail = LikelihoodCheckTail;
    AddRankNodes(sample.Values, weightAt, 0, tail, *kept);
    AddRankNodes(sample.Values, weightAt, n - tail, n, *kept);
    AddRankNodes(sample.Values, weightAt, tail, n - tail, *kept);
    return kept;
}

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

std::string TDistProxy::GetFormName(bool beforeFit) const
{
    std::string name = GetName();
    const bool showsLocation = beforeFit ? dist->LowerState == bsFree || dist->Lower != 0.0
                                         : GetShownParamCount() == GetParamCount();
    if (GetSupport() == dsLowerBounded && showsLocation)
        name += " (" + std::to_string(GetParamCount()) + "P)";
    return name;
}

double TDistProxy::GetParam(int i) const
{
    return *ParamAt(*dist, i).Value;
}

double TDistProxy::Rand()
{
    Checked();
    // A draw past the largest double is no value of the distribution: the samples and tables
    // that take draws count it as failed instead of holding +inf.
    return HostNumber(Answer(dist->Rand()));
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
std::string TDistProxy::EndRoundedText(int i, int digits, int precision) const
{
    const double value = GetParam(i);
    // A whole parameter is stored floored; its whole number reads back as itself.
    if (ParamAt(*dist, i).Def->ValueType == pvInteger)
        return FormatWholeNumber(std::floor(value));
    switch (dist->SupportEndOf(i)) {
    case seLower:
        return FormatNumberTowards(value, digits, precision, RoundDown);
    case seUpper:
        return FormatNumberTowards(value, digits, precision, RoundUp);
    case seWidth:
        return FormatNumberTowards(value + LowerEndLoss(digits, precision), digits, precision, RoundUp);
    default:
        return DigitsText(value, digits, precision);
    }
}

std::string TDistProxy::GetParamValueText(int i, int precision) const
{
    if (i < 0 || i >= GetShownParamCount())
        return EndRoundedText(i, precision, precision);
    return ParamValueTexts(precision)[static_cast<std::size_t>(i)];
}

// An end that no single parameter places (the upper end of a generalized Pareto with a negative
// shape, mu + sigma/k of an extreme value) moves with the rounding of the parameters that make
// it. Where the texts rounded to nearest lose part of the support, the fewest of those
// parameters are written as their other neighbour, the one that gives the support back. Where
// no neighbour can (a lower end rounded down by more than the support is wide drags the upper
// end below the sample), the ends among the parameters take more digits, then all parameters do,
// up to the digits that read back as the values themselves.
std::vector<std::string> TDistProxy::SupportHoldingTexts(int digits, int precision) const
{
    const int shown = GetShownParamCount();
    std::vector<std::string> texts;
    for (int i = 0; i < shown; ++i)
        texts.push_back(EndRoundedText(i, digits, precision));
    if (!dist->ParamsValid())
        return texts;
    // An end that one parameter places is already rounded outwards; only the others need the
    // read-back check, which copies the distribution.
    bool lowerPlaced = false;
    bool upperPlaced = false;
    for (int i = 0; i < GetParamCount(); ++i) {
        const int end = dist->SupportEndOf(i);
        lowerPlaced = lowerPlaced || end == seLower;
        upperPlaced = upperPlaced || end == seUpper || end == seWidth;
    }
    const TSupportEnds ends = SupportEndsOf(*dist);
    if ((lowerPlaced || !std::isfinite(ends.Lower)) && (upperPlaced || !std::isfinite(ends.Upper)))
        return texts;
    bool endShown = false;
    for (int i = 0; i < shown; ++i)
        endShown = endShown || dist->SupportEndOf(i) != seNone;
    const int mostDigits = std::max(digits, RoundTripDigits);
    for (int endDigits = digits; endDigits <= (endShown ? mostDigits : digits); ++endDigits)
        if (std::optional<std::vector<std::string>> held = TextsHoldingSupport(ends, endDigits, digits, precision))
            return *held;
    for (int allDigits = digits + 1; allDigits <= mostDigits; ++allDigits)
        if (std::optional<std::vector<std::string>> held = TextsHoldingSupport(ends, allDigits, allDigits, precision))
            return *held;
    return texts;
}

// Rounding moves a location by up to half a unit of its last digit, which is many scales where
// the sample's spread is a small part of its size (Normal(0.01175; 12346.0) for forty values near
// 12345.6 puts every value some 34 scales from the location). Where the texts lose the kept
// sample's log-likelihood, one parameter takes more digits, the fewest that hold it, the others
// keeping theirs (mostly the location alone is at fault); where no single one can, all parameters
// take one more significant digit at a time. Where none of these texts holds it, the texts are
// the values themselves, never fewer digits.
std::vector<std::string> TDistProxy::LikelihoodHoldingTexts(int precision) const
{
    std::vector<std::string> texts = SupportHoldingTexts(precision, precision);
    if (!FittedSample || !dist->ParamsValid())
        return texts;
    const TLikelihoodCheck check(*dist, *FittedSample);
    const TSupportEnds ends = SupportEndsOf(*dist);
    auto holds = [&](const std::vector<std::string>& tried) {
        const std::unique_ptr<TDistBase> written = ReadBack(tried);
        return written && ReachesEnds(*written, ends) && check.Holds(*written);
    };
    if (holds(texts))
        return texts;
    std::vector<std::vector<std::string>> grown;
    for (int digits = precision + 1; digits <= RoundTripDigits; ++digits) {
        grown.push_back(SupportHoldingTexts(digits, precision));
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (grown.back()[i] == texts[i])
                continue;
            std::vector<std::string> tried = texts;
            tried[i] = grown.back()[i];
            if (holds(tried))
                return tried;
        }
    }
    for (const std::vector<std::string>& tried : grown)
        if (holds(tried))
            return tried;
    return RoundTripTexts(precision);
}

std::vector<std::string> TDistProxy::RoundTripTexts(int precision) const
{
    std::vector<std::string> texts;
    for (int i = 0; i < GetShownParamCount(); ++i)
        texts.push_back(ParamAt(*dist, i).Def->ValueType == pvInteger ? EndRoundedText(i, precision, precision)
                                                                      : FormatRoundTrip(GetParam(i)));
    return texts;
}

std::vector<std::string> TDistProxy::ParamValueTexts(int precision) const
{
    TTextsSource source;
    source.Precision = precision;
    for (int i = 0; i < GetParamCount(); ++i) {
        source.Values.push_back(GetParam(i));
        source.Fixed.push_back(dist->CanFixParam(i) && dist->IsParamFixed(i));
    }
    source.Shown = GetShownParamCount();
    source.Sample = FittedSample;
    {
        const std::lock_guard lock(MemoGuard);
        if (Memo && Memo->Source == source)
            return Memo->Texts;
    }
    std::vector<std::string> texts = LikelihoodHoldingTexts(precision);
    const std::lock_guard lock(MemoGuard);
    Memo = TTextsMemo{std::move(source), texts};
    return texts;
}

std::optional<std::vector<std::string>> TDistProxy::TextsHoldingSupport(const TSupportEnds& ends, int endDigits,
                                                                       int otherDigits, int precision) const
{
    const int shown = GetShownParamCount();
    std::vector<std::string> texts;
    std::vector<int> movable;
    std::vector<std::string> others;
    for (int i = 0; i < shown; ++i) {
        if (dist->SupportEndOf(i) != seNone) {
            texts.push_back(EndRoundedText(i, endDigits, precision));
            continue;
        }
        texts.push_back(EndRoundedText(i, otherDigits, precision));
        if (dist->CanFixParam(i) && dist->IsParamFixed(i))
            continue;
        const double value = GetParam(i);
        const double nearest = TextValue(texts.back());
        if (nearest == value)
            continue;
        movable.push_back(i);
        others.push_back(FormatNumberTowards(value, otherDigits, precision, nearest > value ? RoundDown : RoundUp));
    }
    // Beyond that many, only the nearest texts are tried.
    if (movable.size() > MaxMovableParams) {
        movable.clear();
        others.clear();
    }
    // Subsets by growing size: the first that holds the support changes the fewest texts.
    std::vector<unsigned> masks(1u << movable.size());
    for (unsigned mask = 0; mask < masks.size(); ++mask)
        masks[mask] = mask;
    std::stable_sort(masks.begin(), masks.end(),
                     [](unsigned a, unsigned b) { return std::popcount(a) < std::popcount(b); });
    for (const unsigned mask : masks) {
        std::vector<std::string> tried = texts;
        for (std::size_t k = 0; k < movable.size(); ++k)
            if (mask & (1u << k))
                tried[static_cast<std::size_t>(movable[k])] = others[k];
        if (HoldsSupport(tried, ends))
            return tried;
    }
    return std::nullopt;
}

bool TDistProxy::HoldsSupport(const std::vector<std::string>& texts, const TSupportEnds& ends) const
{
    const std::unique_ptr<TDistBase> written = ReadBack(texts);
    return written && ReachesEnds(*written, ends);
}

std::unique_ptr<TDistBase> TDistProxy::ReadBack(const std::vector<std::string>& texts) const
{
    std::vector<double> values(static_cast<std::size_t>(GetParamCount()));
    for (int j = 0; j < GetParamCount(); ++j)
        values[static_cast<std::size_t>(j)] = GetParam(j);
    for (std::size_t i = 0; i < texts.size(); ++i)
        values[i] = TextValue(texts[i]);
    std::unique_ptr<TDistBase> written = dist->Clone();
    try {
        if (written->SetParams(values.data()))
            return written;
    } catch (TNumError) {
    }
    return nullptr;
}

double TDistProxy::LowerEndLoss(int digits, int precision) const
{
    for (int j = 0; j < GetParamCount(); ++j) {
        if (dist->SupportEndOf(j) == seLower) {
            const double lower = GetParam(j);
            return lower - TextValue(FormatNumberTowards(lower, digits, precision, RoundDown));
        }
    }
    return 0.0;
}

std::string TDistProxy::GetParamValuesText(std::string_view separator) const
{
    std::string text;
    const int precision = OutputPrecision;
    const int count = GetShownParamCount();
    const std::vector<std::string> texts = ParamValueTexts(precision);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += separator;
        text += texts[static_cast<std::size_t>(i)];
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
        // A support end of the family's own (ln x of a log-gamma from 0) is named by its value.
        if (dist->ViolatedBound)
            bound = TruncatedText(*dist->ViolatedBound);
        else if (dist->LowerState != bsFixed)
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
