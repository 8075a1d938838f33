// The host's side of the C interface: the exported callbacks and what each function number does
// in the host's model.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "tests/hosts/xlhost/XlHost.h"

namespace {

// Texts of the add-in's own tables carry their terminating zero as a character; the host shows
// them as far as that zero.
std::string ShownText(const THostValue& value)
{
    const std::string text = value.Type == xltypeStr ? value.Text : std::string();
    // When the text holds no zero, find gives npos and substr keeps the whole text.
    return text.substr(0, text.find('\0'));
}

// Converts source to one of the types whose bits are set in target and returns false when no
// conversion applies. A reference is first read from the model's cells: its first area becomes a
// row-by-row array, and further areas are ignored. Unless arrays are accepted, only the array's
// top-left cell is converted further.
bool CoerceTo(const THostValue& source, std::uint32_t target, THostValue& result, TXlHost& host)
{
    if (source.Type == xltypeSRef || source.Type == xltypeRef) {
        if (source.Areas.empty())
            return false;
        // A single-area reference means the active sheet. A full reference names its sheet by id,
        // and an id of no known sheet fails.
        TSheet* sheet = source.Type == xltypeRef ? host.FindSheet(source.SheetId) : &host.ActiveSheet();
        if (sheet == nullptr)
            return false;
        const XLREF12& r = source.Areas[0];
        std::vector<THostValue> cells;
        // Rows outer and columns inner give the row-by-row order Multi expects, and cells never
        // set come back as nil. For example, rows 2..3 and columns 1..2 give the items (2,1),
        // (2,2), (3,1), (3,2).
        for (int row = r.rwFirst; row <= r.rwLast; ++row)
            for (int column = r.colFirst; column <= r.colLast; ++column) {
                const auto at = sheet->Cells.find({row, column});
                cells.push_back(at == sheet->Cells.end() ? THostValue() : at->second);
            }
        THostValue array = THostValue::Multi(r.rwLast - r.rwFirst + 1, r.colLast - r.colFirst + 1, std::move(cells));
        if ((target & xltypeMulti) != 0) {
            result = std::move(array);
            return true;
        }
        // The top-left cell is no reference, so this recursion ends after one step and applies the
        // value conversions below to that cell.
        return CoerceTo(array.Items[0], target, result, host);
    }
    // A source already of an accepted type comes back unchanged, so a number asked for as
    // number-or-text stays a number.
    if ((target & source.Type) != 0) {
        result = source;
        return true;
    }
    // numeric says whether the source has a numeric reading. Nil reads as zero, and a text counts
    // only when strtod consumes all of it, so "12" reads as 12 while "12a" and "" do not.
    double number = 0;
    bool numeric = false;
    switch (source.Type) {
    case xltypeNum: number = source.Num; numeric = true; break;
    case xltypeInt: number = source.Int; numeric = true; break;
    case xltypeBool: number = source.Bool ? 1 : 0; numeric = true; break;
    case xltypeStr: {
        char* end = nullptr;
        number = std::strtod(source.Text.c_str(), &end);
        numeric = !source.Text.empty() && *end == '\0';
        break;
    }
    case xltypeNil: numeric = true; break;
    default: break;
    }
    // Arrays take precedence over the other targets: any value that is no reference is wrapped
    // unchanged as a 1 by 1 array.
    if ((target & xltypeMulti) != 0) {
        result = THostValue::Multi(1, 1, {source});
        return true;
    }
    // The remaining targets are tried in the order number, integer, text. Errors and missing
    // values fail all three.
    if ((target & xltypeNum) != 0 && numeric) {
        result = THostValue::Number(number);
        return true;
    }
    // An integer is given only for magnitudes below 32768, rounded half away from zero: 2.5 gives
    // 3. 40000 fails here and falls through to text if text is allowed.
    if ((target & xltypeInt) != 0 && numeric && std::abs(number) < 32768) {
        result = THostValue::Integer(static_cast<int>(std::lround(number)));
        return true;
    }
    if ((target & xltypeStr) != 0 && numeric) {
        // to_string writes six decimals; trailing zeros and then a bare point are stripped. 3
        // gives "3.000000" and then "3", 2.5 gives "2.5", and magnitudes below 0.0000005 show as
        // "0".
        std::string text = std::to_string(number);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        result = THostValue::String(text);
        return true;
    }
    return false;
}

// Gives the item list of the first top-level menu whose text matches exactly, or nullptr. The
// pointer points into bar's storage, so it is invalidated when bar grows.
std::vector<TMenuItem>* FindMenu(std::vector<TMenuItem>& bar, const std::string& name)
{
    for (TMenuItem& menu : bar)
        if (menu.Text == name)
            return &menu.Items;
    return nullptr;
}

// The first column of row 0 becomes head's text. Each later row gives an item's text from column 0
// and its command from column 1; other columns are ignored. A 3 by 4 table takes items from
// indexes 4 and 5, then 8 and 9. A value that is no array of at least one row and two columns
// leaves head untouched and gives no items.
std::vector<TMenuItem> TableItems(const THostValue& table, TMenuItem& head)
{
    std::vector<TMenuItem> items;
    if (table.Type != xltypeMulti || table.Columns < 2 || table.Rows < 1)
        return items;
    head.Text = ShownText(table.Items[0]);
    for (int row = 1; row < table.Rows; ++row)
        items.push_back(TMenuItem{ShownText(table.Items[row * table.Columns]),
                                  ShownText(table.Items[row * table.Columns + 1]), {}});
    return items;
}

}  // namespace

int TXlHost::MenuCall(int xlfn, const std::vector<THostValue>& operands, THostValue& result)
{
    if (operands.size() < 2)
        return xlretInvCount;
    double barNumber = 0;
    if (operands[0].Type == xltypeNum)
        barNumber = operands[0].Num;
    else if (operands[0].Type == xltypeInt)
        barNumber = operands[0].Int;
    else
        return xlretInvXloper;
    // operator[] creates an empty bar for a number never seen, and a fractional bar number
    // truncates. Because the result starts as #N/A, every not-found case succeeds with #N/A
    // instead of failing.
    std::vector<TMenuItem>& bar = MenuBars[static_cast<int>(barNumber)];
    result = THostValue::Error(xlerrNA);
    switch (xlfn) {
    case xlfGetBar: {
        const std::string name = ShownText(operands[1]);
        // The loop does not stop at a match, so with duplicate names the last one's 1-based
        // position wins.
        for (std::size_t i = 0; i < bar.size(); ++i)
            if (bar[i].Text == name)
                result = THostValue::Number(static_cast<double>(i + 1));
        return xlretSuccess;
    }
    case xlfAddMenu: {
        TMenuItem head;
        head.Items = TableItems(operands[1], head);
        // Without a menu-name operand, the table adds a whole menu at the end of the bar and
        // answers its 1-based position. Otherwise the head and its items are inserted as one entry
        // of the named menu.
        if (operands.size() < 3) {
            bar.push_back(head);
            result = THostValue::Number(static_cast<double>(bar.size()));
            return xlretSuccess;
        }
        std::vector<TMenuItem>* menu = FindMenu(bar, ShownText(operands[2]));
        if (menu == nullptr)
            return xlretSuccess;
        std::size_t position = menu->size();
        // The position is 1-based and clamped to the end, and a fraction truncates. 1 inserts
        // first, while a position past the end, below 1 or not a number appends.
        if (operands.size() > 3 && operands[3].Type == xltypeNum && operands[3].Num >= 1)
            position = std::min(menu->size(), static_cast<std::size_t>(operands[3].Num) - 1);
        menu->insert(menu->begin() + static_cast<std::ptrdiff_t>(position), head);
        result = THostValue::Boolean(true);
        return xlretSuccess;
    }
    case xlfDeleteCommand:
    case xlfRenameCommand: {
        // DELETE.COMMAND needs bar, menu and command; RENAME.COMMAND also needs the new text.
        if (operands.size() < (xlfn == xlfDeleteCommand ? 3u : 4u))
            return xlretInvCount;
        std::vector<TMenuItem>* menu = FindMenu(bar, ShownText(operands[1]));
        if (menu == nullptr)
            return xlretSuccess;
        const std::string command = ShownText(operands[2]);
        // Only the first item with that text is affected, and the break keeps the loop from using
        // the iterator that erase invalidated.
        for (auto item = menu->begin(); item != menu->end(); ++item)
            if (item->Text == command) {
                if (xlfn == xlfDeleteCommand)
                    menu->erase(item);
                else
                    item->Text = ShownText(operands[3]);
                result = THostValue::Boolean(true);
                break;
            }
        return xlretSuccess;
    }
    default:
        return xlretInvXlfn;
    }
}

int TXlHost::Dispatch(int xlfn, const std::vector<THostValue>& operands, THostValue& result)
{
    // Every function number is logged before it is handled, including unknown and failing ones.
    // The result is reset to nil so a failed call leaves no earlier answer behind. operand(i)
    // answers a missing value for absent positions, so cases read optional operands without size
    // checks.
    CallLog.push_back(xlfn);
    result = THostValue();
    auto operand = [&operands](std::size_t i) { return i < operands.size() ? operands[i] : THostValue::Missing(); };
    switch (xlfn) {
    case xlCoerce: {
        // Without a type operand the target is the basic-type mask. The type may come as an
        // integer or as a number.
        std::uint32_t target = xltypeBasicMask;
        if (operands.size() > 1 && operands[1].Type == xltypeInt)
            target = static_cast<std::uint32_t>(operands[1].Int);
        else if (operands.size() > 1 && operands[1].Type == xltypeNum)
            target = static_cast<std::uint32_t>(operands[1].Num);
        // The first area of each reference is recorded even when the conversion then fails. Values
        // that are no references have no areas and record nothing.
        if (!operand(0).Areas.empty())
            CoercedAreas.push_back(operand(0).Areas[0]);
        return CoerceTo(operand(0), target, result, *this) ? xlretSuccess : xlretFailed;
    }
    case xlGetName:
        // An empty ModuleName falls back to the path given to Load.
        result = THostValue::String(ModuleName.empty() ? modulePath : ModuleName);
        return xlretSuccess;
    case xlGetHwnd:
        result = THostValue::Integer(static_cast<int>(MainWindow));
        return xlretSuccess;
    // The answer holds the active sheet's id and no areas; any operands are ignored.
    case xlSheetId: {
        THostValue sheet;
        sheet.Type = xltypeRef;
        sheet.SheetId = ActiveSheet().Id;
        result = sheet;
        return xlretSuccess;
    }
    case xlAbort:
        // The pending Esc is reported. Only an explicit false clears it; true or no operand leaves
        // it pending.
        result = THostValue::Boolean(AbortPending);
        if (operand(0).Type == xltypeBool && !operand(0).Bool)
            AbortPending = false;
        return xlretSuccess;
    case xlSet: {
        const THostValue target = operand(0);
        if ((target.Type != xltypeRef && target.Type != xltypeSRef) || target.Areas.empty())
            return xlretInvXloper;
        TSheet* sheet = target.Type == xltypeRef ? FindSheet(target.SheetId) : &ActiveSheet();
        if (sheet == nullptr)
            return xlretFailed;
        // The first area's cells are written row by row. An array fills them from its items in
        // order, whatever its own shape, and gives nil once the items run out, so a 2 by 2 area
        // given 3 items ends with a nil cell. A single value fills every cell.
        const XLREF12& r = target.Areas[0];
        const THostValue values = operand(1);
        int i = 0;
        for (int row = r.rwFirst; row <= r.rwLast; ++row)
            for (int column = r.colFirst; column <= r.colLast; ++column, ++i)
                sheet->Cells[{row, column}] =
                    values.Type == xltypeMulti ? (i < static_cast<int>(values.Items.size()) ? values.Items[i] : THostValue())
                                               : values;
        return xlretSuccess;
    }
    case xlfGetWorkspace: {
        if (RefuseWorkspace)
            return xlretFailed;
        // Only Num is read, so an integer operand reads as item 0 and gets #N/A. Item 2 gives the
        // version as text, 12 as "12.0". Item 37 gives a 45-column row of empty texts except
        // indexes 2, 5 and 6. Items 13 and 14 give the fixed numbers 1280 and 800.
        const int item = static_cast<int>(operand(0).Num);
        if (item == 2) {
            result = THostValue::String(std::to_string(Version) + ".0");
        } else if (item == 37) {
            std::vector<THostValue> settings(45, THostValue::String(""));
            settings[2] = THostValue::String(DecimalSeparator);
            settings[5] = THostValue::String(RowLetter);
            settings[6] = THostValue::String(ColumnLetter);
            result = THostValue::Multi(1, 45, settings);
        } else if (item == 13 || item == 14) {
            result = THostValue::Number(item == 13 ? 1280 : 800);
        } else {
            result = THostValue::Error(xlerrNA);
        }
        return xlretSuccess;
    }
    case xlfRegister:
        // Every REGISTER is kept with all its operands, duplicates included, and answers the
        // number of registrations so far.
        Registrations.push_back(TRegistrationEntry{operands});
        result = THostValue::Number(static_cast<double>(Registrations.size()));
        return xlretSuccess;
    case xlfGetBar:
    case xlfAddMenu:
    case xlfDeleteCommand:
    case xlfRenameCommand:
        return MenuCall(xlfn, operands, result);
    case xlcDisableInput:
        // Any operand other than true, including none, enables input again.
        InputDisabled = operand(0).Type == xltypeBool && operand(0).Bool;
        result = THostValue::Boolean(true);
        return xlretSuccess;
    case xlfSelection:
        result = Selection;
        return xlretSuccess;
    case xlfReftext: {
        const bool a1 = operand(1).Type == xltypeBool && operand(1).Bool;
        result = THostValue::String(ReferenceText(operand(0), a1));
        return xlretSuccess;
    }
    case xlfTextref: {
        const bool a1 = operand(1).Type == xltypeBool && operand(1).Bool;
        const auto reference = TextReference(operand(0).Text, a1);
        // A text that stands for no reference still succeeds, with #REF! as its result.
        result = reference ? *reference : THostValue::Error(xlerrRef);
        return xlretSuccess;
    }
    case xlfGetDocument:
        // The operands are ignored: GET.DOCUMENT always answers the active sheet's kind, and
        // GET.WORKBOOK always answers the active sheet's name.
        result = THostValue::Number(ActiveSheet().Kind);
        return xlretSuccess;
    case xlfGetWorkbook:
        result = THostValue::String(ActiveSheet().Name);
        return xlretSuccess;
    case xlcAlert:
        // The type may come as an integer or as a number; a missing type records 0.
        Alerts.push_back(operand(0).Text + "|" +
                         std::to_string(operand(1).Type == xltypeInt ? operand(1).Int : static_cast<int>(operand(1).Num)));
        result = THostValue::Boolean(true);
        return xlretSuccess;
    case xlcNew:
        if (RefuseNewSheets)
            return xlretFailed;
        // The new workbook goes to the front, making it active, and is named from the count, so
        // with one workbook open it is "Book2".
        Workbooks.insert(Workbooks.begin(), TWorkbook{"Book" + std::to_string(Workbooks.size() + 1), {}});
        AddSheet(Workbooks.front(), "Sheet1");
        result = THostValue::Boolean(true);
        return xlretSuccess;
    case xlcSelectSheet: {
        auto& sheets = Workbooks.front().Sheets;
        for (auto sheet = sheets.begin(); sheet != sheets.end(); ++sheet)
            if (sheet->Name == operand(0).Text) {
                // Rotating moves the matched sheet to the front, making it active, and keeps the
                // others' order: selecting C in [A,B,C] gives [C,A,B].
                std::rotate(sheets.begin(), sheet, sheet + 1);
                result = THostValue::Boolean(true);
                return xlretSuccess;
            }
        return xlretFailed;
    }
    case xlcInsertSheet: {
        if (RefuseNewSheets)
            return xlretFailed;
        TWorkbook& book = Workbooks.front();
        // The name follows the count, so a workbook of one sheet gains "Sheet2".
        AddSheet(book, "Sheet" + std::to_string(book.Sheets.size() + 1));
        result = THostValue::Boolean(true);
        return xlretSuccess;
    }
    case xlUDF: {
        // Calls are recorded before the handler runs, so failing calls appear too.
        UdfCalls.push_back(operands);
        const auto answer = Udf ? Udf(operands) : std::nullopt;
        if (!answer)
            return xlretFailed;
        result = *answer;
        return xlretSuccess;
    }
    case xlfDialogBox: {
        DialogTables.push_back(operand(0));
        const auto answer = DialogBox ? DialogBox(operand(0)) : std::nullopt;
        if (!answer)
            return xlretFailed;
        result = *answer;
        return xlretSuccess;
    }
    default:
        return xlretInvXlfn;
    }
}

// The callbacks that the add-in finds in the process.
extern "C" {

__attribute__((visibility("default"))) int XLCallVer()
{
    // This answers CallVersion, not Version, so a test can make the two disagree.
    return TXlHost::Current().CallVersion;
}

__attribute__((visibility("default"))) int Excel4v(int xlfn, XLOPER* result, int count, XLOPER* operands[])
{
    TXlHost& host = TXlHost::Current();
    if (count < 0 || count > 255)
        return xlretInvCount;
    // xlFree releases each given operand's host memory without reaching Dispatch, so it never
    // appears in CallLog.
    if (xlfn == xlFree) {
        for (int i = 0; i < count; ++i)
            if (operands[i] != nullptr)
                FreeHostXLOPER(*operands[i]);
        return xlretSuccess;
    }
    std::vector<THostValue> values;
    for (int i = 0; i < count; ++i)
        values.push_back(FromXLOPER(operands[i]));
    THostValue answer;
    const int rc = host.Dispatch(xlfn, values, answer);
    // The result operand is filled only on success; on failure the add-in's operand is left as it
    // was.
    if (rc == xlretSuccess && result != nullptr)
        ToXLOPER(answer, *result);
    return rc;
}

__attribute__((visibility("default"))) int Excel4(int xlfn, XLOPER* result, int count, ...)
{
    if (count < 0 || count > 255)
        return xlretInvCount;
    // The variadic operands are gathered into an array so Excel4 behaves exactly as Excel4v.
    std::vector<XLOPER*> operands(static_cast<std::size_t>(count));
    va_list list;
    va_start(list, count);
    for (auto& operand : operands)
        operand = va_arg(list, XLOPER*);
    va_end(list);
    return Excel4v(xlfn, result, count, operands.data());
}

__attribute__((visibility("default"))) int MdCallBack12(int xlfn, int count, XLOPER12* operands[], XLOPER12* result)
{
    TXlHost& host = TXlHost::Current();
    // A host before version 12 has no wide interface.
    if (host.Version < 12)
        return xlretFailed;
    if (count < 0 || count > 255)
        return xlretInvCount;
    // As in the narrow form, xlFree bypasses Dispatch and logging; here the result operand comes
    // last.
    if (xlfn == xlFree) {
        for (int i = 0; i < count; ++i)
            if (operands[i] != nullptr)
                FreeHostXLOPER12(*operands[i]);
        return xlretSuccess;
    }
    std::vector<THostValue> values;
    for (int i = 0; i < count; ++i)
        values.push_back(FromXLOPER12(operands[i]));
    THostValue answer;
    const int rc = host.Dispatch(xlfn, values, answer);
    if (rc == xlretSuccess && result != nullptr)
        ToXLOPER12(answer, *result);
    return rc;
}

__attribute__((visibility("default"))) int XlGetWindowTitle(std::intptr_t window, char* buffer, int size)
{
    TXlHost& host = TXlHost::Current();
    if (window != host.MainWindow || buffer == nullptr || size < 1)
        return -1;
    // At most size-1 characters are copied, and the text is always terminated. The count is
    // returned, so size 6 gives "Sprea" and 5.
    const std::size_t copied = std::min(host.Title.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, host.Title.data(), copied);
    buffer[copied] = '\0';
    return static_cast<int>(copied);
}

__attribute__((visibility("default"))) int XlSetWindowTitle(std::intptr_t window, const char* text)
{
    TXlHost& host = TXlHost::Current();
    if (window != host.MainWindow || text == nullptr)
        return -1;
    host.Title = text;
    host.TitleHistory.push_back(text);
    // Once EscAfterTitles titles have been set, each further title sets AbortPending again, so
    // clearing it through xlAbort lasts only until the next title.
    if (host.EscAfterTitles != 0 && host.TitleHistory.size() >= host.EscAfterTitles)
        host.AbortPending = true;
    return 0;
}

__attribute__((visibility("default"))) int XlSetForegroundWindow(std::intptr_t window)
{
    TXlHost& host = TXlHost::Current();
    // Only the main window counts; any other window is refused without being counted.
    if (window != host.MainWindow)
        return -1;
    ++host.Foregrounded;
    return 0;
}

}  // extern "C"
