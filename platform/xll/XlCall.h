// The spreadsheet host's C interface as the add-ins use it: operand records, type and error
// codes, function numbers and the host's callback entry points.
#pragma once

#include <cstdint>

// A cell range of the byte-text interface: rows 0-based, columns 0-based.
struct XLREF {
    std::uint16_t rwFirst;
    std::uint16_t rwLast;
    std::uint8_t colFirst;
    std::uint8_t colLast;
};

// Several areas of one sheet.
struct XLMREF {
    std::uint16_t count;
    XLREF reftbl[1];
};

// One operand of the byte-text interface. Texts are byte-counted: the first byte holds the
// length, the characters follow without a terminator of their own.
struct XLOPER {
    union {
        double num;
        char* str;
        std::uint16_t xbool;
        std::uint16_t err;
        std::int16_t w;
        struct {
            std::uint16_t count;
            XLREF ref;
        } sref;
        struct {
            XLMREF* lpmref;
            std::uintptr_t idSheet;
        } mref;
        struct {
            XLOPER* lparray;
            std::uint16_t rows;
            std::uint16_t columns;
        } array;
    } val;
    std::uint16_t xltype;
};

struct XLREF12 {
    std::int32_t rwFirst;
    std::int32_t rwLast;
    std::int32_t colFirst;
    std::int32_t colLast;
};

struct XLMREF12 {
    std::uint16_t count;
    XLREF12 reftbl[1];
};

// One operand of the wide interface (host version 12 on): texts are char16_t, counted by their
// first element.
struct XLOPER12 {
    union {
        double num;
        char16_t* str;
        std::int32_t xbool;
        std::int32_t err;
        std::int32_t w;
        struct {
            std::uint16_t count;
            XLREF12 ref;
        } sref;
        struct {
            XLMREF12* lpmref;
            std::uintptr_t idSheet;
        } mref;
        struct {
            XLOPER12* lparray;
            std::int32_t rows;
            std::int32_t columns;
        } array;
    } val;
    std::uint32_t xltype;
};

// Operand types; xlbitXLFree and xlbitDLLFree are flags over the type.
constexpr std::uint32_t xltypeNum = 0x0001;
constexpr std::uint32_t xltypeStr = 0x0002;
constexpr std::uint32_t xltypeBool = 0x0004;
constexpr std::uint32_t xltypeRef = 0x0008;
constexpr std::uint32_t xltypeErr = 0x0010;
constexpr std::uint32_t xltypeMulti = 0x0040;
constexpr std::uint32_t xltypeMissing = 0x0080;
constexpr std::uint32_t xltypeNil = 0x0100;
constexpr std::uint32_t xltypeSRef = 0x0400;
constexpr std::uint32_t xltypeInt = 0x0800;
constexpr std::uint32_t xlbitXLFree = 0x1000;
constexpr std::uint32_t xlbitDLLFree = 0x4000;
constexpr std::uint32_t xltypeBasicMask = 0x0FFF;

// Error values shown in cells.
constexpr int xlerrNull = 0;
constexpr int xlerrDiv0 = 7;
constexpr int xlerrValue = 15;
constexpr int xlerrRef = 23;
constexpr int xlerrName = 29;
constexpr int xlerrNum = 36;
constexpr int xlerrNA = 42;

// Return codes of the callbacks.
constexpr int xlretSuccess = 0;
constexpr int xlretAbort = 1;
constexpr int xlretInvXlfn = 2;
constexpr int xlretInvCount = 4;
constexpr int xlretInvXloper = 8;
constexpr int xlretFailed = 32;

// Function numbers: the host's own functions, worksheet functions and macro commands.
constexpr int xlSpecial = 0x4000;
constexpr int xlFree = 0 | xlSpecial;
constexpr int xlCoerce = 2 | xlSpecial;
constexpr int xlSet = 3 | xlSpecial;
constexpr int xlSheetId = 4 | xlSpecial;
constexpr int xlAbort = 6 | xlSpecial;
constexpr int xlGetHwnd = 8 | xlSpecial;
constexpr int xlGetName = 9 | xlSpecial;
constexpr int xlfSelection = 95;
constexpr int xlfReftext = 146;
constexpr int xlfTextref = 147;
constexpr int xlfRegister = 149;
constexpr int xlfAddMenu = 152;
constexpr int xlfRenameCommand = 156;
constexpr int xlfDeleteCommand = 159;
constexpr int xlfDialogBox = 161;
constexpr int xlfGetBar = 182;
constexpr int xlfGetWorkspace = 186;
constexpr int xlfGetDocument = 188;
constexpr int xlUDF = 255;
constexpr int xlfGetWorkbook = 268;
constexpr int xlCommand = 0x8000;
constexpr int xlcAlert = 118 | xlCommand;
constexpr int xlcNew = 119 | xlCommand;
constexpr int xlcDisableInput = 140 | xlCommand;
constexpr int xlcSelectSheet = 291 | xlCommand;
constexpr int xlcInsertSheet = 354 | xlCommand;

// The host's callbacks, exported by the host process under these names.
extern "C" {
using TXLCallVerProc = int (*)();
// Variadic: count operands of type XLOPER* follow.
using TExcel4Proc = int (*)(int xlfn, XLOPER* result, int count, ...);
using TExcel4vProc = int (*)(int xlfn, XLOPER* result, int count, XLOPER* operands[]);
// The wide interface's one entry: operands first, then the result.
using TMdCallBack12Proc = int (*)(int xlfn, int count, XLOPER12* operands[], XLOPER12* result);

// The title bar of a host window, where a calculation in a cell shows its progress. The text is
// UTF-8; Get answers the bytes copied (at most size - 1, zero-terminated) or -1 for an unknown
// window, Set answers 0 on success.
using TGetWindowTitleProc = int (*)(std::intptr_t window, char* buffer, int size);
using TSetWindowTitleProc = int (*)(std::intptr_t window, const char* text);
// The host's application object (an automation dispatch object) for a main window, or for the
// host's own main window when window is 0: one reference for the caller, or null.
using TGetApplicationProc = void* (*)(std::intptr_t window);
// Brings a host window to the front, above the add-in's windows; answers 0 on success.
using TSetForegroundWindowProc = int (*)(std::intptr_t window);
}

inline constexpr const char* XLCallVerName = "XLCallVer";
inline constexpr const char* Excel4Name = "Excel4";
inline constexpr const char* Excel4vName = "Excel4v";
inline constexpr const char* MdCallBack12Name = "MdCallBack12";
inline constexpr const char* GetWindowTitleName = "XlGetWindowTitle";
inline constexpr const char* SetWindowTitleName = "XlSetWindowTitle";
inline constexpr const char* GetApplicationName = "XlGetApplication";
inline constexpr const char* SetForegroundWindowName = "XlSetForegroundWindow";
