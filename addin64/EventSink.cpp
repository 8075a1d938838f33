/*
 * Carries the server's event calls to the host. TEventDispatch::Invoke copies the arguments into
 * declared order and passes them to QuorvaneEventHandler::InvokeEvent, which checks the argument
 * count and hands each event to a helper here. Answers go back by writing into by-reference
 * integer arguments. A paste copies the server's array, finds the start cell (inserting a sheet
 * for destination 2), then writes one column through the host, cut at the sheet's last row. Every
 * event returns S_OK, failures included, and the dispatch object's reference count lives in the
 * handler.
 */
#include "addin64/EventSink.h"

#include <algorithm>
#include <string>
#include <vector>

#include "addin64/Addin64.h"
#include "addin64/XlHelpers.h"
#include "platform/xll/XlFramework.h"
#include "services/LangDef.h"

namespace QuorvaneXL64 {

namespace {

// The destination value that puts a paste at A1 of a newly inserted sheet; any other value pastes
// at the selection.
constexpr int NewSheet = 2;

// Writes an answer into an integer argument: through to the server when passed by reference,
// into the copy only when passed by value, nowhere for any other type.
void WriteInt(VARIANT& arg, std::int32_t value)
{
    if (arg.vt == (VT_BYREF | VT_I4) && arg.plVal != nullptr)
        *arg.plVal = value;
    else if (arg.vt == VT_I4)
        arg.lVal = value;
}

// The array of an argument, by value or by reference; null for any other type.
SAFEARRAY* ArrayOf(const VARIANT& arg)
{
    if ((arg.vt & VT_ARRAY) == 0)
        return nullptr;
    if ((arg.vt & VT_BYREF) != 0)
        return arg.pparray != nullptr ? *arg.pparray : nullptr;
    return arg.parray;
}

// Pastes the server's numbers: args[0] is the destination, args[1] the array. It works on a copy,
// so the server's array is neither locked nor changed, and once made the copy is destroyed
// whatever the outcome.
void SetRandomData(std::vector<VARIANT>& args)
{
    int destination = 0;
    SAFEARRAY* source = ArrayOf(args[1]);
    if (!VariantToInt(args[0], destination) || source == nullptr)
        return;
    SAFEARRAY* copy = nullptr;
    if (SafeArrayCopy(source, &copy) != S_OK || copy == nullptr)
        return;
    LONG lower = 0;
    // Starts below lower so a failed bound query cannot pass the upper >= lower test; with bounds
    // 0 and 9 the count is 10.
    LONG upper = -1;
    VARTYPE type = VT_EMPTY;
    void* data = nullptr;
    // Only doubles are read as doubles.
    if (SafeArrayGetDim(copy) == 1 && SafeArrayGetVartype(copy, &type) == S_OK && type == VT_R8 &&
        SafeArrayGetLBound(copy, 1, &lower) == S_OK && SafeArrayGetUBound(copy, 1, &upper) == S_OK &&
        upper >= lower && SafeArrayAccessData(copy, &data) == S_OK) {
        // Without a handler the data are dropped silently.
        QuorvaneEventHandler* handler = pQuorvaneEventHandler;
        if (handler != nullptr)
            handler->pasteRandomData(destination, static_cast<int>(upper - lower + 1), static_cast<const double*>(data));
        SafeArrayUnaccessData(copy);
    }
    SafeArrayDestroy(copy);
}

void GetRandomDataInfo(std::vector<VARIANT>& args)
{
    // The first answer starts at 0, so the server reads 0 when the host query fails or answers
    // anything but the number 1 or 3.
    WriteInt(args[0], 0);
    XLOPER12 kind{};
    if (excelCall(xlfGetDocument, &kind, 1, TempNum12(3)) == xlretSuccess) {
        if ((kind.xltype & xltypeBasicMask) == xltypeNum && (kind.val.num == 1.0 || kind.val.num == 3.0))
            WriteInt(args[0], 1);
        excelFree(&kind);
    }
    // The row limit is answered even when the sheet cannot take data.
    WriteInt(args[1], excelMaxRows());
}

void ProgressCanceled(std::vector<VARIANT>& args)
{
    XLOPER pressed{};
    bool canceled = false;
    // xlAbort with no argument polls whether the user pressed Esc; a failed call or a non-Boolean
    // answer counts as not canceled.
    if (Excel(xlAbort, &pressed, 0) == xlretSuccess) {
        canceled = (pressed.xltype & xltypeBasicMask) == xltypeBool && pressed.val.xbool != 0;
        Excel(xlFree, nullptr, 1, &pressed);
    }
    WriteInt(args[0], canceled ? 1 : 0);
}

// The start cell of a paste: A1 of a new sheet, or the selection's first cell.
void StartCell(int destination, int& row, int& column)
{
    row = 0;
    column = 0;
    // When the host answers a sheet name, that sheet is selected and a sheet inserted there;
    // otherwise xlcNew runs. Row and column stay 0, which is A1 of the sheet then active.
    if (destination == NewSheet) {
        XLOPER12 sheetName{};
        if (excelCall(xlfGetWorkbook, &sheetName, 1, TempNum12(38)) != xlretSuccess)
            return;
        if ((sheetName.xltype & xltypeBasicMask) == xltypeStr &&
            excelCall(xlcSelectSheet, nullptr, 1, &sheetName) == xlretSuccess)
            excelCall(xlcInsertSheet, nullptr, 1, TempNum12(1));
        else
            excelCall(xlcNew, nullptr, 1, TempNum12(1));
        excelFree(&sheetName);
        return;
    }
    XLOPER12 selection{};
    if (excelCall(xlfSelection, &selection, 0) != xlretSuccess)
        return;
    // Only a single-area selection gives a start cell; a multi-area selection or a failed query
    // leaves 0, 0, so the paste starts at A1 of the active sheet.
    if ((selection.xltype & xltypeBasicMask) == xltypeSRef) {
        row = selection.val.sref.ref.rwFirst;
        column = selection.val.sref.ref.colFirst;
    }
    excelFree(&selection);
}

// The add-in keeps no language texts of its own: this rare message reads the user's language
// when it is needed. Empty when the language files cannot be read.
std::string ValuesLeftOutText(int count)
{
    try {
        TLangDef texts;
        texts.LoadFromResources(ProgramLanguageCodes, ProgramResources);
        texts.RestoreLanguage(LanguageSettingsKey, LanguageSettingsValue);
        std::string text = texts.GetCountText("fRand", "VALUES_LEFT_OUT", count, "");
        texts.Clear();
        // Only the first %s becomes the count: with 4 values left out it reads 4, and any later %s
        // stays as it is.
        if (const std::size_t at = text.find("%s"); at != std::string::npos)
            text.replace(at, 2, std::to_string(count));
        return text;
    } catch (...) {
        return {};
    }
}

}  // namespace

HRESULT TEventDispatch::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    // All three identities answer the same IDispatch pointer, which lets the server connect it as
    // its event sink.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IQuorvaneEvents) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG TEventDispatch::AddRef()
{
    // The count lives in the handler; reaching zero frees nothing, since this object is a member
    // of the handler and lives as long as it does.
    return static_cast<ULONG>(++handler.RefCount);
}

ULONG TEventDispatch::Release()
{
    return static_cast<ULONG>(--handler.RefCount);
}

// No type information is offered and GetIDsOfNames is not implemented, so the server must call
// Invoke with the fixed event identifiers.
HRESULT TEventDispatch::GetTypeInfoCount(UINT* count)
{
    if (count == nullptr)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT TEventDispatch::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

HRESULT TEventDispatch::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

HRESULT TEventDispatch::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*)
{
    // The copies share what they point at with the caller, so answers by reference reach it.
    std::vector<VARIANT> args;
    // DISPPARAMS stores arguments last first, so walking down from cArgs gives declared order:
    // with two arguments, rgvarg[1] becomes args[0].
    if (params != nullptr && params->rgvarg != nullptr)
        for (UINT i = params->cArgs; i > 0; --i)
            args.push_back(params->rgvarg[i - 1]);
    return handler.InvokeEvent(id, args);
}

HRESULT QuorvaneEventHandler::InvokeEvent(DISPID id, std::vector<VARIANT>& args)
{
    try {
        switch (id) {
        case QuorvaneOnGetRandomDataInfo:
            // Each event runs only with its declared argument count; a call with any other count
            // is ignored but still answered S_OK.
            if (args.size() == 2)
                GetRandomDataInfo(args);
            break;
        case QuorvaneOnSetRandomData:
            if (args.size() == 2)
                SetRandomData(args);
            break;
        case QuorvaneOnSetEnabled: {
            int enabled = 0;
            // Enabled 0 turns the host's input off (xlcDisableInput TRUE); any nonzero value turns
            // it back on.
            if (args.size() == 1 && VariantToInt(args[0], enabled))
                Excel(xlcDisableInput, nullptr, 1, TempBool(enabled == 0));
            break;
        }
        case QuorvaneOnProgressInit:
        case QuorvaneOnProgressUpdate:
            // The host shows no progress of the server's work.
            break;
        case QuorvaneOnProgressCanceled:
            if (args.size() == 1)
                ProgressCanceled(args);
            break;
        default: break;
        }
    } catch (...) {
        // The server hears no failure of the host's.
    }
    return S_OK;
}

bool QuorvaneEventHandler::pasteRandomData(int destination, int count, const double* values)
{
    if (count < 1 || values == nullptr)
        return false;
    int row = 0;
    int column = 0;
    StartCell(destination, row, column);
    TXlArea area;
    XLOPER12 sheet{};
    // The sheet is read after StartCell, so a sheet inserted for destination 2 is the one written;
    // when the query fails, area.Sheet keeps its default.
    if (excelCall(xlSheetId, &sheet, 0) == xlretSuccess) {
        if ((sheet.xltype & xltypeBasicMask) == xltypeRef)
            area.Sheet = sheet.val.mref.idSheet;
        excelFree(&sheet);
    }
    const int maxRows = excelMaxRows();
    // Rows are zero-based: with a limit of 1048576, a start row of 1048570 and 10 values, n is 6
    // and 4 are reported left out; a start at or past the limit gives n 0 and no write.
    const int n = row + count > maxRows ? std::max(maxRows - row, 0) : count;
    if (n == 0)
        return false;
    area.Ref = {row, row + n - 1, column, column};
    int rc = xlretFailed;
    try {
        // excelSetColumn reads the first n values; a throw counts as a refused write.
        rc = excelSetColumn(area, values);
    } catch (...) {
        rc = xlretFailed;
    }
    // The left-out message follows only a successful write.
    if (rc == xlretSuccess && n < count)
        if (const std::string text = ValuesLeftOutText(count - n); !text.empty())
            messageInfo(text);
    return rc == xlretSuccess;
}

}  // namespace QuorvaneXL64
