// The worksheet functions that the outside server computes: DistFit fits a named distribution to
// a range, the Dist* functions evaluate a distribution text.
#include <pthread.h>

#include <cstdlib>
#include <cstring>

#include "addin64/Addin64.h"
#include "addin64/XlHelpers.h"
#include "platform/xll/XlFramework.h"

namespace {

using namespace QuorvaneXL64;

// 254 bytes keep the count in one byte and leave room in the MaxAnswer + 2 byte buffer.
constexpr std::size_t MaxAnswer = 254;
// The first buffer holds 10000 values; each growth doubles it, to 20000, then 40000.
constexpr int FirstFitCapacity = 10000;
// Fewer than five numeric cells give the sample-size message instead of a fit.
constexpr int MinSampleSize = 5;

// The calling thread's buffer of DistFit values, freed when the thread ends. Only plain pointers
// are thread local, so that no destructor keeps the add-in loaded.
thread_local double* fitValues = nullptr;
thread_local int fitCapacity = 0;
// The answer text of the calling thread's last DistFit, byte-counted.
thread_local char fitAnswer[MaxAnswer + 2];

// Runs at thread end through the pthread key with the thread's last registered buffer.
void FreeFitValues(void* buffer)
{
    std::free(buffer);
}

// The key lets a thread's buffer be freed when the thread ends without a thread_local destructor.
// Made records whether the key exists, and both Reserve and the destructor check it.
struct TFitValuesKey {
    pthread_key_t Key{};
    bool Made = pthread_key_create(&Key, FreeFitValues) == 0;
    // At unload it deletes the key and frees only the buffer of the thread that runs the static
    // destruction.
    ~TFitValuesKey()
    {
        if (!Made)
            return;
        pthread_key_delete(Key);
        std::free(fitValues);
        fitValues = nullptr;
        fitCapacity = 0;
    }
};

TFitValuesKey FitValuesKey;

// Room for one more value; false when memory runs out.
bool Reserve(int count)
{
    // Grows only when count has reached the capacity: with 10000 slots, writing value 10000 (index
    // 10000) triggers growth.
    if (count < fitCapacity)
        return true;
    const int capacity = fitCapacity == 0 ? FirstFitCapacity : fitCapacity * 2;
    auto* grown = static_cast<double*>(std::malloc(static_cast<std::size_t>(capacity) * sizeof(double)));
    if (grown == nullptr)
        return false;
    // Only the count values already written are copied into the new buffer.
    if (fitValues != nullptr)
        std::memcpy(grown, fitValues, static_cast<std::size_t>(count) * sizeof(double));
    std::free(fitValues);
    fitValues = grown;
    fitCapacity = capacity;
    // The new pointer replaces the old one under the key, so the thread-end destructor frees the
    // current buffer and not a freed one.
    if (FitValuesKey.Made)
        pthread_setspecific(FitValuesKey.Key, fitValues);
    return true;
}

XLOPER* TextAnswer(const std::string& text)
{
    // The text is cut to at most MaxAnswer bytes so its length fits the count byte.
    const std::string_view cut = CutUtf8(text, MaxAnswer);
    fitAnswer[0] = static_cast<char>(static_cast<unsigned char>(cut.size()));
    std::memcpy(fitAnswer + 1, cut.data(), cut.size());
    // The record points into the thread's fitAnswer, which stays valid until the same thread's
    // next text answer overwrites it.
    XLOPER* result = xlResult();
    result->xltype = xltypeStr;
    result->val.str = fitAnswer;
    return result;
}

// The numbers of the data array, row by row; -1 when the buffer cannot hold them.
int CollectNumbers(const XLOPER12& data)
{
    // Only cells whose basic type is a number are counted; text, blanks and errors are skipped.
    // For example, a 3×2 range with one text cell gives five values.
    int count = 0;
    const int cells = data.val.array.rows * data.val.array.columns;
    for (int i = 0; i < cells; ++i) {
        const XLOPER12& cell = data.val.array.lparray[i];
        if ((cell.xltype & xltypeBasicMask) != xltypeNum)
            continue;
        if (!Reserve(count))
            return -1;
        fitValues[count++] = cell.val.num;
    }
    return count;
}

// Checks run in this order: options, data shape, count of numbers, then the server. Input faults
// therefore give a message text, and only a missing or failing server gives #VALUE!.
XLOPER* FitThroughServer(const std::string& name, XLOPER12* data, XLOPER* options)
{
    std::string optionText;
    if (!excelInputMissing(options)) {
        if ((options->xltype & xltypeBasicMask) != xltypeStr)
            return TextAnswer(STR_INV_OPTIONS);
        // An options text that cannot be converted falls back to no options rather than to an
        // error.
        try {
            optionText = pascalToAString(options->val.str);
        } catch (...) {
            optionText.clear();
        }
    }
    if (excelInputMissing(data) || (data->xltype & xltypeBasicMask) != xltypeMulti)
        return TextAnswer(STR_INV_INPUT_DATA);
    const int count = CollectNumbers(*data);
    if (count < 0)
        return TextAnswer(STR_INV_INPUT_DATA);
    if (count < MinSampleSize)
        return TextAnswer(STR_ERR_SAMPLE_SIZE);
    if (pQuorvane == nullptr)
        return ResultValueError();
    // The values are copied out of the thread buffer into a fresh zero-based vector of doubles for
    // the server.
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(count));
    if (array == nullptr)
        return TextAnswer(STR_INV_INPUT_DATA);
    void* items = nullptr;
    if (SafeArrayAccessData(array, &items) == S_OK) {
        std::memcpy(items, fitValues, static_cast<std::size_t>(count) * sizeof(double));
        SafeArrayUnaccessData(array);
    }
    BSTR nameText = BstrFromText(name);
    BSTR optionsText = BstrFromText(optionText);
    BSTR answer = nullptr;
    HRESULT hr = E_FAIL;
    // An exception from the server leaves hr at E_FAIL, so it is reported like a failed call.
    try {
        hr = pQuorvane->DistFit(nameText, array, optionsText, &answer);
    } catch (...) {
    }
    SysFreeString(nameText);
    SysFreeString(optionsText);
    SafeArrayDestroy(array);
    const std::string text = TakeBstr(answer);
    // A failed call shows as an error, never as a text that looks like a result.
    if (hr != S_OK || text.empty())
        return ResultValueError();
    return TextAnswer(text);
}

// Every failure, whether no server, no text or a failed call, is thrown to the one catch and
// becomes #VALUE!.
XLOPER* DistFuncRaw(int code, const char* text, double x)
{
    double result = 0.0;
    try {
        if (pQuorvane == nullptr || text == nullptr)
            throw 0;
        // The text is read up to MaxByteTextLength bytes, so an unterminated buffer is not read
        // past that limit.
        BSTR distText = BstrFromText(std::string(text, strnlen(text, MaxByteTextLength)));
        const HRESULT hr = pQuorvane->DistFunc(code, distText, x, &result);
        SysFreeString(distText);
        if (hr != S_OK)
            throw 0;
    } catch (...) {
        return ResultValueError();
    }
    return ResultNumber(result);
}

}  // namespace

QV_XL64_EXPORT XLOPER* DistFit(char* name, XLOPER12* data, XLOPER* options)
{
    // Alerts are turned off for the whole call and turned back on after it, also when an exception
    // was caught.
    excelOleSetApplicationDisplayAlerts(0);
    XLOPER* result = ResultValueError();
    try {
        initQuorvaneCOM();
        // Writing a terminator at MaxAnswer caps the name at 254 bytes before it is copied.
        if (name != nullptr)
            name[MaxAnswer] = '\0';
        result = FitThroughServer(name == nullptr ? std::string() : std::string(name), data, options);
    } catch (...) {
        result = ResultValueError();
    }
    excelOleSetApplicationDisplayAlerts(1);
    return result;
}

QV_XL64_EXPORT XLOPER* DistPdf(char* text, double x)
{
    return DistFuncRaw(14, text, x);
}

QV_XL64_EXPORT XLOPER* DistCdf(char* text, double x)
{
    return DistFuncRaw(15, text, x);
}

QV_XL64_EXPORT XLOPER* DistSurv(char* text, double x)
{
    return DistFuncRaw(16, text, x);
}

QV_XL64_EXPORT XLOPER* DistHaz(char* text, double x)
{
    return DistFuncRaw(17, text, x);
}

QV_XL64_EXPORT XLOPER* DistCumHaz(char* text, double x)
{
    return DistFuncRaw(18, text, x);
}

QV_XL64_EXPORT XLOPER* DistInv(char* text, double p)
{
    return DistFuncRaw(19, text, p);
}

// The summary functions have no point argument and pass 0.0 in its place.
QV_XL64_EXPORT XLOPER* DistMode(char* text)
{
    return DistFuncRaw(13, text, 0.0);
}

QV_XL64_EXPORT XLOPER* DistMean(char* text)
{
    return DistFuncRaw(3, text, 0.0);
}

QV_XL64_EXPORT XLOPER* DistVar(char* text)
{
    return DistFuncRaw(6, text, 0.0);
}

QV_XL64_EXPORT XLOPER* DistStdev(char* text)
{
    return DistFuncRaw(7, text, 0.0);
}

QV_XL64_EXPORT XLOPER* DistSkew(char* text)
{
    return DistFuncRaw(8, text, 0.0);
}

QV_XL64_EXPORT XLOPER* DistKurt(char* text)
{
    return DistFuncRaw(9, text, 0.0);
}

QV_XL64_EXPORT XLOPER* DistRand(char* text)
{
    return DistFuncRaw(20, text, 0.0);
}
