// The spreadsheet stand-in: loads an add-in, answers its callbacks from a model of workbooks,
// menus and registrations, and calls its registered functions by their type texts.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/xll/XlCall.h"

// A value as the host keeps it, whichever operand form brought it.
struct THostValue {
    std::uint32_t Type = xltypeNil;
    double Num = 0.0;
    std::string Text;
    bool Bool = false;
    int Err = 0;
    int Int = 0;
    // References: the sheet (0 = the active one, as a single-area reference) and its areas.
    std::uintptr_t SheetId = 0;
    std::vector<XLREF12> Areas;
    // Arrays, row by row.
    int Rows = 0;
    int Columns = 0;
    std::vector<THostValue> Items;

    static THostValue Number(double value);
    static THostValue String(std::string text);
    static THostValue Error(int code);
    static THostValue Boolean(bool value);
    static THostValue Integer(int value);
    static THostValue Missing();
    static THostValue Multi(int rows, int columns, std::vector<THostValue> items);
    static THostValue Reference(std::uintptr_t sheet, XLREF12 area);
};

// One REGISTER request as the host received it: its operands in order.
struct TRegistrationEntry {
    std::vector<THostValue> Operands;
    // The operand text at position i, empty when it is no text.
    std::string Text(std::size_t i) const;
    std::string FunctionText() const { return Text(3); }
    std::string Procedure() const { return Text(1); }
    std::string TypeText() const { return Text(2); }
};

struct TMenuItem {
    std::string Text;
    std::string Command;
    std::vector<TMenuItem> Items;
};

struct TSheet {
    std::uintptr_t Id = 0;
    std::string Name;
    // Worksheet 1, chart 2, macro sheet 3.
    int Kind = 1;
    std::map<std::pair<int, int>, THostValue> Cells;
};

struct TWorkbook {
    std::string Name;
    std::vector<TSheet> Sheets;
};

class TXlHost {
public:
    // The host of the process; the exported callbacks answer from it.
    static TXlHost& Current();

    // Back to a fresh host of the given version: no workbooks but one of one sheet, no menus,
    // no registrations.
    void Reset(int version);

    int Version = 12;
    // What XLCallVer answers: the version times 256 unless a test sets it apart.
    int CallVersion = 12 * 256;
    bool RefuseWorkspace = false;
    std::string DecimalSeparator = ".";
    std::string RowLetter = "R";
    std::string ColumnLetter = "C";
    std::intptr_t MainWindow = 4242;
    bool InputDisabled = false;
    bool AbortPending = false;
    std::string Title = "Spreadsheet";
    // How often the main window was brought to the front.
    int Foregrounded = 0;
    // The companion workbook's form, called through xlUDF with the function's name and its
    // arguments; unset, or answering nullopt, the call fails. Every call is kept.
    std::function<std::optional<THostValue>(const std::vector<THostValue>&)> Udf;
    std::vector<std::vector<THostValue>> UdfCalls;
    // The dialog box drawn from a definition table: answers the table as the user leaves it, or
    // false for Cancel; unset, or answering nullopt, the call fails. Every table is kept.
    std::function<std::optional<THostValue>(const THostValue&)> DialogBox;
    std::vector<THostValue> DialogTables;
    // New worksheets and workbooks cannot be made.
    bool RefuseNewSheets = false;
    // The areas of every reference converted by xlCoerce, in order.
    std::vector<XLREF12> CoercedAreas;
    // Every title the add-in set, in order; after that many titles Esc counts as pressed (0: never).
    std::vector<std::string> TitleHistory;
    std::size_t EscAfterTitles = 0;
    // Every ALERT shown, as its text, "|" and its type number.
    std::vector<std::string> Alerts;
    // What xlGetName answers, the folder in which the add-in finds its help: the loaded file's
    // path unless a test names another.
    std::string ModuleName;

    // Loading and calling the add-in.
    bool Load(const std::string& path);
    void Unload();
    bool Loaded() const { return module != nullptr; }
    int AutoOpen();
    int AutoClose();
    THostValue AddInManagerInfo(const THostValue& action);
    // A registered command by its name; nullopt when none is registered or it cannot be found.
    std::optional<int> RunCommand(const std::string& name);
    // A registered worksheet function by its function text, the arguments converted as its type
    // text says. onCalculationThread: the call comes from a thread of the parallel recalculation,
    // which only thread-safe functions may take. A function that is not registered or cannot be
    // called gives #NAME?.
    THostValue Call(const std::string& function, const std::vector<THostValue>& arguments,
                    bool onCalculationThread = false);
    // An exported symbol of the add-in, for calls the registration does not cover.
    void* Symbol(const std::string& name) const;

    // What the add-in did.
    std::vector<TRegistrationEntry> Registrations;
    const TRegistrationEntry* FindRegistration(const std::string& functionText) const;
    std::map<int, std::vector<TMenuItem>> MenuBars;
    std::vector<int> CallLog;
    // Host memory handed out and not yet freed with xlFree.
    std::size_t OutstandingAllocations() const;

    // Workbooks, the active one first.
    std::vector<TWorkbook> Workbooks;
    TSheet& ActiveSheet();
    THostValue Selection;
    TSheet* FindSheet(std::uintptr_t id);
    std::string ReferenceText(const THostValue& reference, bool a1);
    // The reference that a text stands for in the style: its cells, or else the defined name's.
    std::optional<THostValue> TextReference(const std::string& text, bool a1);
    // Defined names as the user wrote them ("Data", or "Sheet1!Local" for a name of one sheet)
    // and the references they stand for; letter case plays no part in finding them.
    std::map<std::string, THostValue> Names;

    // The callbacks' work, on the host's own values.
    int Dispatch(int xlfn, const std::vector<THostValue>& operands, THostValue& result);

    // Memory of values handed to the add-in.
    void* Allocate(std::size_t size);
    void Release(void* block);

private:
    void* module = nullptr;
    std::string modulePath;
    std::uintptr_t nextSheetId = 1;
    mutable std::mutex memoryGuard;
    std::map<void*, std::size_t> allocations;

    TSheet& AddSheet(TWorkbook& book, const std::string& name);
    // A text read as cells in the reference grammar of the style, relative R1C1 texts from the
    // active cell; nullopt for any other text.
    std::optional<THostValue> CellsReference(const std::string& text, bool a1) const;
    std::optional<THostValue> DefinedName(const std::string& text) const;
    int MenuCall(int xlfn, const std::vector<THostValue>& operands, THostValue& result);
};

// Conversion of host values into operands of either form, in host memory, and back.
void ToXLOPER(const THostValue& value, XLOPER& out);
void ToXLOPER12(const THostValue& value, XLOPER12& out);
THostValue FromXLOPER(const XLOPER* value);
THostValue FromXLOPER12(const XLOPER12* value);
// Frees host memory of an operand that the host filled.
void FreeHostXLOPER(XLOPER& value);
void FreeHostXLOPER12(XLOPER12& value);

// Once the add-in has started its windows it stays in the process (Qt keeps pointers into it),
// so a test of what a fresh load does skips when an earlier test of its process did that; under
// CTest every test runs in a process of its own. The host unloads first.
#define QV_SKIP_UNLESS_FIRST_LOAD()                                                              \
    do {                                                                                         \
        TXlHost::Current().Unload();                                                             \
        if (void* resident = dlopen(QV_ADDIN_PATH, RTLD_NOW | RTLD_NOLOAD)) {                    \
            dlclose(resident);                                                                   \
            GTEST_SKIP() << "an earlier test of this process started the add-in's windows";     \
        }                                                                                        \
    } while (false)
