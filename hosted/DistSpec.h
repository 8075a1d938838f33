// The distribution text ("Weibull(2; 3.5)") and the one-family fit with fixed parameters, shared
// by the spreadsheet add-ins and the engine library; no host interface and no windows here.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "fitting/DistProxy.h"

// A language text with its first "%s" replaced by value; nothing else in it is a placeholder.
std::string FormatPattern(std::string_view pattern, std::string_view value);

// Most numbers a distribution text carries.
constexpr int MaxDistSpecValues = 6;

// A new handle of the family whose catalogue short code equals code byte for byte, or null.
std::unique_ptr<TDistProxy> CreateDistProxy(std::string_view code);
// Index of the first parameter whose display name (GetParamName) equals name exactly; -1 for none.
int IndexOfParam(const TDistProxy& dist, std::string_view name);
// The parameter count, less the location of a family whose support begins there.
int GetMinParamCount(const TDistProxy& dist);

// Thrown for a distribution text that names no family, is malformed, has a wrong number of
// values, or whose values the family refuses.
struct TDistSpecError {};

// The distribution that a distribution text names, with its parameters set; throws
// TDistSpecError for any fault and leaves nothing allocated.
std::unique_ptr<TDistProxy> ParseDistSpec(std::string_view text);

// One function or statistic (TStatCode: 3, 6-9, 13-20) of the distribution a text names.
// Throws for any failure: a refused text, x outside the support, a hazard or quantile of a
// discrete family, an unsupported code, a failure of the engine, or a value that is not finite
// (HostNumber).
double DistFuncValue(int code, std::string_view text, double x);

// The messages of a one-family fit, in the caller's language.
struct TDistFitTexts {
    std::string InvDistName, InvOptions, InvOption, CondPint, InvInputData, ErrSampleSize, ErrDataDomain,
        ErrConstData;
};

// One family ready to be fitted: the handle with its fixed parameters and the sample.
struct TDistFitJob {
    std::unique_ptr<TDistProxy> Dist;
    TData Sample;
};

// Prepares a fit of the family of code to count plain numbers, some parameters fixed by options
// ("gamma=0; beta = 2"; optionsGiven false: none, and options is not read); data null: the
// caller could not read the data. False, with the message in message, when the code, an option
// or the data are refused.
bool PrepareDistFit(std::string_view code, const double* data, int count, bool optionsGiven,
                    std::string_view options, const TDistFitTexts& texts, TDistFitJob& job, std::string& message);
// Fits the prepared family, reporting to the handle's progress object, and answers its
// distribution text with the host's decimal separator, or name + ": " + the no-fit text when the
// fit failed or was cancelled (messages keep their full stops).
std::string RunDistFit(TDistFitJob& job, std::string_view name, char decimalSeparator);

// Whether the distribution, at its current parameters, offers the statistic or function code
// (TStatCode): what a worksheet function of that kind is registered for.
bool SupportsFunction(const TDistBase& dist, int code);
