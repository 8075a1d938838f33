/*
 * Serves the host's distribution worksheet functions. The number functions go through DistFuncRaw,
 * which turns any exception into the host's value error. DistFit and DistFit12 share DistFitRaw.
 * The host's in-place text buffer holds the distribution code on entry and the answer on exit.
 * FitAnswer gathers the sample's numbers into a thread-local buffer, then prepares the fit and
 * runs it with the host's title kept. DistObject builds a "code(p1; p2; ...)" text through
 * FloatToStr. FreeDistFitBuffer releases the gathered numbers.
 */
#include "addin32/DistFunctions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "addin32/Addin.h"
#include "addin32/ExcelProgress.h"
#include "addin32/Export.h"
#include "addin32/WorksheetFunctions.h"
#include "hosted/DistSpec.h"
#include "hosted/ExcelCall.h"
#include "numerics/StatCodes.h"
#include "platform/xll/XlFramework.h"

namespace {

// Longest answer written into an in-place text buffer; the byte after it is always a zero.
constexpr std::size_t MaxBufferAnswer = 254;
// The first block holds 10,000 values; later blocks double it.
constexpr int FirstFitCapacity = 10000;

// The numbers of DistFit, reused between calls so that samples of up to 10,000 values do not
// allocate. Plain pointers keep the thread-local block trivially destructible.
struct TFitBuffer {
    double* Data;
    int Capacity;
};
thread_local TFitBuffer FitBuffer{};

// Allocates the block on the first value and doubles it when full. The 10,001st value moves 10,000
// values into a block of 20,000. A failed allocation throws before anything is freed, so the old
// block and count stay as they were.
void Append(int& count, double value)
{
    if (FitBuffer.Data == nullptr) {
        FitBuffer.Data = static_cast<double*>(std::malloc(sizeof(double) * FirstFitCapacity));
        if (FitBuffer.Data == nullptr)
            throw std::bad_alloc();
        FitBuffer.Capacity = FirstFitCapacity;
    }
    if (count == FitBuffer.Capacity) {
        auto* grown = static_cast<double*>(std::malloc(sizeof(double) * static_cast<std::size_t>(count) * 2));
        if (grown == nullptr)
            throw std::bad_alloc();
        std::memcpy(grown, FitBuffer.Data, sizeof(double) * static_cast<std::size_t>(count));
        std::free(FitBuffer.Data);
        FitBuffer.Data = grown;
        FitBuffer.Capacity = count * 2;
    }
    FitBuffer.Data[count++] = value;
}

template <class TOper>
int CollectNumbers(const TOper& data)
{
    int count = 0;
    // The product is taken in long long so that rows times columns cannot overflow int. Text,
    // blanks and errors are skipped: a 3-by-2 array with one blank gives 5 numbers.
    const auto n = static_cast<long long>(data.val.array.rows) * data.val.array.columns;
    for (long long i = 0; i < n; ++i) {
        const TOper& item = data.val.array.lparray[i];
        if ((item.xltype & xltypeBasicMask) == xltypeNum)
            Append(count, item.val.num);
    }
    return count;
}

// CutUtf8 keeps the answer to at most 254 bytes, so the buffer must hold 255. The zero at 254 is
// written as well as the one after the text.
void WriteAnswer(char* buffer, const std::string& answer)
{
    const std::string_view cut = CutUtf8(answer, MaxBufferAnswer);
    std::memcpy(buffer, cut.data(), cut.size());
    buffer[cut.size()] = '\0';
    buffer[MaxBufferAnswer] = '\0';
}

// The braces fill TDistFitTexts by position, so this order must follow its members.
TDistFitTexts FitMessages()
{
    const TAddinTexts& t = AddinTexts;
    return {t.InvDistName, t.InvOptions, t.InvOption, t.CondPint, t.InvInputData, t.ErrSampleSize, t.ErrDataDomain,
            t.ErrConstData};
}

// Puts the host's title back however the fit ends.
struct TTitleScope {
    // The title is saved on construction and finished by the destructor, so it comes back even
    // when RunDistFit throws.
    TTitleScope() { excelProgress.SaveTitle(); }
    ~TTitleScope() { excelProgress.Finish(); }
    TTitleScope(const TTitleScope&) = delete;
    TTitleScope& operator=(const TTitleScope&) = delete;
};

std::string FitAnswer(const std::string& code, const void* data, const XLOPER* options)
{
    const bool optionsGiven = !excelInputMissing(options);
    std::string optionText;
    if (optionsGiven) {
        // Options that are not text answer the family error for an unknown code, else the options
        // error.
        if ((options->xltype & xltypeBasicMask) != xltypeStr) {
            // The family is checked first, as the fit does.
            if (!CreateDistProxy(code))
                return AddinTexts.InvDistName;
            return AddinTexts.InvOptions;
        }
        optionText = pascalToAString(options->val.str);
    }
    // Only an array is read; an array without numbers still answers the sample-size message.
    bool read = false;
    int count = 0;
    try {
        // The two branches read the same way; isExcel12 decides whether data points to the wide or
        // the byte form.
        if (isExcel12) {
            const auto* value = static_cast<const XLOPER12*>(data);
            read = !excelInputMissing(value) && (value->xltype & xltypeBasicMask) == xltypeMulti;
            if (read)
                count = CollectNumbers(*value);
        } else {
            const auto* value = static_cast<const XLOPER*>(data);
            read = !excelInputMissing(value) && (value->xltype & xltypeBasicMask) == xltypeMulti;
            if (read)
                count = CollectNumbers(*value);
        }
    } catch (...) {
        // An allocation failure counts as unread input, so the fit gets a null pointer.
        read = false;
    }
    static const double noNumbers = 0.0;
    // There are three cases: not an array gives null; an array without numbers gives a non-null
    // pointer with count 0; otherwise the shared buffer.
    const double* numbers = !read ? nullptr : count > 0 ? FitBuffer.Data : &noNumbers;
    TDistFitJob job;
    std::string message;
    if (!PrepareDistFit(code, numbers, count, optionsGiven, optionText, FitMessages(), job, message))
        return message;
    // Progress and the title scope start only after a successful preparation, so a rejected fit
    // leaves the title untouched.
    job.Dist->Progress() = &excelProgress;
    TTitleScope title;
    return RunDistFit(job, code, AddinDecimalSeparator);
}

// Terminating at 254 first caps how much of the code is read. Any exception from the fit becomes
// the invalid-input text.
void DistFitRaw(char* buffer, const void* data, const XLOPER* options)
{
    if (buffer == nullptr)
        return;
    buffer[MaxBufferAnswer] = '\0';
    const std::string code(buffer);
    std::string answer;
    try {
        answer = FitAnswer(code, data, options);
    } catch (...) {
        answer = AddinTexts.InvInputData;
    }
    WriteAnswer(buffer, answer);
}

// A null text is read as an empty code.
XLOPER* DistFuncRaw(int code, const char* text, double x)
{
    try {
        return AnswerNumber(DistFuncValue(code, text != nullptr ? text : "", x));
    } catch (...) {
        return AnswerValueError();
    }
}

}  // namespace

// Frees only the calling thread's block and zeroes its record, so the next Append allocates
// afresh.
void FreeDistFitBuffer()
{
    std::free(FitBuffer.Data);
    FitBuffer = TFitBuffer{};
}

// Uses 15 significant digits. In "1.5E-07" the sign is kept apart, "07" loses its zero, and the
// min leaves a last digit, so an all-zero exponent stays "0". The point then becomes the host's
// separator: with ',' 2.5 gives "2,5".
std::string FloatToStr(double value)
{
    char digits[40];
    std::snprintf(digits, sizeof digits, "%.15G", value);
    std::string text = digits;
    // The exponent without "+" and leading zeros: 1E20, 1.5E-7.
    const auto e = text.find('E');
    if (e != std::string::npos) {
        std::string exponent = text.substr(e + 1);
        const bool negative = !exponent.empty() && exponent[0] == '-';
        exponent.erase(0, exponent.find_first_not_of("+-"));
        exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
        text = text.substr(0, e + 1) + (negative ? "-" : "") + exponent;
    }
    const auto point = text.find('.');
    if (point != std::string::npos)
        text[point] = AddinDecimalSeparator;
    return text;
}

// Each export passes its code to DistFuncRaw; those without an argument pass 0.0 as x.
QV_XLL_EXPORT XLOPER* DistPdf(const char* text, double x) { return DistFuncRaw(fkPdf, text, x); }
QV_XLL_EXPORT XLOPER* DistCdf(const char* text, double x) { return DistFuncRaw(fkCdf, text, x); }
QV_XLL_EXPORT XLOPER* DistSurv(const char* text, double x) { return DistFuncRaw(fkSurv, text, x); }
QV_XLL_EXPORT XLOPER* DistHaz(const char* text, double x) { return DistFuncRaw(fkHaz, text, x); }
QV_XLL_EXPORT XLOPER* DistCumHaz(const char* text, double x) { return DistFuncRaw(fkCumHaz, text, x); }
QV_XLL_EXPORT XLOPER* DistInv(const char* text, double p) { return DistFuncRaw(fkInv, text, p); }
QV_XLL_EXPORT XLOPER* DistMode(const char* text) { return DistFuncRaw(scMode, text, 0.0); }
QV_XLL_EXPORT XLOPER* DistMean(const char* text) { return DistFuncRaw(scMean, text, 0.0); }
QV_XLL_EXPORT XLOPER* DistVar(const char* text) { return DistFuncRaw(scVar, text, 0.0); }
QV_XLL_EXPORT XLOPER* DistStdev(const char* text) { return DistFuncRaw(scStdev, text, 0.0); }
QV_XLL_EXPORT XLOPER* DistSkew(const char* text) { return DistFuncRaw(scSkew, text, 0.0); }
QV_XLL_EXPORT XLOPER* DistKurt(const char* text) { return DistFuncRaw(scKurt, text, 0.0); }
QV_XLL_EXPORT XLOPER* DistRand(const char* text) { return DistFuncRaw(fkRand, text, 0.0); }

// The wide form of DistFit differs only in its data type; DistFitRaw reads data by isExcel12.
QV_XLL_EXPORT void DistFit12(char* buffer, const XLOPER12* data, const XLOPER* options)
{
    DistFitRaw(buffer, data, options);
}

QV_XLL_EXPORT void DistFit(char* buffer, const XLOPER* data, const XLOPER* options)
{
    DistFitRaw(buffer, data, options);
}

// Missing arguments and those the host cannot coerce to a number are skipped. For example, buffer
// "N" with 0 and 2.5 gives "N(0; 2.5)" when the separator is '.'.
QV_XLL_EXPORT void DistObject(char* buffer, XLOPER* v1, XLOPER* v2, XLOPER* v3, XLOPER* v4, XLOPER* v5, XLOPER* v6)
{
    if (buffer == nullptr)
        return;
    buffer[MaxBufferAnswer] = '\0';
    std::string text = std::string(buffer) + "(";
    bool first = true;
    for (XLOPER* value : {v1, v2, v3, v4, v5, v6}) {
        if (excelInputMissing(value))
            continue;
        XLOPER number{};
        if (Excel(xlCoerce, &number, 2, value, TempInt(static_cast<int>(xltypeNum))) != xlretSuccess)
            continue;
        if ((number.xltype & xltypeBasicMask) == xltypeNum) {
            if (!first)
                text += "; ";
            text += FloatToStr(number.val.num);
            first = false;
        }
        // Frees only a successfully coerced value.
        Excel(xlFree, nullptr, 1, &number);
    }
    WriteAnswer(buffer, text + ")");
}
