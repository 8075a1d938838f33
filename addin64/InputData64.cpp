/*
 * Gets the fit command's data from the user and reads it into arrays. requestData proposes ranges
 * from the selection, then loops: ShowDialog runs the companion workbook's form through xlUDF with
 * the current choices, and extractData converts the returned range texts, checks them, reads their
 * numbers chunk by chunk and builds VT_R8 arrays. When a check fails, a message is shown and the
 * form opens again with the user's texts. qvGetValue is the export that answers text keys in the
 * caller's own buffer.
 */
#include "addin64/InputData64.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "addin64/Addin64.h"
#include "addin64/XlHelpers.h"
#include "hosted/CompanionForm.h"
#include "platform/xll/SheetArea.h"
#include "platform/xll/XlFramework.h"

namespace QuorvaneXL64 {

namespace {

// Rows read per host call, larger when xlVer12 is set: 600000 rows take 3 reads from 12 on
// (250000, 250000, 100000) and 12 before.
constexpr int ChunkFrom12 = 250000;
constexpr int ChunkBefore12 = 50000;
// Fewer numbers than this, after non-numbers are skipped, fail with a message.
constexpr int MinSampleSize = 5;
// Longest answer qvGetValue writes, in bytes; with its terminator the caller's buffer must hold
// 255.
constexpr std::size_t MaxGetValueAnswer = 254;

std::u16string Wide(const std::string& text)
{
    return Utf8ToUtf16(text);
}

// The A1 text of an area; false when the host does not answer a text.
bool ReferenceText(const TXlArea& area, std::string& text)
{
    TXlAreaOper reference(area);
    XLOPER12 answer{};
    // The TRUE argument asks for A1 style rather than R1C1.
    if (excelCall(xlfReftext, &answer, 2, &reference, TempBool12(true)) != xlretSuccess)
        return false;
    const bool isText = (answer.xltype & xltypeBasicMask) == xltypeStr;
    if (isText)
        text = TextOf(answer);
    excelFree(&answer);
    return isText;
}

// Ranges proposed from the selection: one column, two adjacent columns, or two one-column
// areas over the same rows.
std::vector<TXlArea> ProposedAreas()
{
    std::vector<TXlArea> areas;
    XLOPER12 selection{};
    if (excelCall(xlfSelection, &selection, 0) != xlretSuccess)
        return areas;
    const std::uint32_t type = selection.xltype & xltypeBasicMask;
    // A single-area selection is taken with sheet 0; two areas keep the reference's sheet. B2:C10
    // proposes B2:B10 and C2:C10; a wider selection, or areas over different rows, proposes
    // nothing.
    if (type == xltypeSRef) {
        const XLREF12 r = selection.val.sref.ref;
        if (r.colFirst == r.colLast) {
            areas.push_back({r, 0});
        } else if (r.colLast == r.colFirst + 1) {
            areas.push_back({{r.rwFirst, r.rwLast, r.colFirst, r.colFirst}, 0});
            areas.push_back({{r.rwFirst, r.rwLast, r.colLast, r.colLast}, 0});
        }
    } else if (type == xltypeRef && selection.val.mref.lpmref != nullptr && selection.val.mref.lpmref->count == 2) {
        const XLREF12 a = selection.val.mref.lpmref->reftbl[0];
        const XLREF12 b = selection.val.mref.lpmref->reftbl[1];
        if (a.rwFirst == b.rwFirst && a.rwLast == b.rwLast && a.colFirst == a.colLast && b.colFirst == b.colLast) {
            areas.push_back({a, selection.val.mref.idSheet});
            areas.push_back({b, selection.val.mref.idSheet});
        }
    }
    excelFree(&selection);
    return areas;
}

// Splits at each MacroFieldSeparator and keeps empty fields: a text without one gives one field,
// and a trailing separator gives a last empty field.
std::vector<std::string> SplitFields(const std::string& answer)
{
    std::vector<std::string> fields;
    const std::size_t width = std::strlen(MacroFieldSeparator);
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = answer.find(MacroFieldSeparator, start);
        fields.push_back(answer.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return fields;
        start = at + width;
    }
}

bool ParseInt(const std::string& text, int& value)
{
    try {
        std::size_t used = 0;
        // The whole text must be a number: "12x" and an empty text fail, as does a value out of
        // int range, which stoi reports by throwing.
        value = std::stoi(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

enum TDialogResult { drRead, drFailed, drInvalid, drCancelled };

// One round of the form: the user's choices in the four fields.
TDialogResult ShowDialog(int& weightKind, int& dataLayout, std::string& range1, std::string& range2)
{
    XLOPER answer{};
    // Passes the current choices so each round of the form opens with them; the macro answers one
    // text whose fields are the OK flag, weight kind, data layout and the two range texts.
    const int rc = Excel(xlUDF, &answer, 5, TempStr(InputDataMacro), TempInt(weightKind), TempInt(dataLayout),
                         TempStr(range1), TempStr(range2));
    if (rc != xlretSuccess || (answer.xltype & xltypeBasicMask) != xltypeStr) {
        // The answer is freed only when the call succeeded; a failure or a non-text answer shows
        // MacroFailedText.
        if (rc == xlretSuccess)
            Excel(xlFree, nullptr, 1, &answer);
        messageInfo(MacroFailedText);
        return drFailed;
    }
    const std::vector<std::string> fields = SplitFields(TextOf(answer));
    Excel(xlFree, nullptr, 1, &answer);
    if (fields.size() < 5)
        return drInvalid;
    int ok = 0;
    if (!ParseInt(fields[0], ok) || !ParseInt(fields[1], weightKind) || !ParseInt(fields[2], dataLayout))
        return drInvalid;
    range1 = fields[3];
    range2 = fields[4];
    // An OK flag of 0 means cancelled; weightKind, dataLayout and the range texts are overwritten
    // even then.
    return ok == 0 ? drCancelled : drRead;
}

// The area of a range text. 0: converted; 1: the text could not be converted; 2: not one column
// of one area on a sheet.
int ConvertRange(const std::string& text, TXlArea& area)
{
    XLOPER12 reference{};
    // TRUE reads the text in A1 style; a text the host cannot convert gives 1, and the caller
    // shows no message for it.
    if (excelCall(xlfTextref, &reference, 2, TempStr12(Wide(text)), TempBool12(true)) != xlretSuccess)
        return 1;
    const std::uint32_t type = reference.xltype & xltypeBasicMask;
    bool usable = false;
    if (type == xltypeSRef) {
        area = {reference.val.sref.ref, 0};
        usable = true;
    } else if (type == xltypeRef && reference.val.mref.lpmref != nullptr && reference.val.mref.lpmref->count == 1) {
        area = {reference.val.mref.lpmref->reftbl[0], reference.val.mref.idSheet};
        usable = true;
    }
    excelFree(&reference);
    // The area must also pass FitToSheet against the sheet size of the running version; an area
    // wider than one column gives 2.
    usable = usable && FitToSheet(text, true, {}, SheetSizeOfVersion(excelVersion()), area.Ref);
    return usable && area.Ref.colFirst == area.Ref.colLast ? 0 : 2;
}

const XLOPER12* Cell(const XLOPER12& values, int i)
{
    // An index past the array's cells gives null, which IsNumber treats as a non-number; for a
    // one-column read, i is the row's offset in the chunk.
    const int count = values.val.array.rows * values.val.array.columns;
    return i < count ? &values.val.array.lparray[i] : nullptr;
}

bool IsNumber(const XLOPER12* cell)
{
    return cell != nullptr && (cell->xltype & xltypeBasicMask) == xltypeNum;
}

SAFEARRAY* MakeArray(const std::vector<double>& values)
{
    // Lower bound 0 and VT_R8, the form the server's array arguments use.
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(values.size()));
    if (array == nullptr)
        return nullptr;
    void* data = nullptr;
    if (SafeArrayAccessData(array, &data) != S_OK) {
        SafeArrayDestroy(array);
        return nullptr;
    }
    std::memcpy(data, values.data(), values.size() * sizeof(double));
    SafeArrayUnaccessData(array);
    return array;
}

}  // namespace

bool extractData(const std::string& range1, const std::string& range2, int weightKind, int dataLayout,
                 SAFEARRAY*& values, SAFEARRAY*& weights)
{
    // Only layout 2 reads the second range; the labels name each range in the single-column
    // message.
    const int rangeCount = dataLayout == 2 ? 2 : 1;
    TXlArea areas[2];
    const std::string* texts[2] = {&range1, &range2};
    const std::string labels[2] = {dataLayout == 2 ? STR_X_VAL : STR_SAMPLE_DATA,
                                   weightKind == 1 ? STR_DENSITY_VAL : STR_COUNT_VAL};
    for (int i = 0; i < rangeCount; ++i) {
        const int converted = ConvertRange(*texts[i], areas[i]);
        if (converted == 1)
            return false;
        if (converted == 2) {
            messageInfo(labels[i] + " " + STR_SPEC_SINGLE_COL);
            return false;
        }
    }
    if (rangeCount == 2) {
        // Two ranges must be in different columns or on different sheets, and must cover the same
        // rows.
        if (areas[0].Ref.colFirst == areas[1].Ref.colFirst && areas[0].Sheet == areas[1].Sheet) {
            messageInfo(SubstitutePlaceholder(STR_DIFF_FIELD, weightKind == 1 ? STR_DENSITY : STR_COUNT));
            return false;
        }
        if (areas[0].Ref.rwFirst != areas[1].Ref.rwFirst || areas[0].Ref.rwLast != areas[1].Ref.rwLast) {
            messageInfo(STR_ERR_ROW_RANGES);
            return false;
        }
    }
    const int firstRow = areas[0].Ref.rwFirst;
    const int lastRow = areas[0].Ref.rwLast;
    const int rows = lastRow - firstRow + 1;
    std::vector<double> sample;
    std::vector<double> weightValues;
    sample.reserve(static_cast<std::size_t>(std::max(rows, 1)));
    if (rangeCount == 2)
        weightValues.reserve(static_cast<std::size_t>(std::max(rows, 1)));
    const int chunkSize = xlVer12 != 0 ? ChunkFrom12 : ChunkBefore12;
    const int chunks = (rows + chunkSize - 1) / chunkSize;
    for (int j = 0; j < chunks; ++j) {
        const int first = firstRow + j * chunkSize;
        const int last = std::min(first + chunkSize - 1, lastRow);
        XLOPER12 column1{};
        // A chunk the host fails to read is skipped without a message, as is the whole chunk when
        // the second column fails.
        if (!excelReadRows(areas[0], first, last, column1))
            continue;
        XLOPER12 column2{};
        if (rangeCount == 2 && !excelReadRows(areas[1], first, last, column2)) {
            excelFree(&column1);
            continue;
        }
        // A row counts only when its value, and with two ranges its weight too, is a number, so
        // the arrays stay paired and may be shorter than the range.
        for (int i = 0; i <= last - first; ++i) {
            const XLOPER12* value = Cell(column1, i);
            if (!IsNumber(value))
                continue;
            if (rangeCount == 1) {
                sample.push_back(value->val.num);
                continue;
            }
            const XLOPER12* weight = Cell(column2, i);
            if (!IsNumber(weight))
                continue;
            sample.push_back(value->val.num);
            weightValues.push_back(weight->val.num);
        }
        excelFree(&column1);
        if (rangeCount == 2)
            excelFree(&column2);
    }
    if (static_cast<int>(sample.size()) < MinSampleSize) {
        messageInfo(STR_ERR_SAMPLE_SIZE);
        return false;
    }
    values = MakeArray(sample);
    weights = rangeCount == 2 ? MakeArray(weightValues) : nullptr;
    // On an allocation failure both outputs are destroyed and set null before bad_alloc is thrown;
    // requestData does not catch it.
    if (values == nullptr || (rangeCount == 2 && weights == nullptr)) {
        if (values != nullptr)
            SafeArrayDestroy(values);
        if (weights != nullptr)
            SafeArrayDestroy(weights);
        values = weights = nullptr;
        throw std::bad_alloc();
    }
    return true;
}

bool requestData(int& weightKind, int& dataLayout, SAFEARRAY*& values, SAFEARRAY*& weights)
{
    std::string range1;
    std::string range2;
    // Defaults are 1 and 1; a two-area proposal switches the layout to 2 only when both areas turn
    // into text.
    weightKind = 1;
    dataLayout = 1;
    const std::vector<TXlArea> proposal = ProposedAreas();
    if (!proposal.empty() && ReferenceText(proposal[0], range1)) {
        dataLayout = 1;
        if (proposal.size() == 2 && ReferenceText(proposal[1], range2))
            dataLayout = 2;
    }
    for (;;) {
        try {
            // A throw from the form falls through to extractData with the choices at hand. A
            // failed extractData opens the form again, so the loop ends only on success or when
            // the form fails, answers badly or is cancelled.
            switch (ShowDialog(weightKind, dataLayout, range1, range2)) {
            case drFailed:
            case drInvalid:
            case drCancelled: return false;
            case drRead: break;
            }
        } catch (...) {
            // Goes on with the choices at hand.
        }
        if (extractData(range1, range2, weightKind, dataLayout, values, weights))
            return true;
    }
}

}  // namespace QuorvaneXL64

using namespace QuorvaneXL64;

// id is both the key and the answer buffer; an unknown key answers an empty text, and OK is
// answered as itself rather than a language text.
QV_XL64_EXPORT void qvGetValue(char* id)
{
    if (id == nullptr)
        return;
    // strnlen stops after 255 bytes, so an unterminated key is not read past them and a longer key
    // matches nothing.
    const std::string key(id, strnlen(id, MaxGetValueAnswer + 1));
    std::string answer;
    if (key == "HELP_FNAME")
        answer = helpFilePath;
    else if (key == "SAMPLE_DATA")
        answer = STR_SAMPLE_DATA;
    else if (key == "X_VAL")
        answer = STR_X_VAL;
    else if (key == "DENSITY_VAL")
        answer = STR_DENSITY_VAL;
    else if (key == "COUNT_VAL")
        answer = STR_COUNT_VAL;
    else if (key == "OK")
        answer = "OK";
    else if (key == "CANCEL")
        answer = getLangStr("Buttons", "CANCEL");
    else if (key == "HELP")
        answer = getLangStr("Buttons", "HELP");
    else if (key == "DATA_DOMAIN")
        answer = getLangStr("fInputData", "DATA_DOMAIN");
    else if (key == "CONT_DOM")
        answer = getLangStr("Common", "CONT_DOM");
    else if (key == "DISC_DOM")
        answer = getLangStr("Common", "DISC_DOM");
    else if (key == "FINPUTDATA_CAPTION")
        answer = getLangStr("fInputData", "CAPTION");
    // At most 254 bytes plus the terminator are written over the key.
    const std::string_view cut = CutUtf8(answer, MaxGetValueAnswer);
    std::memcpy(id, cut.data(), cut.size());
    id[cut.size()] = '\0';
}
