/*
 * Emulates a spreadsheet host so tests can load an add-in library, register what it exposes and
 * call it through the host's C calling interface. THostValue is the host-side value;
 * ToXLOPER/ToXLOPER12 turn it into the byte and wide operand forms, and FromXLOPER/FromXLOPER12
 * read operands back. Every block those conversions make comes from Allocate, so FreeHostXLOPER
 * can hand it back through Release and OutstandingAllocations can count what stays open. A test
 * calls Reset, then Load and AutoOpen, and only then Call or RunCommand, which look up the
 * add-in's registrations and its exports. Reference text is written and parsed in A1 or R1C1 style
 * against the host's workbooks, sheets, names and selection.
 */
#include "tests/hosts/xlhost/XlHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/xll/XlFramework.h"

// ----------------------------------------------------------------------------------------------
// Values

THostValue THostValue::Number(double value)
{
    // Each factory sets Type and the one field that type uses, and leaves every other field as a
    // default-constructed THostValue has it.
    THostValue v;
    v.Type = xltypeNum;
    v.Num = value;
    return v;
}

THostValue THostValue::String(std::string text)
{
    THostValue v;
    v.Type = xltypeStr;
    v.Text = std::move(text);
    return v;
}

THostValue THostValue::Error(int code)
{
    THostValue v;
    v.Type = xltypeErr;
    v.Err = code;
    return v;
}

THostValue THostValue::Boolean(bool value)
{
    THostValue v;
    v.Type = xltypeBool;
    v.Bool = value;
    return v;
}

THostValue THostValue::Integer(int value)
{
    THostValue v;
    v.Type = xltypeInt;
    v.Int = value;
    return v;
}

THostValue THostValue::Missing()
{
    THostValue v;
    v.Type = xltypeMissing;
    return v;
}

THostValue THostValue::Multi(int rows, int columns, std::vector<THostValue> items)
{
    THostValue v;
    v.Type = xltypeMulti;
    v.Rows = rows;
    v.Columns = columns;
    v.Items = std::move(items);
    return v;
}

THostValue THostValue::Reference(std::uintptr_t sheet, XLREF12 area)
{
    THostValue v;
    // Sheet id 0 means no sheet and gives a single-area reference to the active sheet; any other
    // id gives a reference tied to that sheet.
    v.Type = sheet == 0 ? xltypeSRef : xltypeRef;
    v.SheetId = sheet;
    v.Areas.push_back(area);
    return v;
}

std::string TRegistrationEntry::Text(std::size_t i) const
{
    // An index past the operands, or an operand that is not a string, gives an empty string, so a
    // caller's comparison with "1" or "2" simply fails to match.
    return i < Operands.size() && Operands[i].Type == xltypeStr ? Operands[i].Text : std::string();
}

// ----------------------------------------------------------------------------------------------
// Operands

namespace {

template <class T>
T* HostArray(std::size_t count)
{
    // A count of zero still allocates one element, so the host never asks malloc for zero bytes.
    // The block comes from Allocate so that FreeHostXLOPER can release it, and it is zeroed so
    // that parts left unset read as 0.
    auto* block = static_cast<T*>(TXlHost::Current().Allocate(sizeof(T) * (count == 0 ? 1 : count)));
    std::memset(static_cast<void*>(block), 0, sizeof(T) * (count == 0 ? 1 : count));
    return block;
}

}  // namespace

void ToXLOPER(const THostValue& value, XLOPER& out)
{
    // Zeroing first means that types the switch does not handle, such as missing or nil, carry
    // only their xltype.
    std::memset(&out, 0, sizeof out);
    out.xltype = static_cast<std::uint16_t>(value.Type);
    switch (value.Type) {
    case xltypeNum: out.val.num = value.Num; break;
    case xltypeBool: out.val.xbool = value.Bool ? 1 : 0; break;
    case xltypeErr: out.val.err = static_cast<std::uint16_t>(value.Err); break;
    case xltypeInt: out.val.w = static_cast<std::int16_t>(value.Int); break;
    case xltypeStr: {
        // The text is cut to MaxByteTextLength and stored with a count: byte 0 holds the length
        // and the bytes follow. The extra byte of the +2 stays zero from HostArray, so the text
        // also ends in a terminator, e.g. "abc" becomes {3,'a','b','c',0}.
        const std::string_view text = CutUtf8(value.Text, MaxByteTextLength);
        char* buffer = HostArray<char>(text.size() + 2);
        buffer[0] = static_cast<char>(static_cast<unsigned char>(text.size()));
        std::memcpy(buffer + 1, text.data(), text.size());
        out.val.str = buffer;
        break;
    }
    // The byte form holds one area with 16-bit rows and 8-bit columns, so only Areas[0] is used,
    // and Areas must not be empty. Before version 12, CellsReference refuses areas past those
    // bounds.
    case xltypeSRef:
        out.val.sref.count = 1;
        out.val.sref.ref = XLREF{static_cast<std::uint16_t>(value.Areas[0].rwFirst),
                                 static_cast<std::uint16_t>(value.Areas[0].rwLast),
                                 static_cast<std::uint8_t>(value.Areas[0].colFirst),
                                 static_cast<std::uint8_t>(value.Areas[0].colLast)};
        break;
    case xltypeRef: {
        const std::size_t n = value.Areas.size();
        // The block is the header plus n areas, with room for at least one, so an empty area list
        // still yields a block whose count is 0.
        auto* areas = static_cast<XLMREF*>(TXlHost::Current().Allocate(sizeof(XLMREF) + sizeof(XLREF) * (n > 0 ? n : 1)));
        areas->count = static_cast<std::uint16_t>(n);
        for (std::size_t i = 0; i < n; ++i)
            areas->reftbl[i] = XLREF{static_cast<std::uint16_t>(value.Areas[i].rwFirst),
                                     static_cast<std::uint16_t>(value.Areas[i].rwLast),
                                     static_cast<std::uint8_t>(value.Areas[i].colFirst),
                                     static_cast<std::uint8_t>(value.Areas[i].colLast)};
        out.val.mref.lpmref = areas;
        out.val.mref.idSheet = value.SheetId;
        break;
    }
    case xltypeMulti: {
        // Items convert recursively into a host-allocated array, so nested strings and arrays are
        // host blocks as well. FromXLOPER and FreeHostXLOPER walk Rows times Columns entries, so
        // Items should hold exactly that many.
        XLOPER* items = HostArray<XLOPER>(value.Items.size());
        for (std::size_t i = 0; i < value.Items.size(); ++i)
            ToXLOPER(value.Items[i], items[i]);
        out.val.array.lparray = items;
        out.val.array.rows = static_cast<std::uint16_t>(value.Rows);
        out.val.array.columns = static_cast<std::uint16_t>(value.Columns);
        break;
    }
    default: break;
    }
}

void ToXLOPER12(const THostValue& value, XLOPER12& out)
{
    std::memset(&out, 0, sizeof out);
    out.xltype = value.Type;
    switch (value.Type) {
    case xltypeNum: out.val.num = value.Num; break;
    case xltypeBool: out.val.xbool = value.Bool ? 1 : 0; break;
    case xltypeErr: out.val.err = value.Err; break;
    case xltypeInt: out.val.w = value.Int; break;
    case xltypeStr: {
        // The wide form counts UTF-16 units: unit 0 holds the count and a zero unit ends the text,
        // e.g. "é" becomes {1, 0x00E9, 0}. Unlike the byte form, no cut is applied here.
        const std::u16string text = Utf8ToUtf16(value.Text);
        char16_t* buffer = HostArray<char16_t>(text.size() + 2);
        buffer[0] = static_cast<char16_t>(text.size());
        std::memcpy(buffer + 1, text.data(), text.size() * sizeof(char16_t));
        out.val.str = buffer;
        break;
    }
    case xltypeSRef:
        out.val.sref.count = 1;
        // Wide references keep their XLREF12 coordinates unchanged.
        out.val.sref.ref = value.Areas[0];
        break;
    case xltypeRef: {
        const std::size_t n = value.Areas.size();
        auto* areas =
            static_cast<XLMREF12*>(TXlHost::Current().Allocate(sizeof(XLMREF12) + sizeof(XLREF12) * (n > 0 ? n : 1)));
        areas->count = static_cast<std::uint16_t>(n);
        for (std::size_t i = 0; i < n; ++i)
            areas->reftbl[i] = value.Areas[i];
        out.val.mref.lpmref = areas;
        out.val.mref.idSheet = value.SheetId;
        break;
    }
    case xltypeMulti: {
        XLOPER12* items = HostArray<XLOPER12>(value.Items.size());
        for (std::size_t i = 0; i < value.Items.size(); ++i)
            ToXLOPER12(value.Items[i], items[i]);
        out.val.array.lparray = items;
        out.val.array.rows = value.Rows;
        out.val.array.columns = value.Columns;
        break;
    }
    default: break;
    }
}

// A null operand reads as missing. The type is masked to its basic bits, so flag bits set beside
// the type do not hide it from the switch.
THostValue FromXLOPER(const XLOPER* value)
{
    if (value == nullptr)
        return THostValue::Missing();
    THostValue v;
    v.Type = value->xltype & xltypeBasicMask;
    switch (v.Type) {
    case xltypeNum: v.Num = value->val.num; break;
    case xltypeBool: v.Bool = value->val.xbool != 0; break;
    case xltypeErr: v.Err = value->val.err; break;
    case xltypeInt: v.Int = value->val.w; break;
    case xltypeStr: v.Text = TextOf(*value); break;
    case xltypeSRef: {
        const XLREF& r = value->val.sref.ref;
        // Byte areas are widened to XLREF12, so both forms store their areas the same way.
        v.Areas.push_back(XLREF12{r.rwFirst, r.rwLast, r.colFirst, r.colLast});
        break;
    }
    case xltypeRef:
        v.SheetId = value->val.mref.idSheet;
        // A reference with no area block reads as a reference with no areas, for which
        // ReferenceText returns empty text.
        if (value->val.mref.lpmref != nullptr)
            for (int i = 0; i < value->val.mref.lpmref->count; ++i) {
                const XLREF& r = value->val.mref.lpmref->reftbl[i];
                v.Areas.push_back(XLREF12{r.rwFirst, r.rwLast, r.colFirst, r.colLast});
            }
        break;
    case xltypeMulti:
        v.Rows = value->val.array.rows;
        v.Columns = value->val.array.columns;
        // Entries are read in the order they are laid out, Rows times Columns of them.
        for (int i = 0; i < v.Rows * v.Columns; ++i)
            v.Items.push_back(FromXLOPER(&value->val.array.lparray[i]));
        break;
    default: break;
    }
    return v;
}

THostValue FromXLOPER12(const XLOPER12* value)
{
    if (value == nullptr)
        return THostValue::Missing();
    THostValue v;
    v.Type = value->xltype & xltypeBasicMask;
    switch (v.Type) {
    case xltypeNum: v.Num = value->val.num; break;
    case xltypeBool: v.Bool = value->val.xbool != 0; break;
    case xltypeErr: v.Err = value->val.err; break;
    case xltypeInt: v.Int = value->val.w; break;
    case xltypeStr: v.Text = TextOf(*value); break;
    case xltypeSRef: v.Areas.push_back(value->val.sref.ref); break;
    case xltypeRef:
        v.SheetId = value->val.mref.idSheet;
        if (value->val.mref.lpmref != nullptr)
            for (int i = 0; i < value->val.mref.lpmref->count; ++i)
                v.Areas.push_back(value->val.mref.lpmref->reftbl[i]);
        break;
    case xltypeMulti:
        v.Rows = value->val.array.rows;
        v.Columns = value->val.array.columns;
        for (int i = 0; i < v.Rows * v.Columns; ++i)
            v.Items.push_back(FromXLOPER12(&value->val.array.lparray[i]));
        break;
    default: break;
    }
    return v;
}

// Only blocks the host handed out are freed, because Release ignores any other pointer. Nested
// entries are freed before the array that holds them, and types that own no block need nothing.
void FreeHostXLOPER(XLOPER& value)
{
    TXlHost& host = TXlHost::Current();
    switch (value.xltype & xltypeBasicMask) {
    case xltypeStr: host.Release(value.val.str); break;
    case xltypeRef: host.Release(value.val.mref.lpmref); break;
    case xltypeMulti:
        for (int i = 0; i < value.val.array.rows * value.val.array.columns; ++i)
            FreeHostXLOPER(value.val.array.lparray[i]);
        host.Release(value.val.array.lparray);
        break;
    default: break;
    }
}

void FreeHostXLOPER12(XLOPER12& value)
{
    TXlHost& host = TXlHost::Current();
    switch (value.xltype & xltypeBasicMask) {
    case xltypeStr: host.Release(value.val.str); break;
    case xltypeRef: host.Release(value.val.mref.lpmref); break;
    case xltypeMulti:
        for (int i = 0; i < value.val.array.rows * value.val.array.columns; ++i)
            FreeHostXLOPER12(value.val.array.lparray[i]);
        host.Release(value.val.array.lparray);
        break;
    default: break;
    }
}

void* TXlHost::Allocate(std::size_t size)
{
    // malloc runs outside the lock. Only the map, which records each block with its size, is
    // guarded, so conversions on a calculation thread keep it consistent.
    void* block = std::malloc(size);
    const std::lock_guard lock(memoryGuard);
    allocations[block] = size;
    return block;
}

void TXlHost::Release(void* block)
{
    const std::lock_guard lock(memoryGuard);
    // Memory the host did not hand out is not the host's to free.
    const auto at = allocations.find(block);
    if (at == allocations.end())
        return;
    allocations.erase(at);
    std::free(block);
}

std::size_t TXlHost::OutstandingAllocations() const
{
    const std::lock_guard lock(memoryGuard);
    // This is the number of blocks not yet released, which lets a test check that every conversion
    // was freed.
    return allocations.size();
}

// ----------------------------------------------------------------------------------------------
// The host's state

TXlHost& TXlHost::Current()
{
    // A function-local static gives one host per process, created on first use; both the
    // conversions and the tests reach it through Current.
    static TXlHost host;
    return host;
}

// The call version is the version times 256, e.g. 12 becomes 3072. Reset leaves one workbook,
// "Book1", with one sheet, "Sheet1", and selects its first cell as a sheetless reference.
// nextSheetId is not reset, so ids go on rising across resets.
void TXlHost::Reset(int version)
{
    Version = version;
    CallVersion = version * 256;
    RefuseWorkspace = false;
    DecimalSeparator = ".";
    RowLetter = "R";
    ColumnLetter = "C";
    InputDisabled = false;
    AbortPending = false;
    Title = "Spreadsheet";
    Foregrounded = 0;
    TitleHistory.clear();
    Alerts.clear();
    ModuleName.clear();
    Udf = nullptr;
    UdfCalls.clear();
    DialogBox = nullptr;
    DialogTables.clear();
    CoercedAreas.clear();
    Names.clear();
    RefuseNewSheets = false;
    EscAfterTitles = 0;
    Registrations.clear();
    MenuBars.clear();
    CallLog.clear();
    Workbooks.clear();
    Workbooks.push_back(TWorkbook{"Book1", {}});
    AddSheet(Workbooks.front(), "Sheet1");
    Selection = THostValue::Reference(0, XLREF12{0, 0, 0, 0});
}

TSheet& TXlHost::AddSheet(TWorkbook& book, const std::string& name)
{
    TSheet sheet;
    sheet.Id = nextSheetId++;
    sheet.Name = name;
    // New sheets go in front, so the sheet added last becomes the one ActiveSheet returns.
    book.Sheets.insert(book.Sheets.begin(), std::move(sheet));
    return book.Sheets.front();
}

TSheet& TXlHost::ActiveSheet()
{
    // This needs Reset to have run, so that a first workbook with a first sheet exists.
    return Workbooks.front().Sheets.front();
}

TSheet* TXlHost::FindSheet(std::uintptr_t id)
{
    // All workbooks are searched, and nullptr means no sheet has that id.
    for (TWorkbook& book : Workbooks)
        for (TSheet& sheet : book.Sheets)
            if (sheet.Id == id)
                return &sheet;
    return nullptr;
}

const TRegistrationEntry* TXlHost::FindRegistration(const std::string& functionText) const
{
    // The first registration whose function text matches exactly, case included, is returned.
    for (const TRegistrationEntry& entry : Registrations)
        if (entry.FunctionText() == functionText)
            return &entry;
    return nullptr;
}

namespace {

// Columns are counted in base 26 with no zero digit: 0 becomes "A", 25 becomes "Z" and 26 becomes
// "AA". Trace for 27: c=28 gives 'B', then c=1 gives 'A', so the result is "AB".
std::string ColumnName(int column)
{
    std::string name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
    return name;
}

}  // namespace

// Only the first area is written. A sheet reference names its sheet by id and gets no prefix when
// the id is unknown; a sheetless one names the active sheet. A1 style writes absolute cells such
// as "Sheet1!$A$1:$B$3", while R1C1 uses the host's letters, so row 1, column 2 becomes "R2C3".
std::string TXlHost::ReferenceText(const THostValue& reference, bool a1)
{
    if (reference.Areas.empty())
        return {};
    const TSheet* sheet = reference.Type == xltypeRef ? FindSheet(reference.SheetId) : &ActiveSheet();
    const XLREF12& r = reference.Areas[0];
    std::string text = sheet != nullptr ? sheet->Name + "!" : std::string();
    auto cell = [&](int row, int column) {
        return a1 ? "$" + ColumnName(column) + "$" + std::to_string(row + 1)
                  : RowLetter + std::to_string(row + 1) + ColumnLetter + std::to_string(column + 1);
    };
    text += cell(r.rwFirst, r.colFirst);
    if (r.rwLast != r.rwFirst || r.colLast != r.colFirst)
        text += ":" + cell(r.rwLast, r.colLast);
    return text;
}

std::optional<THostValue> TXlHost::TextReference(const std::string& text, bool a1)
{
    // A text is read as a reference of the style first, and only where it is none as a name.
    if (std::optional<THostValue> reference = CellsReference(text, a1))
        return reference;
    return DefinedName(text);
}

std::optional<THostValue> TXlHost::DefinedName(const std::string& text) const
{
    // Names match regardless of ASCII case, and the first match in Names' order wins.
    const auto upper = [](std::string name) {
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return name;
    };
    for (const auto& [name, reference] : Names)
        if (upper(name) == upper(text))
            return reference;
    return std::nullopt;
}

std::optional<THostValue> TXlHost::CellsReference(const std::string& text, bool a1) const
{
    std::string rest = text;
    std::uintptr_t sheetId = 0;
    // The last '!' splits off the sheet, so a '!' earlier inside a quoted sheet name stays part of
    // the name. Only sheets of the first workbook are searched, and an unknown sheet gives no
    // reference, so TextReference then tries the whole text as a name.
    const auto bang = rest.rfind('!');
    if (bang != std::string::npos) {
        std::string name = rest.substr(0, bang);
        rest = rest.substr(bang + 1);
        // A quoted sheet name doubles the quotes inside it.
        if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') {
            // The outer quotes are dropped and each doubled quote is made single, e.g. 'It''s'
            // becomes It's: "''" is found at 2, one quote is erased, and the search resumes past
            // it.
            name = name.substr(1, name.size() - 2);
            for (auto at = name.find("''"); at != std::string::npos; at = name.find("''", at + 1))
                name.erase(at, 1);
        }
        for (const TSheet& sheet : Workbooks.front().Sheets)
            if (sheet.Name == name)
                sheetId = sheet.Id;
        if (sheetId == 0)
            return std::nullopt;
    }
    // One end of a reference: a cell, or a whole column or row (its other coordinate -1).
    struct TEnd {
        int Row = -1;
        int Column = -1;
    };
    // Digits of a row or column number: at most seven, so the number stays an int.
    const auto number = [](const std::string& digits) {
        // Digits from 1 to 9999999 become a zero-based index, e.g. "12" becomes 11. Empty text,
        // "0", other characters or more than seven digits give -2, which callers reject.
        const bool valid = !digits.empty() && digits.size() <= 7 &&
                           digits.find_first_not_of("0123456789") == std::string::npos && std::stoi(digits) > 0;
        return valid ? std::stoi(digits) - 1 : -2;
    };
    auto parseA1 = [&](const std::string& part) -> std::optional<TEnd> {
        // An A1 end is an optional '$', up to three letters, an optional '$' and then digits.
        // "$B$3" gives row 2 and column 1, "C" gives the whole column 2, "5" gives the whole row
        // 4, and "AA1" gives column 26.
        std::size_t i = part.rfind('$', 0) == 0 ? 1 : 0;
        const std::size_t start = i;
        int column = 0;
        // A sheet is at most three letters wide; a longer run is a name, not a column.
        while (i < part.size() && std::isalpha(static_cast<unsigned char>(part[i]))) {
            if (i - start == 3)
                return std::nullopt;
            column = column * 26 + (std::toupper(static_cast<unsigned char>(part[i++])) - 'A' + 1);
        }
        const bool hasColumn = i > start;
        if (hasColumn && i < part.size() && part[i] == '$')
            ++i;
        const std::string digits = part.substr(i);
        // Letters without digits mean a whole column; an end with neither letters nor digits is no
        // reference.
        if (digits.empty())
            return hasColumn ? std::optional<TEnd>(TEnd{-1, column - 1}) : std::nullopt;
        const int row = number(digits);
        return row >= 0 ? std::optional<TEnd>(TEnd{row, hasColumn ? column - 1 : -1}) : std::nullopt;
    };
    // R1C1 texts are taken in either case.
    const auto upper = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    const std::string rowLetter = upper(RowLetter);
    const std::string columnLetter = upper(ColumnLetter);
    // Relative R1C1 coordinates count from the active cell, the first of the selection.
    const XLREF12 active = Selection.Areas.empty() ? XLREF12{} : Selection.Areas.front();
    // The coordinate after its letter: a number from 1, an offset in brackets, or nothing (the
    // active cell's own); -2 for anything else.
    const auto coordinate = [&](const std::string& part, int activeIndex) {
        // "" gives the active index, "5" gives 4, and "[-2]" with an active row of 10 gives 8. An
        // offset landing below zero, or a malformed bracket, gives -2.
        if (part.empty())
            return activeIndex;
        if (part.front() != '[' || part.back() != ']')
            return number(part);
        std::string offset = part.substr(1, part.size() - 2);
        const bool negative = offset.rfind('-', 0) == 0;
        if (negative)
            offset.erase(0, 1);
        if (offset.empty() || offset.size() > 7 || offset.find_first_not_of("0123456789") != std::string::npos)
            return -2;
        const int index = activeIndex + (negative ? -std::stoi(offset) : std::stoi(offset));
        return index >= 0 ? index : -2;
    };
    auto parseR1C1 = [&](const std::string& text) -> std::optional<TEnd> {
        TEnd end;
        const std::string part = upper(text);
        std::size_t columnAt = 0;
        // The row part is optional. "R3C4" gives {2,3}, "R3" gives the whole row 2, "C4" gives the
        // whole column 3, and "RC" gives the active cell. Without a row letter, the text must
        // begin with the column letter.
        if (part.compare(0, rowLetter.size(), rowLetter) == 0) {
            columnAt = part.find(columnLetter, rowLetter.size());
            end.Row = coordinate(part.substr(rowLetter.size(), columnAt - rowLetter.size()), active.rwFirst);
            if (end.Row < 0)
                return std::nullopt;
            if (columnAt == std::string::npos)
                return end;
        }
        if (part.compare(columnAt, columnLetter.size(), columnLetter) != 0)
            return std::nullopt;
        end.Column = coordinate(part.substr(columnAt + columnLetter.size()), active.colFirst);
        return end.Column >= 0 ? std::optional<TEnd>(end) : std::nullopt;
    };
    const auto colon = rest.find(':');
    // Without a colon, the second end is the first one, so a single cell becomes a one-cell area.
    const std::optional<TEnd> first = a1 ? parseA1(rest.substr(0, colon)) : parseR1C1(rest.substr(0, colon));
    const std::optional<TEnd> second =
        colon == std::string::npos ? first : a1 ? parseA1(rest.substr(colon + 1)) : parseR1C1(rest.substr(colon + 1));
    // Both ends must agree on which coordinate is whole, so "A1:C" is refused while "A:C" and
    // "1:3" are accepted.
    if (!first || !second || (first->Row < 0) != (second->Row < 0) || (first->Column < 0) != (second->Column < 0))
        return std::nullopt;
    // In A1 style a column or a row stands alone only as a range: "C:C", "1:1".
    if (a1 && colon == std::string::npos && (first->Row < 0 || first->Column < 0))
        return std::nullopt;
    // min and max put the ends in order, so "C3:A1" gives the same area as "A1:C3".
    XLREF12 area{std::min(first->Row, second->Row), std::max(first->Row, second->Row),
                 std::min(first->Column, second->Column), std::max(first->Column, second->Column)};
    // Hosts before version 12 answer a whole column as short as their oldest sheets.
    if (first->Row < 0)
        area = {0, Version >= 12 ? 1048575 : 16383, area.colFirst, area.colLast};
    if (first->Column < 0)
        area = {area.rwFirst, area.rwLast, 0, Version >= 12 ? 16383 : 255};
    // From version 12 the host answers cells past its sheet's edge as they are written; before, its
    // answer travels in the byte form, whose rows and columns end where the sheet ends.
    if (Version < 12 && (area.rwLast > 65535 || area.colLast > 255))
        return std::nullopt;
    // Without a sheet prefix, sheetId stays 0, which gives a sheetless reference to the active
    // sheet.
    return THostValue::Reference(sheetId, area);
}

// ----------------------------------------------------------------------------------------------
// Loading and calling

bool TXlHost::Load(const std::string& path)
{
    // RTLD_NOW resolves every import at load time, so an unresolved import makes Load fail instead
    // of a later call. RTLD_LOCAL keeps the add-in's symbols out of the global scope, so Symbol
    // finds them only through this handle. The path is kept even when loading fails.
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    modulePath = path;
    return module != nullptr;
}

void TXlHost::Unload()
{
    // Unloading when nothing is loaded does nothing, and the handle is cleared so that Symbol
    // returns null afterwards.
    if (module != nullptr)
        dlclose(module);
    module = nullptr;
}

void* TXlHost::Symbol(const std::string& name) const
{
    return module == nullptr ? nullptr : dlsym(module, name.c_str());
}

int TXlHost::AutoOpen()
{
    auto* open = reinterpret_cast<int (*)()>(Symbol("xlAutoOpen"));
    // 0 when the add-in does not export the entry, otherwise the add-in's own answer; the window
    // tests expect 1.
    return open == nullptr ? 0 : open();
}

int TXlHost::AutoClose()
{
    auto* close = reinterpret_cast<int (*)()>(Symbol("xlAutoClose"));
    return close == nullptr ? 0 : close();
}

THostValue TXlHost::AddInManagerInfo(const THostValue& action)
{
    // The action is converted into host blocks and freed after the call. The add-in's answer is
    // only read, and may be null, which FromXLOPER reads as missing; the host does not free it.
    auto* info = reinterpret_cast<XLOPER* (*)(XLOPER*)>(Symbol("xlAddInManagerInfo"));
    if (info == nullptr)
        return THostValue::Error(xlerrName);
    XLOPER operand;
    ToXLOPER(action, operand);
    const THostValue answer = FromXLOPER(info(&operand));
    FreeHostXLOPER(operand);
    return answer;
}

std::optional<int> TXlHost::RunCommand(const std::string& name)
{
    const TRegistrationEntry* entry = FindRegistration(name);
    // Operand 5 must be "2" here; Call requires "1", so commands and functions cannot be run the
    // wrong way.
    if (entry == nullptr || entry->Text(5) != "2")
        return std::nullopt;
    auto* command = reinterpret_cast<int (*)()>(Symbol(entry->Procedure()));
    if (command == nullptr)
        return std::nullopt;
    return command();
}

namespace {

// The pack expansions build a function type with one void* per P and one double per D, e.g. two
// pointers and one number give Ret(*)(void*, void*, double).
template <class Ret, std::size_t... P, std::size_t... D>
Ret InvokeWith(void* f, void* const* pointers, const double* numbers, std::index_sequence<P...>,
               std::index_sequence<D...>)
{
    using TFunction = Ret (*)(decltype((void)P, static_cast<void*>(nullptr))..., decltype((void)D, 0.0)...);
    return reinterpret_cast<TFunction>(f)(pointers[P]..., numbers[D]...);
}

template <class Ret, std::size_t K>
Ret InvokeNumbers(void* f, void* const* pointers, const double* numbers, std::size_t m)
{
    switch (m) {
    case 0: return InvokeWith<Ret>(f, pointers, numbers, std::make_index_sequence<K>{}, std::make_index_sequence<0>{});
    case 1: return InvokeWith<Ret>(f, pointers, numbers, std::make_index_sequence<K>{}, std::make_index_sequence<1>{});
    case 2: return InvokeWith<Ret>(f, pointers, numbers, std::make_index_sequence<K>{}, std::make_index_sequence<2>{});
    case 3: return InvokeWith<Ret>(f, pointers, numbers, std::make_index_sequence<K>{}, std::make_index_sequence<3>{});
    case 4: return InvokeWith<Ret>(f, pointers, numbers, std::make_index_sequence<K>{}, std::make_index_sequence<4>{});
    case 5: return InvokeWith<Ret>(f, pointers, numbers, std::make_index_sequence<K>{}, std::make_index_sequence<5>{});
    case 6: return InvokeWith<Ret>(f, pointers, numbers, std::make_index_sequence<K>{}, std::make_index_sequence<6>{});
    // Any count above 6 is called with seven numbers, the most Call collects.
    default: return InvokeWith<Ret>(f, pointers, numbers, std::make_index_sequence<K>{}, std::make_index_sequence<7>{});
    }
}

// Calls f with the pointer arguments first and the numbers behind them, the only order the
// add-ins' type texts use.
template <class Ret>
Ret Invoke(void* f, void* const* pointers, std::size_t k, const double* numbers, std::size_t m)
{
    switch (k) {
    case 0: return InvokeNumbers<Ret, 0>(f, pointers, numbers, m);
    case 1: return InvokeNumbers<Ret, 1>(f, pointers, numbers, m);
    case 2: return InvokeNumbers<Ret, 2>(f, pointers, numbers, m);
    // Any count above 2 is called with three pointers, the most Call collects.
    default: return InvokeNumbers<Ret, 3>(f, pointers, numbers, m);
    }
}

bool NumberArgument(const THostValue& value, double& number)
{
    // Missing and nil count as 0, and a string counts only if strtod reads all of it, so "2.5"
    // gives 2.5 while "2x" and "" fail. Any other type fails, which Call answers with #VALUE!.
    switch (value.Type) {
    case xltypeNum: number = value.Num; return true;
    case xltypeInt: number = value.Int; return true;
    case xltypeBool: number = value.Bool ? 1 : 0; return true;
    case xltypeMissing:
    case xltypeNil: number = 0; return true;
    case xltypeStr: {
        char* end = nullptr;
        number = std::strtod(value.Text.c_str(), &end);
        return !value.Text.empty() && end != nullptr && *end == '\0';
    }
    default: return false;
    }
}

}  // namespace

THostValue TXlHost::Call(const std::string& function, const std::vector<THostValue>& arguments,
                         bool onCalculationThread)
{
    const TRegistrationEntry* entry = FindRegistration(function);
    // Only registrations whose operand 5 is "1" can be called; anything else answers #NAME?.
    if (entry == nullptr || entry->Text(5) != "1")
        return THostValue::Error(xlerrName);
    const std::string type = entry->TypeText();
    void* f = Symbol(entry->Procedure());
    if (type.empty() || f == nullptr)
        return THostValue::Error(xlerrName);
    // On the calculation thread, only registrations whose type text has '$' are called; anything
    // else answers #N/A.
    if (onCalculationThread && type.find('$') == std::string::npos)
        return THostValue::Error(xlerrNA);

    const char result = type[0];
    // The first letter of the type text is the result and each later letter is one argument, up to
    // '$', '!' or '#', so "QQB$" gives result 'Q' and letters "QB".
    const std::string letters = type.substr(1, type.find_first_of("$!#") - 1);
    constexpr std::size_t maxPointers = 3;
    constexpr std::size_t maxNumbers = 7;
    void* pointers[maxPointers] = {};
    double numbers[maxNumbers] = {};
    std::size_t k = 0, m = 0;
    // These hold the arguments' storage until after the call. release frees the host blocks inside
    // the operands, and the unique_ptrs free the outer structures when Call returns.
    std::vector<std::unique_ptr<char[]>> buffers;
    std::vector<std::unique_ptr<XLOPER>> opers;
    std::vector<std::unique_ptr<XLOPER12>> opers12;
    auto release = [&] {
        for (auto& x : opers)
            FreeHostXLOPER(*x);
        for (auto& x : opers12)
            FreeHostXLOPER12(*x);
    };
    for (std::size_t i = 0; i < letters.size(); ++i) {
        // Arguments the caller did not give are passed as missing, and arguments past the letters
        // are ignored.
        const THostValue argument = i < arguments.size() ? arguments[i] : THostValue::Missing();
        const char letter = letters[i];
        if (letter == 'B') {
            // Numbers gather in their own array; an eighth number, or a value NumberArgument
            // cannot read, answers #VALUE!.
            if (m == maxNumbers || !NumberArgument(argument, numbers[m])) {
                release();
                return THostValue::Error(xlerrValue);
            }
            ++m;
            continue;
        }
        // Invoke can pass only pointers followed by numbers, at most three pointers, so a pointer
        // after a number or a fourth pointer answers #NAME?.
        if (m > 0 || k == maxPointers) {
            release();
            return THostValue::Error(xlerrName);
        }
        switch (letter) {
        case 'F':
        case 'C': {
            // make_unique zeroes the buffer, so the cut text always ends in a terminator and an
            // in-place 'F' answer has MaxByteTextLength bytes to write into.
            auto buffer = std::make_unique<char[]>(MaxByteTextLength + 1);
            const std::string_view text = CutUtf8(argument.Text, MaxByteTextLength);
            std::memcpy(buffer.get(), text.data(), text.size());
            pointers[k++] = buffer.get();
            buffers.push_back(std::move(buffer));
            break;
        }
        case 'P':
        case 'R':
            opers.push_back(std::make_unique<XLOPER>());
            ToXLOPER(argument, *opers.back());
            pointers[k++] = opers.back().get();
            break;
        case 'Q':
        case 'U':
            opers12.push_back(std::make_unique<XLOPER12>());
            ToXLOPER12(argument, *opers12.back());
            pointers[k++] = opers12.back().get();
            break;
        default:
            release();
            return THostValue::Error(xlerrName);
        }
    }

    THostValue answer;
    switch (result) {
    case 'R':
    // The operand the add-in returns is read but not released by the host.
    case 'P': answer = FromXLOPER(static_cast<XLOPER*>(Invoke<void*>(f, pointers, k, numbers, m))); break;
    case 'Q':
    case 'U': answer = FromXLOPER12(static_cast<XLOPER12*>(Invoke<void*>(f, pointers, k, numbers, m))); break;
    case 'B': answer = THostValue::Number(Invoke<double>(f, pointers, k, numbers, m)); break;
    case 'J': answer = THostValue::Number(Invoke<int>(f, pointers, k, numbers, m)); break;
    default:
        if (result >= '1' && result <= '9') {
            // In place: the answer is what the function left in the argument of that number.
            Invoke<void>(f, pointers, k, numbers, m);
            // '1' names argument 0. Only an 'F' buffer is read back, as terminated text, so type
            // "1F" answers the string the function wrote there; any other case answers #VALUE!.
            const std::size_t at = static_cast<std::size_t>(result - '1');
            answer = at < k && (letters[at] == 'F') ? THostValue::String(static_cast<char*>(pointers[at]))
                                                    : THostValue::Error(xlerrValue);
        } else {
            answer = THostValue::Error(xlerrName);
        }
    }
    // Release comes after the answer is read, so the add-in's operands stay valid for the whole
    // call.
    release();
    return answer;
}
