/*
 * Reads the sample of a fit from worksheet ranges named by the user. requestData starts a request
 * from the last data domain and the current selection, then shows the host's dialog box before
 * version 15, or the companion workbook's form from version 15 on or whenever the dialog box
 * cannot be shown. Both loops show their form again, keeping what the user typed, until
 * extractData has read a valid sample or the user cancels. extractData turns each range text into
 * one column of one area, reads its rows in chunks, keeps only numbers (in pairs when weighted)
 * and hands them to TData::SetData. qvGetValue answers the form's texts, and qvCmdFit is the menu
 * command that starts it all.
 */
#include "addin32/InputData.h"

#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "addin32/Addin.h"
#include "addin32/AddinWindows.h"
#include "addin32/Export.h"
#include "hosted/ExcelCall.h"
#include "hosted/SampleRefusal.h"
#include "platform/xll/SheetArea.h"
#include "platform/xll/XlFramework.h"
#include "services/LangDef.h"
#include "services/Shell.h"

// Starts as 1, continuous; requestData seeds each request with it and stores the request's domain
// back, even after a cancel.
int dataDomain = 1;

namespace {

// The dialog table has 12 item rows of 7 cells: item type, x, y, width, height, text and value.
constexpr int DialogRows = 12;
constexpr int DialogColumns = 7;
// The cell of each row that holds the item's initial value in the table and the user's value in
// the answer.
constexpr int ValueColumn = 6;
// The row of the OK button; ReadDialogAnswer answers the number in row 0's value cell, and only
// this number leads to reading the ranges.
constexpr int OkItem = 9;
// The chunks in which ranges are read.
constexpr int ChunkFrom12 = 250000;
// Before version 12, set by registerFunctions through isExcel12, ranges are read in smaller
// chunks.
constexpr int ChunkBefore12 = 50000;
// qvGetValue writes at most this many bytes and a terminating zero, so the caller's buffer needs
// room for 255 bytes.
constexpr std::size_t MaxGetValueAnswer = 254;

const char* const MacroFailedText = "Error displaying the Input Data dialog box.";

// The flag given to xlfReftext and xlfTextref: from version 15 on reference texts are written and
// read in A1 style, before that in R1C1 style.
bool A1Style()
{
    return excelVersion() >= 15;
}

// The host shows texts of the add-in's tables up to their terminating zero.
std::string CellText(const std::string& text)
{
    // A text without a zero is kept whole, since find then answers npos.
    return text.substr(0, text.find('\0'));
}

std::string Range1Label(const TDataRequest& request)
{
    return request.Weighted ? AddinTexts.XValuesLabel : AddinTexts.SampleData;
}

std::string Range2Label(const TDataRequest& request)
{
    return request.Domain == 1 ? AddinTexts.DensityValuesLabel : AddinTexts.CountValuesLabel;
}

// An empty text when the host cannot write the reference or answers something other than a text.
std::string RefText(const TXlArea& area)
{
    TXlAreaOper reference(area);
    XLOPER12 text{};
    if (excelCall(xlfReftext, &text, 2, &reference, TempBool12(A1Style())) != xlretSuccess)
        return {};
    std::string result = (text.xltype & xltypeBasicMask) == xltypeStr ? TextOf(text) : std::string();
    excelFree(&text);
    return result;
}

// Presets from the selection: one column, two adjacent columns, or two one-column areas of the
// same rows.
void PresetFromSelection(TDataRequest& request)
{
    // A failing selection call leaves the request as it is. Example: a selection of B2:C10 presets
    // B2:B10 as values and C2:C10 as weights, weighted; a selection three or more columns wide
    // presets nothing.
    XLOPER12 selection{};
    if (excelCall(xlfSelection, &selection, 0) != xlretSuccess)
        return;
    TXlArea first, second;
    bool one = false, two = false;
    const std::uint32_t type = selection.xltype & xltypeBasicMask;
    if (type == xltypeSRef) {
        // A single-area reference keeps Sheet at its default, which ReadArea also uses for a
        // reference on the current sheet.
        const XLREF12& r = selection.val.sref.ref;
        first.Ref = r;
        if (r.colFirst == r.colLast) {
            one = true;
        } else if (r.colLast == r.colFirst + 1) {
            first.Ref.colLast = r.colFirst;
            second.Ref = r;
            second.Ref.colFirst = r.colLast;
            two = true;
        }
    } else if (type == xltypeRef && selection.val.mref.lpmref != nullptr && selection.val.mref.lpmref->count == 2) {
        const XLREF12& a = selection.val.mref.lpmref->reftbl[0];
        const XLREF12& b = selection.val.mref.lpmref->reftbl[1];
        if (a.colFirst == a.colLast && b.colFirst == b.colLast && a.rwFirst == b.rwFirst && a.rwLast == b.rwLast) {
            first.Ref = a;
            second.Ref = b;
            first.Sheet = second.Sheet = selection.val.mref.idSheet;
            two = true;
        }
    }
    excelFree(&selection);
    if (one || two)
        request.Range1 = RefText(first);
    if (two) {
        request.Range2 = RefText(second);
        request.Weighted = true;
    }
}

// The definition table of the host's dialog box, in byte operands.
class TDialogTable {
public:
    // Each row is an item: Row writes its type and position, Str its text and the value cell its
    // start value. Row 0 holds the help topic, the centred position, the size 500 by 230 and the
    // caption.
    explicit TDialogTable(const TDataRequest& request)
    {
        const TAddinTexts& t = AddinTexts;
        Str(0, 0, eventHandler.HelpFile + "!2001");
        Num(0, 1, Centred(13, 500));
        Num(0, 2, Centred(14, 230));
        Int(0, 3, 500);
        Int(0, 4, 230);
        Str(0, 5, LangText("fInputData", "CAPTION"));
        Int(0, 6, 0);
        Row(1, 14, 22, 15, 300, 120);
        Row(2, 5, 45, 35, -1, -1);
        Str(2, 5, request.Weighted ? t.XValuesLabel : t.SampleData);
        Row(3, 10, 45, 50, 250, 10);
        Str(3, ValueColumn, request.Range1);
        Row(4, 113, 45, 84, 250, 10);
        Str(4, 5, Range2Label(request));
        Bool(4, ValueColumn, request.Weighted);
        // The item type of the weights range depends on weighting; it is written before Row, whose
        // -1 leaves that cell as it is.
        Num(5, 0, request.Weighted ? 10 : 210);
        Row(5, -1, 45, 99, 250, 10);
        Str(5, ValueColumn, request.Range2);
        Row(6, 111, 22, 145, 300, 67);
        Str(6, 5, LangText("fInputData", "DATA_DOMAIN"));
        Num(6, ValueColumn, request.Domain);
        Row(7, 12, 120, 165, -1, -1);
        Str(7, 5, LangText("Common", "CONT_DOM"));
        Row(8, 12, -1, -1, -1, -1);
        Str(8, 5, LangText("Common", "DISC_DOM"));
        Row(9, 1, 350, 20, 120, 10);
        Str(9, 5, "OK");
        Row(10, 2, 350, 45, 120, 10);
        Str(10, 5, LangText("Buttons", "CANCEL"));
        Row(11, 24, 350, 70, 120, 10);
        Str(11, 5, LangText("Buttons", "HELP"));
        // The cells vector is never resized after its initialiser, so the pointer to its data
        // stays valid for the table's whole life.
        oper.xltype = xltypeMulti;
        oper.val.array.lparray = cells.data();
        oper.val.array.rows = DialogRows;
        oper.val.array.columns = DialogColumns;
    }
    // Taking the address of a table yields its whole-table operand, so &table can be passed
    // straight to the host.
    XLOPER* operator&() { return &oper; }

private:
    // 84 nil cells: anything a row does not set stays empty.
    std::vector<XLOPER> cells = std::vector<XLOPER>(DialogRows * DialogColumns, Nil());
    // A deque keeps every earlier text in place when a new one is pushed, so the pointers that Str
    // stores into cells stay valid.
    std::deque<std::string> texts;
    XLOPER oper{};

    static XLOPER Nil()
    {
        XLOPER nil{};
        nil.xltype = xltypeNil;
        return nil;
    }
    XLOPER& At(int row, int column) { return cells[static_cast<std::size_t>(row * DialogColumns + column)]; }
    void Int(int row, int column, int value)
    {
        At(row, column).xltype = xltypeInt;
        // The value is narrowed to 16 bits, which is what an int operand holds.
        At(row, column).val.w = static_cast<std::int16_t>(value);
    }
    void Num(int row, int column, double value)
    {
        At(row, column).xltype = xltypeNum;
        At(row, column).val.num = value;
    }
    void Bool(int row, int column, bool value)
    {
        At(row, column).xltype = xltypeBool;
        At(row, column).val.xbool = value ? 1 : 0;
    }
    void Str(int row, int column, const std::string& text)
    {
        // A byte operand holds a length-prefixed text, so each text is converted before it is
        // stored.
        texts.push_back(AStringToPascal(text));
        At(row, column).xltype = xltypeStr;
        At(row, column).val.str = texts.back().data();
    }
    // Item type and position; -1 leaves a cell empty.
    void Row(int row, int item, int x, int y, int width, int height)
    {
        const int values[] = {item, x, y, width, height};
        for (int column = 0; column < 5; ++column)
            if (values[column] >= 0)
                Int(row, column, values[column]);
    }
    // The workspace's usable width (13) or height (14) less the dialog's size in its units.
    static double Centred(int item, double size)
    {
        XLOPER answer{};
        // A failing call or an answer that is not a number puts the dialog at 0. Example: a usable
        // width of 1000 with size 500 gives (1000 - 500 / 1.776889) * 0.5 ≈ 359.3.
        if (Excel(xlfGetWorkspace, &answer, 1, TempNum(item)) != xlretSuccess)
            return 0.0;
        const double position =
            (answer.xltype & xltypeBasicMask) == xltypeNum ? (answer.val.num - size / 1.776889) * 0.5 : 0.0;
        Excel(xlFree, nullptr, 1, &answer);
        return position;
    }
};

// What the user left in the dialog box's answer: the chosen item, and the request's cells.
int ReadDialogAnswer(const XLOPER& answer, TDataRequest& request)
{
    auto cell = [&](int row, int column) -> const XLOPER& {
        // Cells are read row by row, 7 to a row, the same layout as the table.
        return answer.val.array.lparray[row * DialogColumns + column];
    };
    // Numbers, ints and booleans are accepted as numbers; any other type takes the fallback.
    auto number = [](const XLOPER& value, double fallback) {
        switch (value.xltype & xltypeBasicMask) {
        case xltypeNum: return value.val.num;
        case xltypeInt: return static_cast<double>(value.val.w);
        case xltypeBool: return value.val.xbool != 0 ? 1.0 : 0.0;
        default: return fallback;
        }
    };
    // An answer smaller than the table answers 0, which is not OkItem, so RunDialogBox shows the
    // dialog again.
    if (answer.val.array.rows < DialogRows || answer.val.array.columns < DialogColumns)
        return 0;
    request.Range1 = CellText(TextOf(cell(3, ValueColumn)));
    request.Weighted = number(cell(4, ValueColumn), 0) != 0;
    request.Range2 = CellText(TextOf(cell(5, ValueColumn)));
    // Any value but 2 is taken as domain 1.
    request.Domain = number(cell(6, ValueColumn), 1) == 2 ? 2 : 1;
    return static_cast<int>(number(cell(0, ValueColumn), 0));
}

enum TDialogResult { drFailed, drCancelled, drRead };

TDialogResult RunDialogBox(TDataRequest& request, TData& sample)
{
    // The request is filled from every answer, so a new round shows the user's last input again,
    // after extractData's own message or after a choice other than OK.
    for (;;) {
        XLOPER answer{};
        {
            TDialogTable table(request);
            // A failing call answers drFailed, which makes requestData try the companion form.
            if (Excel(xlfDialogBox, &answer, 1, &table) != xlretSuccess)
                return drFailed;
        }
        // An answer that is not an array is taken as a cancel.
        if ((answer.xltype & xltypeBasicMask) != xltypeMulti) {
            Excel(xlFree, nullptr, 1, &answer);
            return drCancelled;
        }
        const int chosen = ReadDialogAnswer(answer, request);
        Excel(xlFree, nullptr, 1, &answer);
        if (chosen == OkItem && extractData(request, sample))
            return drRead;
    }
}

bool RunCompanionForm(TDataRequest& request, TData& sample)
{
    for (;;) {
        XLOPER12 answer{};
        // The form's macro is run with the domain, the weighting as 2 or 1, and both range texts.
        const int rc = excelCall(xlUDF, &answer, 5, TempStr12(Utf8ToUtf16(InputDataMacro)), TempInt12(request.Domain),
                                 TempInt12(request.Weighted ? 2 : 1), TempStr12(Utf8ToUtf16(request.Range1)),
                                 TempStr12(Utf8ToUtf16(request.Range2)));
        // A failed call or an answer that is not a text ends the request with a message; the
        // answer is freed only when the call succeeded.
        if (rc != xlretSuccess || (answer.xltype & xltypeBasicMask) != xltypeStr) {
            if (rc == xlretSuccess)
                excelFree(&answer);
            ShowInfoMessage(std::string(MacroFailedText) + " " + AddinTexts.ContactSupport, 0);
            return false;
        }
        const std::string text = TextOf(answer);
        excelFree(&answer);
        bool ok = false;
        // A malformed answer counts as a cancel, just as an answer whose OK flag is 0.
        if (!ParseMacroAnswer(text, ok, request) || !ok)
            return false;
        // A failed read shows the form again with the request as parsed.
        if (extractData(request, sample))
            return true;
    }
}

// A reference text of the request as one area; false when the host cannot read it (no message)
// and, with refused set, when it is not one column of one area on a sheet.
bool ReadArea(const std::string& text, TXlArea& area, bool& refused)
{
    // Answers false only when xlfTextref fails; every later check sets refused and still answers
    // true.
    refused = false;
    const bool a1 = A1Style();
    XLOPER12 reference{};
    if (excelCall(xlfTextref, &reference, 2, TempStr12(Utf8ToUtf16(text)), TempBool12(a1)) != xlretSuccess)
        return false;
    const std::uint32_t type = reference.xltype & xltypeBasicMask;
    if (type == xltypeSRef) {
        // A single-area reference lies on the current sheet, kept as Sheet 0.
        area.Ref = reference.val.sref.ref;
        area.Sheet = 0;
    } else if (type == xltypeRef && reference.val.mref.lpmref != nullptr && reference.val.mref.lpmref->count == 1) {
        // The sheet that the text names is read, not the same rows of the current one.
        area.Ref = reference.val.mref.lpmref->reftbl[0];
        area.Sheet = reference.val.mref.idSheet;
    } else {
        refused = true;
    }
    excelFree(&reference);
    // FitToSheet must accept the text for the sheet size of this version, and the area must be
    // exactly one column wide.
    if (!refused && (!FitToSheet(text, a1, columnLetter, SheetSizeOfVersion(excelVersion()), area.Ref) ||
                     area.Ref.colFirst != area.Ref.colLast))
        refused = true;
    return true;
}

bool IsNumber(const XLOPER12& value)
{
    return (value.xltype & xltypeBasicMask) == xltypeNum;
}

}  // namespace

bool ParseMacroAnswer(const std::string& answer, bool& ok, TDataRequest& request)
{
    // The answer is split at each separator; an answer without one gives a single field, and a
    // separator at the end gives an empty last field. Fields after the fifth are ignored.
    std::vector<std::string> fields;
    std::size_t start = 0;
    const std::size_t width = std::strlen(MacroFieldSeparator);
    for (;;) {
        const std::size_t at = answer.find(MacroFieldSeparator, start);
        fields.push_back(answer.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            break;
        start = at + width;
    }
    if (fields.size() < 5)
        return false;
    int numbers[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::string& field = fields[static_cast<std::size_t>(i)];
        // Each of the first three fields must be an optional leading minus and 1 to 9 digits, so
        // stoi can neither throw nor overflow. Example: "-1" passes with one digit, while "", "-"
        // and "1a" are refused.
        const std::size_t digits = field.size() - (field.rfind('-', 0) == 0 ? 1 : 0);
        if (digits == 0 || digits > 9 || field.find_first_not_of("0123456789", field.size() - digits) != std::string::npos)
            return false;
        numbers[i] = std::stoi(field);
    }
    // A zero flag is a cancel: the request is left unchanged and the answer still counts as well
    // formed.
    ok = numbers[0] != 0;
    if (!ok)
        return true;
    // The form lies outside the add-in: anything but a known domain and weighting, or a range
    // text that no reference can be, is a garbled answer.
    if ((numbers[1] != 1 && numbers[1] != 2) || (numbers[2] != 1 && numbers[2] != 2))
        return false;
    for (int i = 3; i < 5; ++i) {
        const std::string& range = fields[static_cast<std::size_t>(i)];
        // A range text longer than MaxByteTextLength, or with a control character, is refused.
        if (range.size() > MaxByteTextLength)
            return false;
        for (char c : range)
            if (static_cast<unsigned char>(c) < ' ')
                return false;
    }
    request.Domain = numbers[1];
    request.Weighted = numbers[2] == 2;
    request.Range1 = fields[3];
    request.Range2 = fields[4];
    return true;
}

bool extractData(const TDataRequest& request, TData& sample)
{
    const TAddinTexts& t = AddinTexts;
    TXlArea areas[2];
    const int ranges = request.Weighted ? 2 : 1;
    for (int i = 0; i < ranges; ++i) {
        bool refused = false;
        // An unreadable reference text ends the read without a message of its own.
        if (!ReadArea(i == 0 ? request.Range1 : request.Range2, areas[i], refused))
            return false;
        if (refused) {
            ShowInfoMessage((i == 0 ? Range1Label(request) : Range2Label(request)) + " " + t.SpecSingleCol, 0);
            return false;
        }
    }
    if (request.Weighted) {
        // Values and weights may not be one and the same column of one sheet.
        if (areas[0].Sheet == areas[1].Sheet && areas[0].Ref.colFirst == areas[1].Ref.colFirst) {
            ShowInfoMessage(FormatPattern(t.DiffField, request.Domain == 1 ? t.Density : t.Count), 0);
            return false;
        }
        if (areas[0].Ref.rwFirst != areas[1].Ref.rwFirst || areas[0].Ref.rwLast != areas[1].Ref.rwLast) {
            ShowInfoMessage(t.ErrRowRanges, 0);
            return false;
        }
    }
    const int rows = areas[0].Rows();
    const int chunk = isExcel12 ? ChunkFrom12 : ChunkBefore12;
    std::vector<double> values, weights;
    int unpaired = 0;
    // At least one slot is reserved, so an empty area still reserves something.
    values.reserve(static_cast<std::size_t>(std::max(rows, 1)));
    if (request.Weighted)
        weights.reserve(static_cast<std::size_t>(std::max(rows, 1)));
    // Example: rows 1 to 600000 with chunks of 250000 are read as 1-250000, 250001-500000 and
    // 500001-600000.
    for (int first = areas[0].Ref.rwFirst; first <= areas[0].Ref.rwLast; first += chunk) {
        const int last = std::min(first + chunk - 1, areas[0].Ref.rwLast);
        XLOPER12 cells{}, weightCells{};
        // A chunk that cannot be read is skipped with no message, and the values already read are
        // kept.
        if (!excelReadRows(areas[0], first, last, cells))
            continue;
        if (request.Weighted && !excelReadRows(areas[1], first, last, weightCells)) {
            excelFree(&cells);
            continue;
        }
        // n is capped by both the cells the host answered and the chunk's length; the loop stops
        // at the shorter of the two answers.
        const int n = std::min(cells.val.array.rows * cells.val.array.columns, last - first + 1);
        const int m = request.Weighted ? weightCells.val.array.rows * weightCells.val.array.columns : n;
        for (int row = 0; row < n && row < m; ++row) {
            const XLOPER12& value = cells.val.array.lparray[row];
            // Values and weights count only in pairs of numbers; a row with only one of them is
            // left out and counted, a row with neither is a gap.
            if (request.Weighted && IsNumber(value) != IsNumber(weightCells.val.array.lparray[row]))
                ++unpaired;
            if (!IsNumber(value) || (request.Weighted && !IsNumber(weightCells.val.array.lparray[row])))
                continue;
            values.push_back(value.val.num);
            if (request.Weighted)
                weights.push_back(weightCells.val.array.lparray[row].val.num);
        }
        excelFree(&cells);
        if (request.Weighted)
            excelFree(&weightCells);
    }
    // The count covers only the numbers kept, so a range of many cells with fewer than 5 numbers
    // is refused.
    if (values.size() < 5) {
        ShowInfoMessage(t.ErrSampleSize, 0);
        return false;
    }
    const int code = sample.SetData(request.Domain, request.Weighted ? wtWeighted : wtPlain,
                                    static_cast<int>(values.size()), values.data(),
                                    request.Weighted ? weights.data() : nullptr);
    // A refusal that has a message shows it; any other code but sdAccepted ends with false and no
    // message.
    if (const std::string* message = SampleRefusalMessage(code, t)) {
        ShowInfoMessage(*message, 0);
        return false;
    }
    // Example: 3 rows with a value but no weight, or the other way round, show the plural form of
    // the skipped-rows text with 3.
    if (code == sdAccepted && unpaired > 0)
        ShowInfoMessage(FormatPattern(CountForm(unpaired, t.RowSkipped, t.RowsSkipped), std::to_string(unpaired)), 0);
    return code == sdAccepted;
}

bool requestData(TData& sample)
{
    TDataRequest request;
    request.Domain = dataDomain;
    PresetFromSelection(request);
    bool read = false;
    TDialogResult dialog = drFailed;
    // Before version 15 the dialog box is tried first; from 15 on, dialog stays drFailed, so only
    // the companion form is shown.
    if (excelVersion() < 15) {
        dialog = RunDialogBox(request, sample);
        read = dialog == drRead;
    }
    // A dialog box that was cancelled does not fall back to the form; only a dialog box that
    // failed does.
    if (dialog == drFailed)
        read = RunCompanionForm(request, sample);
    dataDomain = request.Domain;
    return read;
}

QV_XLL_EXPORT void qvGetValue(char* buffer)
{
    if (buffer == nullptr)
        return;
    // The key is read up to its zero or MaxByteTextLength bytes, whichever comes first.
    const std::string key(buffer, strnlen(buffer, MaxByteTextLength));
    const TAddinTexts& t = AddinTexts;
    // An unknown key leaves the answer empty, so the buffer gets an empty text.
    std::string answer;
    if (key == "HELP_FNAME")
        answer = eventHandler.HelpFile;
    else if (key == "SAMPLE_DATA")
        answer = t.SampleData;
    else if (key == "X_VAL")
        answer = t.XValuesLabel;
    else if (key == "DENSITY_VAL")
        answer = t.DensityValuesLabel;
    else if (key == "COUNT_VAL")
        answer = t.CountValuesLabel;
    else if (key == "OK")
        answer = "OK";
    else if (key == "CANCEL")
        answer = LangText("Buttons", "CANCEL");
    else if (key == "HELP")
        answer = LangText("Buttons", "HELP");
    else if (key == "DATA_DOMAIN")
        answer = LangText("fInputData", "DATA_DOMAIN");
    else if (key == "CONT_DOM")
        answer = LangText("Common", "CONT_DOM");
    else if (key == "DISC_DOM")
        answer = LangText("Common", "DISC_DOM");
    else if (key == "FINPUTDATA_CAPTION")
        answer = LangText("fInputData", "CAPTION");
    const std::string_view cut = CutUtf8(answer, MaxGetValueAnswer);
    // The answer overwrites the key in the caller's buffer.
    std::memcpy(buffer, cut.data(), cut.size());
    buffer[cut.size()] = '\0';
}

QV_XLL_EXPORT int qvCmdFit()
{
    try {
        // The host's window handle is updated before any message or window is shown.
        updateAppHandle();
        TAddinWindows& windows = AddinWindows();
        // With English texts an open results window stops the command with a message; with any
        // other language it is closed and the fit goes on.
        if (windows.FitWindowExists()) {
            if (LangDef.GetLanguageCode() == "en") {
                ShowInfoMessage("Please close the Fitting Results window.", 0);
                return 0;
            }
            windows.CloseFitWindow();
        }
        // The sample is owned here until FitAndShow takes it over.
        auto sample = std::make_unique<TData>();
        if (!requestData(*sample))
            return 0;
        windows.FitAndShow(std::move(sample));
    } catch (...) {
    }
    // Every exception is swallowed, and the command always answers 0 to the host.
    return 0;
}
