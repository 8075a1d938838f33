// Support code of the add-ins around the host's C interface: the host's callbacks found at run
// time, temporary operands, conversion between the two operand forms, and text helpers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Utf16.h"
#include "platform/xll/XlCall.h"

// Longest text of each operand form: the byte form counts in one byte, the wide form in one
// char16_t of which the host uses 15 bits.
constexpr std::size_t MaxByteTextLength = 255;
constexpr std::size_t MaxWideTextLength = 32767;

// Looks the host's callbacks up in the process; an add-in calls it at its first open.
void InitFramework();

// The host's callbacks, or xlretFailed when the process offers none. Version-12 calls go through
// the host's wide entry; more than 255 operands answer xlretInvCount.
int HostXLCallVer();
int HostExcel4v(int xlfn, XLOPER* result, int count, XLOPER* operands[]);
int Excel12v(int xlfn, XLOPER12* result, int count, XLOPER12* operands[]);
// Variadic forms: count operand pointers follow. Excel frees the calling thread's temporary
// operands after the call; Excel12 leaves them.
int Excel(int xlfn, XLOPER* result, int count, ...);
int Excel12(int xlfn, XLOPER12* result, int count, ...);

// The title of a host window; false when the host has no such window or offers no titles.
bool GetHostWindowTitle(std::intptr_t window, std::string& title);
bool SetHostWindowTitle(std::intptr_t window, const std::string& title);
// Brings a host window to the front; false when the host has no such window or cannot.
bool BringHostWindowForward(std::intptr_t window);
// The host's application object for a main window (0: the host's choice), with a reference for
// the caller; null when the host offers none.
void* GetHostApplication(std::intptr_t window);

// One area of a sheet: on the current sheet when Sheet is 0, else on that sheet.
struct TXlArea {
    XLREF12 Ref{};
    std::uintptr_t Sheet = 0;
    int Rows() const { return Ref.rwLast - Ref.rwFirst + 1; }
};

// A reference operand of one area that stays valid as long as the object: a one-area reference
// of the current sheet, or a reference that names its sheet.
class TXlAreaOper {
public:
    explicit TXlAreaOper(const TXlArea& area);
    TXlAreaOper(const TXlAreaOper&) = delete;
    TXlAreaOper& operator=(const TXlAreaOper&) = delete;
    XLOPER12* operator&() { return &oper; }

private:
    XLOPER12 oper{};
    XLMREF12 mref{};
};

// A table of rows of two texts as one array operand of byte-counted texts, made by encode; the
// texts live in the object.
class TXlTextTable {
public:
    TXlTextTable(const std::vector<std::pair<std::string, std::string>>& rows,
                 std::string (*encode)(std::string_view));
    TXlTextTable(const TXlTextTable&) = delete;
    TXlTextTable& operator=(const TXlTextTable&) = delete;
    XLOPER* operator&() { return &table; }

private:
    std::vector<std::string> texts;
    std::vector<XLOPER> cells;
    XLOPER table{};
};

// Temporary operands of the calling thread, valid until FreeAllTempMemory. Texts longer than
// the form holds are cut at the last whole UTF-8 (UTF-16) character that fits.
XLOPER* TempNum(double value);
XLOPER* TempStr(std::string_view text);
XLOPER* TempInt(int value);
XLOPER* TempBool(bool value);
XLOPER* TempMissing();
XLOPER12* TempNum12(double value);
XLOPER12* TempStr12(std::u16string_view text);
XLOPER12* TempInt12(int value);
XLOPER12* TempBool12(bool value);
XLOPER12* TempMissing12();
void FreeAllTempMemory();

// Conversion between the operand forms into memory of the add-in's own, released by
// FreeXLOperT / FreeXLOper12T. False, leaving the target empty, for a value the target form
// cannot hold (a text or a range that is too large, an unknown type).
bool XLOper12ToXLOper(const XLOPER12* source, XLOPER* target);
bool XLOperToXLOper12(const XLOPER* source, XLOPER12* target);
void FreeXLOperT(XLOPER* value);
void FreeXLOper12T(XLOPER12* value);

// The longest prefix of text of at most limit bytes that ends on a whole UTF-8 character.
std::string_view CutUtf8(std::string_view text, std::size_t limit);
// Texts of operands; empty for an operand that is not a text.
std::string TextOf(const XLOPER& value);
std::string TextOf(const XLOPER12& value);
