/*
 * Parses a distribution text such as "Weibull(2; 3.5)" into a handle with its parameters set,
 * evaluates one statistic or function of it, and prepares and runs a one-family fit whose
 * parameters may be fixed by name=value options. PrepareDistFit fills a TDistFitJob that
 * RunDistFit then consumes, so both work on the same job in that order. Parsing faults all surface
 * as TDistSpecError, while the fit reports through a message and a false answer.
 */
#include "hosted/DistSpec.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "distributions/DistFactory.h"
#include "distributions/SupportKinds.h"
#include "fitting/FitDriver.h"
#include "numerics/NumError.h"
#include "services/NumberTexts.h"
#include "services/TextUtils.h"

namespace {

// The blank and the ASCII control characters, DEL among them.
bool IsBlankOrControl(char c)
{
    // The cast to unsigned char keeps bytes above 127, such as UTF-8 lead and continuation bytes,
    // out of the control range so they are never trimmed.
    const auto code = static_cast<unsigned char>(c);
    return code <= ' ' || code == 0x7F;
}

// Blanks and control characters around a name or a number do not count.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlankOrControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlankOrControl(text.back()))
        text.remove_suffix(1);
    return text;
}

// Any exception from the conversion, whatever its kind, becomes TDistSpecError, so callers of
// ParseDistSpec see one error type.
double SpecNumber(std::string_view text)
{
    try {
        return StrToFloatAnySeparator(Trimmed(text));
    } catch (const std::exception&) {
        throw TDistSpecError{};
    }
}

std::string WithoutBlanks(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != ' ')
            out.push_back(c);
    return out;
}

}  // namespace

// Only the first "%s" is replaced, and value goes in as it is: "Fix %s" with "gamma" gives "Fix
// gamma", and a pattern without "%s" comes back unchanged.
std::string FormatPattern(std::string_view pattern, std::string_view value)
{
    std::string text(pattern);
    const auto at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

std::unique_ptr<TDistProxy> CreateDistProxy(std::string_view code)
{
    std::unique_ptr<TDistBase> dist = CreateDistByCode(code);
    if (!dist)
        return nullptr;
    return std::make_unique<TDistProxy>(std::move(dist));
}

int IndexOfParam(const TDistProxy& dist, std::string_view name)
{
    for (int i = 0; i < dist.GetParamCount(); ++i)
        if (dist.GetParamName(i) == name)
            return i;
    return -1;
}

// Example: a three-parameter family whose support is dsLowerBounded accepts 2 or 3 values; any
// other three-parameter family needs exactly 3.
int GetMinParamCount(const TDistProxy& dist)
{
    return dist.GetParamCount() - (dist.GetSupport() == dsLowerBounded ? 1 : 0);
}

// A three-state scanner: text up to the first '(' is the name, fields split by ';' up to ')' are
// numbers, and anything after ')' is gathered only to check that it is blank. Example: " Weibull (
// 2 ; 3.5 ) " gives "Weibull", 2 and 3.5 and an empty tail.
std::unique_ptr<TDistProxy> ParseDistSpec(std::string_view text)
{
    enum { stName, stNumbers, stAfter } state = stName;
    std::string field;
    int n = 0;
    double values[MaxDistSpecValues] = {};
    std::unique_ptr<TDistProxy> dist;
    for (char c : text) {
        switch (state) {
        case stName:
            if (c == '(') {
                dist = CreateDistProxy(Trimmed(field));
                if (!dist)
                    throw TDistSpecError{};
                field.clear();
                state = stNumbers;
            } else {
                field.push_back(c);
            }
            break;
        case stNumbers:
            if (c == ';' || c == ')') {
                // The field is counted before it is stored, so a value beyond MaxDistSpecValues
                // throws instead of writing past the array; an empty field still counts and goes
                // to SpecNumber.
                if (++n > MaxDistSpecValues)
                    throw TDistSpecError{};
                values[n - 1] = SpecNumber(field);
                field.clear();
                if (c == ')')
                    state = stAfter;
            } else {
                field.push_back(c);
            }
            break;
        case stAfter:
            field.push_back(c);
            break;
        }
    }
    // The state test comes first and short-circuits: a text with no '(' leaves dist null and never
    // reaches the count checks, and a text without ')' ends in stNumbers and is refused here.
    if (state != stAfter || !Trimmed(field).empty() || n > dist->GetParamCount() || n < GetMinParamCount(*dist))
        throw TDistSpecError{};
    bool accepted = false;
    try {
        // The family refuses values either by answering false or by throwing TNumError; both
        // become TDistSpecError, and the unique_ptr frees the handle on the throw.
        accepted = dist->Distribution().SetParams(static_cast<const double*>(values));
    } catch (TNumError) {
        accepted = false;
    }
    if (!accepted)
        throw TDistSpecError{};
    return dist;
}

namespace {

// Statistics ignore x; the density, distribution, survival and hazard functions need a finite x in
// the domain; the quantile needs a finite x and a continuous family; a random draw ignores x.
double FunctionValue(TDistProxy& dist, int code, double x)
{
    const bool continuous = dist.GetDistType() == dtContinuous;
    auto inSupport = [&] {
        if (!std::isfinite(x) || !dist.InDomain(x))
            throw neError;
    };
    switch (code) {
    case scMean:
    case scVar:
    case scStdev:
    case scSkew:
    case scKurt:
    case scMode:
        return dist.GetStat(code);
    case fkPdf: inSupport(); return dist.Pdf(x);
    case fkCdf: inSupport(); return dist.Cdf(x);
    case fkSurv: inSupport(); return dist.Surv(x);
    case fkHaz:
    case fkCumHaz:
        if (!continuous)
            throw neError;
        inSupport();
        return code == fkHaz ? dist.Haz(x) : dist.CumHaz(x);
    case fkInv:
        if (!continuous || !std::isfinite(x))
            throw neError;
        return dist.Inv(x);
    case fkRand:
        return dist.Rand();
    default:
        throw neError;
    }
}

}  // namespace

double DistFuncValue(int code, std::string_view text, double x)
{
    const std::unique_ptr<TDistProxy> dist = ParseDistSpec(text);
    return HostNumber(FunctionValue(*dist, code, x));
}

bool PrepareDistFit(std::string_view code, const double* data, int count, bool optionsGiven,
                    std::string_view options, const TDistFitTexts& texts, TDistFitJob& job, std::string& message)
{
    job.Dist = CreateDistProxy(code);
    if (!job.Dist) {
        message = texts.InvDistName;
        return false;
    }
    TDistBase& dist = job.Dist->Distribution();
    if (optionsGiven) {
        double fixedValues[MaxDistSpecValues] = {};
        bool fixed = false;
        std::size_t start = 0;
        // The loop runs up to start == size() so the last option, with no ';' after it, is read,
        // and npos is clamped to size(). Example: "gamma=0; beta = 2" yields "gamma=0" and " beta
        // = 2", after which start is 18 and the loop ends.
        while (start <= options.size()) {
            const std::size_t end = std::min(options.find(';', start), options.size());
            const std::string_view option = options.substr(start, end - start);
            start = end + 1;
            if (Trimmed(option).empty())
                continue;
            const std::string compact = WithoutBlanks(option);
            const std::size_t equals = compact.find('=');
            const std::string name = compact.substr(0, equals);
            int index = -1;
            double value = 0.0;
            try {
                if (equals == std::string::npos)
                    throw std::invalid_argument("no value");
                value = StrToFloatAnySeparator(std::string_view(compact).substr(equals + 1));
                index = IndexOfParam(*job.Dist, name);
            } catch (const std::exception&) {
                index = -1;
            }
            if (index < 0 || index >= MaxDistSpecValues || !dist.CanFixParam(index)) {
                // The option comes from the caller as bytes; the message promises UTF-8.
                message = texts.InvOption + " " + ValidUtf8(option);
                return false;
            }
            // A name given twice keeps its later value.
            fixedValues[index] = value;
            dist.SetParamFixed(index, true);
            fixed = true;
        }
        if (fixed) {
            // Answer codes 2 to 4 are mapped to parameters 0 to 2 (r - 2), whose symbol fills the
            // CondPint text; any other nonzero code gets the general message.
            const int r = dist.SetFixedParams(fixedValues);
            if (r >= 2 && r <= 4) {
                const TDistParamDef* def = dist.Params.at(static_cast<std::size_t>(r - 2)).Def;
                message = FormatPattern(texts.CondPint, def != nullptr ? def->Symbol : "");
                return false;
            }
            if (r != 0) {
                message = texts.InvOptions;
                return false;
            }
        }
    }
    if (data == nullptr) {
        message = texts.InvInputData;
        return false;
    }
    if (count < 5) {
        message = texts.ErrSampleSize;
        return false;
    }
    try {
        const int r = job.Sample.SetData(job.Dist->GetDistType(), wtPlain, count, data, nullptr);
        if (r != sdAccepted) {
            // Not SampleRefusalMessage: a plain sample is refused only as not whole, as all equal or
            // as not finite, and these texts hold the messages of the first two alone.
            message = r == sdNotWhole ? texts.ErrDataDomain : r == sdAllEqual ? texts.ErrConstData : texts.InvInputData;
            return false;
        }
        job.Sample.SortAndGroup();
        job.Sample.CalcStats();
    } catch (TNumError) {
        message = texts.InvInputData;
        return false;
    }
    return true;
}

// A one-item list around the job's handle goes to FitDistributions; a TNumError marks the handle
// not fitted, so the no-fit text is answered instead of an exception.
std::string RunDistFit(TDistFitJob& job, std::string_view name, char decimalSeparator)
{
    TPtrVect<TDistProxy> list(false);
    list.Add(job.Dist.get());
    try {
        FitDistributions(list, job.Sample);
    } catch (TNumError) {
        job.Dist->Fitted() = false;
    }
    if (job.Dist->Fitted()) {
        std::string text = job.Dist->GetDistText();
        std::replace(text.begin(), text.end(), '.', decimalSeparator);
        return text;
    }
    return std::string(name) + ": " + job.Dist->GetNoFitText();
}

// A statistic counts as offered when computing it at the current parameters gives a value or any
// error but neNotAvailable. The density, distribution, survival and random functions are offered
// for every family; the hazards and quantile only for continuous ones.
bool SupportsFunction(const TDistBase& dist, int code)
{
    switch (code) {
    case scMin:
    case scMax:
    case scMean:
    case scVar:
    case scStdev:
    case scSkew:
    case scKurt:
    case scCVar:
    case scMode:
        try {
            dist.GetStat(code);
            return true;
        } catch (TNumError error) {
            return error != neNotAvailable;
        }
    case fkPdf:
    case fkCdf:
    case fkSurv:
    case fkRand:
        return true;
    case fkHaz:
    case fkCumHaz:
    case fkInv:
        return dist.DistType == dtContinuous;
    default:
        return false;
    }
}
