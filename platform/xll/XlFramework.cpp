/*
 * Finds the host's callbacks in the process by symbol name and wraps them, so a call fails with a
 * return code when the host offers no such entry. Operands that an add-in passes to the host come
 * from a per-thread chain of calloc'd blocks, which FreeAllTempMemory releases in one sweep; Excel
 * does this after each call, Excel12 leaves it to the caller. The two conversion functions copy
 * operands between the byte and wide forms into malloc'd memory that only FreeXLOperT /
 * FreeXLOper12T release, recursing through arrays. Window title, application and foreground
 * helpers look their entries up again on every call.
 */
#include "platform/xll/XlFramework.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Atomic slots, because a lookup may store new pointers while other threads load them for their
// calls.
struct THostCallbacks {
    std::atomic<TXLCallVerProc> callVer{nullptr};
    std::atomic<TExcel4vProc> excel4v{nullptr};
    std::atomic<TMdCallBack12Proc> callBack12{nullptr};
};

THostCallbacks Callbacks;

template <class TProc>
TProc FindInProcess(const char* name)
{
    // RTLD_DEFAULT searches the symbols already loaded into the process, so this finds the host's
    // exports without opening a library; it answers null when no loaded object exports the name.
    return reinterpret_cast<TProc>(dlsym(RTLD_DEFAULT, name));
}

// Each slot is overwritten, with null where the process has no such export, so a later lookup can
// also fill a slot that was empty before.
void LookUpCallbacks()
{
    Callbacks.callVer = FindInProcess<TXLCallVerProc>(XLCallVerName);
    Callbacks.excel4v = FindInProcess<TExcel4vProc>(Excel4vName);
    Callbacks.callBack12 = FindInProcess<TMdCallBack12Proc>(MdCallBack12Name);
}

// Only the byte entry decides whether to look again: while it is absent, every call repeats the
// whole lookup.
void EnsureCallbacks()
{
    if (Callbacks.excel4v.load() == nullptr)
        LookUpCallbacks();
}

// Temporary memory of one thread: a chain of blocks, freed together. Only a pointer is thread
// local, so no destructor is registered that would pin the add-in in memory.
struct TTempBlock {
    TTempBlock* next;
};
// Newest block first; each call to TempAlloc pushes one block onto the head of this chain.
thread_local TTempBlock* TempChain = nullptr;

void* TempAlloc(std::size_t size)
{
    // calloc zeroes the block, so the 16 spare bytes past size are zero; a text buffer sized for
    // its count and characters thus ends in a zero without writing one.
    auto* block = static_cast<TTempBlock*>(std::calloc(1, sizeof(TTempBlock) + size + 16));
    if (block == nullptr)
        throw std::bad_alloc();
    block->next = TempChain;
    TempChain = block;
    // The caller gets the memory just past the link, which stays hidden in front of it.
    return reinterpret_cast<char*>(block) + sizeof(TTempBlock);
}

template <class T>
T* TempRecord()
{
    return static_cast<T*>(TempAlloc(sizeof(T)));
}

// Both variadic forms copy their operand pointers into a fixed array of this many entries, so
// larger counts are refused before reading any.
constexpr int MaxOperands = 255;

}  // namespace

// Also drops any temporary operands the calling thread still holds.
void InitFramework()
{
    LookUpCallbacks();
    FreeAllTempMemory();
}

int HostXLCallVer()
{
    EnsureCallbacks();
    const auto proc = Callbacks.callVer.load();
    return proc == nullptr ? 0 : proc();
}

int HostExcel4v(int xlfn, XLOPER* result, int count, XLOPER* operands[])
{
    EnsureCallbacks();
    const auto proc = Callbacks.excel4v.load();
    if (proc == nullptr)
        return xlretFailed;
    // The limit is checked only after the callback is found, so a process without the host answers
    // xlretFailed even for too many operands.
    if (count > MaxOperands)
        return xlretInvCount;
    return proc(xlfn, result, count, operands);
}

int Excel12v(int xlfn, XLOPER12* result, int count, XLOPER12* operands[])
{
    EnsureCallbacks();
    const auto proc = Callbacks.callBack12.load();
    if (proc == nullptr)
        return xlretFailed;
    if (count > MaxOperands)
        return xlretInvCount;
    // The wide entry takes the result last, unlike the byte form's signature.
    return proc(xlfn, count, operands, result);
}

int Excel(int xlfn, XLOPER* result, int count, ...)
{
    // An out-of-range count reaches the host never, but the temporary operands are still freed
    // below.
    int rc = xlretInvCount;
    if (count >= 0 && count <= MaxOperands) {
        XLOPER* operands[MaxOperands];
        va_list list;
        va_start(list, count);
        for (int i = 0; i < count; ++i)
            operands[i] = va_arg(list, XLOPER*);
        va_end(list);
        rc = HostExcel4v(xlfn, result, count, operands);
    }
    // Frees every temporary operand of this thread, including those passed in, so a caller must
    // not reuse them after the call.
    FreeAllTempMemory();
    return rc;
}

int Excel12(int xlfn, XLOPER12* result, int count, ...)
{
    if (count < 0 || count > MaxOperands)
        return xlretInvCount;
    XLOPER12* operands[MaxOperands];
    va_list list;
    va_start(list, count);
    for (int i = 0; i < count; ++i)
        operands[i] = va_arg(list, XLOPER12*);
    va_end(list);
    // Unlike Excel, the temporary operands survive, so a caller can reuse them for several calls
    // and free them itself.
    return Excel12v(xlfn, result, count, operands);
}

bool GetHostWindowTitle(std::intptr_t window, std::string& title)
{
    const auto get = FindInProcess<TGetWindowTitleProc>(GetWindowTitleName);
    if (get == nullptr)
        return false;
    // A title may be longer than a first guess: grow until it fits.
    for (int size = 256; size <= (1 << 20); size *= 4) {
        // Sizes tried are 256, 1024, 4096, 16384, 65536, 262144 and 1048576 bytes; a title that
        // fills 1048575 bytes answers false.
        std::vector<char> buffer(static_cast<std::size_t>(size));
        const int copied = get(window, buffer.data(), size);
        if (copied < 0)
            return false;
        // A copy of size - 1 bytes fills the buffer and may be cut, so only a shorter copy counts
        // as the whole title; e.g. 255 bytes in a 256-byte buffer retries with 1024.
        if (copied < size - 1) {
            title.assign(buffer.data(), static_cast<std::size_t>(copied));
            return true;
        }
    }
    return false;
}

void* GetHostApplication(std::intptr_t window)
{
    const auto get = FindInProcess<TGetApplicationProc>(GetApplicationName);
    // The reference the host returns passes to the caller unchanged.
    return get == nullptr ? nullptr : get(window);
}

bool SetHostWindowTitle(std::intptr_t window, const std::string& title)
{
    const auto set = FindInProcess<TSetWindowTitleProc>(SetWindowTitleName);
    return set != nullptr && set(window, title.c_str()) == 0;
}

bool BringHostWindowForward(std::intptr_t window)
{
    const auto bring = FindInProcess<TSetForegroundWindowProc>(SetForegroundWindowName);
    return bring != nullptr && bring(window) == 0;
}

void FreeAllTempMemory()
{
    // Walks from the newest block to the oldest; afterwards every pointer handed out by the Temp
    // functions on this thread dangles.
    while (TempChain != nullptr) {
        TTempBlock* next = TempChain->next;
        std::free(TempChain);
        TempChain = next;
    }
}

std::string_view CutUtf8(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    // text[limit] exists because text is longer than limit; it is the first byte that would be
    // dropped.
    std::size_t end = limit;
    // Step back over continuation bytes to the start of the character that does not fit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    // Example: bytes 61 C3 A9 ("a" then a two-byte character) with limit 2: text[2] is A9, a
    // continuation, so end drops to 1; C3 starts a character and the loop stops, leaving "a".
    return text.substr(0, end);
}

namespace {

// Length of text cut to what a wide operand holds, not splitting a surrogate pair.
std::size_t WideCut(std::u16string_view text)
{
    if (text.size() <= MaxWideTextLength)
        return text.size();
    std::size_t end = MaxWideTextLength;
    // A high surrogate as the last kept unit would lose its low half, so it is dropped too: 32767
    // units become 32766.
    if (text[end - 1] >= 0xD800 && text[end - 1] < 0xDC00)
        --end;
    return end;
}

}  // namespace

XLOPER* TempNum(double value)
{
    auto* x = TempRecord<XLOPER>();
    x->xltype = xltypeNum;
    x->val.num = value;
    return x;
}

XLOPER* TempStr(std::string_view text)
{
    const std::string_view cut = CutUtf8(text, MaxByteTextLength);
    // Two extra bytes: one for the count at the front and one terminator, which calloc has already
    // zeroed.
    auto* buffer = static_cast<char*>(TempAlloc(cut.size() + 2));
    // The count fits one byte because CutUtf8 kept at most 255 bytes.
    buffer[0] = static_cast<char>(static_cast<unsigned char>(cut.size()));
    std::memcpy(buffer + 1, cut.data(), cut.size());
    auto* x = TempRecord<XLOPER>();
    x->xltype = xltypeStr;
    x->val.str = buffer;
    return x;
}

XLOPER* TempInt(int value)
{
    auto* x = TempRecord<XLOPER>();
    x->xltype = xltypeInt;
    x->val.w = static_cast<std::int16_t>(value);
    return x;
}

XLOPER* TempBool(bool value)
{
    auto* x = TempRecord<XLOPER>();
    x->xltype = xltypeBool;
    x->val.xbool = value ? 1 : 0;
    return x;
}

XLOPER* TempMissing()
{
    auto* x = TempRecord<XLOPER>();
    x->xltype = xltypeMissing;
    return x;
}

XLOPER12* TempNum12(double value)
{
    auto* x = TempRecord<XLOPER12>();
    x->xltype = xltypeNum;
    x->val.num = value;
    return x;
}

XLOPER12* TempStr12(std::u16string_view text)
{
    const std::size_t length = WideCut(text);
    auto* buffer = static_cast<char16_t*>(TempAlloc((length + 2) * sizeof(char16_t)));
    // length is at most 32767, so the count fits the first char16_t; the unit after the text stays
    // zero from calloc.
    buffer[0] = static_cast<char16_t>(length);
    std::memcpy(buffer + 1, text.data(), length * sizeof(char16_t));
    auto* x = TempRecord<XLOPER12>();
    x->xltype = xltypeStr;
    x->val.str = buffer;
    return x;
}

XLOPER12* TempInt12(int value)
{
    auto* x = TempRecord<XLOPER12>();
    x->xltype = xltypeInt;
    x->val.w = value;
    return x;
}

XLOPER12* TempBool12(bool value)
{
    auto* x = TempRecord<XLOPER12>();
    x->xltype = xltypeBool;
    x->val.xbool = value ? 1 : 0;
    return x;
}

XLOPER12* TempMissing12()
{
    auto* x = TempRecord<XLOPER12>();
    x->xltype = xltypeMissing;
    return x;
}

TXlAreaOper::TXlAreaOper(const TXlArea& area)
{
    // Sheet 0 makes a single-area reference to the current sheet, which needs no area table.
    if (area.Sheet == 0) {
        oper.xltype = xltypeSRef;
        oper.val.sref.count = 1;
        oper.val.sref.ref = area.Ref;
    } else {
        mref.count = 1;
        mref.reftbl[0] = area.Ref;
        oper.xltype = xltypeRef;
        // The operand points into this very object, so it is valid only while the object lives and
        // stays in place, which is why copying is deleted.
        oper.val.mref.lpmref = &mref;
        oper.val.mref.idSheet = area.Sheet;
    }
}

// Texts are encoded first, row by row, two per row, so that cells later point into strings that no
// longer move.
TXlTextTable::TXlTextTable(const std::vector<std::pair<std::string, std::string>>& rows,
                           std::string (*encode)(std::string_view))
{
    for (const auto& [first, second] : rows) {
        texts.push_back(encode(first));
        texts.push_back(encode(second));
    }
    // Filling cells only after texts is complete matters: a push_back on texts after taking data()
    // could reallocate and leave the cell pointers dangling.
    cells.resize(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        cells[i].xltype = xltypeStr;
        cells[i].val.str = texts[i].data();
    }
    table.xltype = xltypeMulti;
    table.val.array.lparray = cells.data();
    // The array is row-major: cell 2r is the first text of row r and cell 2r + 1 the second.
    table.val.array.rows = static_cast<std::uint16_t>(rows.size());
    table.val.array.columns = 2;
}

std::string TextOf(const XLOPER& value)
{
    if ((value.xltype & xltypeBasicMask) != xltypeStr || value.val.str == nullptr)
        return {};
    // The count byte is read as unsigned, so lengths 128 to 255 are not taken as negative.
    return std::string(value.val.str + 1, static_cast<unsigned char>(value.val.str[0]));
}

std::string TextOf(const XLOPER12& value)
{
    if ((value.xltype & xltypeBasicMask) != xltypeStr || value.val.str == nullptr)
        return {};
    // The first char16_t is the unit count; the text after it is converted to UTF-8, so the byte
    // length may differ from that count.
    return Utf16ToUtf8(std::u16string_view(value.val.str + 1, value.val.str[0]));
}

namespace {

constexpr std::int32_t MaxByteRows = 65536;
constexpr std::int32_t MaxByteColumns = 256;

// Accepts only an area that is ordered and lies within 65536 rows and 256 columns; e.g. rows 0 to
// 1048575, a whole column of a large sheet, answers false.
bool RefTo(const XLREF12& from, XLREF& to)
{
    if (from.rwFirst < 0 || from.rwLast >= MaxByteRows || from.colFirst < 0 || from.colLast >= MaxByteColumns
        || from.rwFirst > from.rwLast || from.colFirst > from.colLast)
        return false;
    to.rwFirst = static_cast<std::uint16_t>(from.rwFirst);
    to.rwLast = static_cast<std::uint16_t>(from.rwLast);
    to.colFirst = static_cast<std::uint8_t>(from.colFirst);
    to.colLast = static_cast<std::uint8_t>(from.colLast);
    return true;
}

XLREF12 RefTo12(const XLREF& from)
{
    return XLREF12{from.rwFirst, from.rwLast, from.colFirst, from.colLast};
}

}  // namespace

bool XLOper12ToXLOper(const XLOPER12* source, XLOPER* target)
{
    // The target is cleared to an empty value first, so every failure below leaves it empty; the
    // real type is set only at the end.
    std::memset(target, 0, sizeof(XLOPER));
    target->xltype = xltypeNil;
    if (source == nullptr)
        return false;
    switch (source->xltype & xltypeBasicMask) {
    case xltypeNum:
        target->val.num = source->val.num;
        break;
    case xltypeBool:
        target->val.xbool = source->val.xbool != 0 ? 1 : 0;
        break;
    case xltypeErr:
        target->val.err = static_cast<std::uint16_t>(source->val.err);
        break;
    case xltypeInt:
        if (source->val.w < -32768 || source->val.w > 32767)
            return false;
        target->val.w = static_cast<std::int16_t>(source->val.w);
        break;
    case xltypeMissing:
    case xltypeNil:
        break;
    case xltypeStr: {
        const std::string text = TextOf(*source);
        // The limit applies to UTF-8 bytes, so a wide text of fewer than 255 units can still be
        // refused when its characters take several bytes.
        if (text.size() > MaxByteTextLength)
            return false;
        auto* buffer = static_cast<char*>(std::malloc(text.size() + 2));
        if (buffer == nullptr)
            return false;
        buffer[0] = static_cast<char>(static_cast<unsigned char>(text.size()));
        std::memcpy(buffer + 1, text.data(), text.size());
        buffer[text.size() + 1] = '\0';
        target->val.str = buffer;
        break;
    }
    case xltypeSRef:
        target->val.sref.count = 1;
        if (!RefTo(source->val.sref.ref, target->val.sref.ref))
            return false;
        break;
    case xltypeRef: {
        const XLMREF12* areas = source->val.mref.lpmref;
        const int count = areas == nullptr ? 0 : areas->count;
        // XLMREF already holds one area, so count - 1 more are added; a count of 0 still gets room
        // for one.
        auto* copy = static_cast<XLMREF*>(std::malloc(sizeof(XLMREF) + sizeof(XLREF) * (count > 0 ? count - 1 : 0)));
        if (copy == nullptr)
            return false;
        copy->count = static_cast<std::uint16_t>(count);
        for (int i = 0; i < count; ++i)
            if (!RefTo(areas->reftbl[i], copy->reftbl[i])) {
                std::free(copy);
                return false;
            }
        target->val.mref.lpmref = copy;
        target->val.mref.idSheet = source->val.mref.idSheet;
        break;
    }
    case xltypeMulti: {
        const std::int32_t rows = source->val.array.rows;
        const std::int32_t columns = source->val.array.columns;
        if (rows < 0 || columns < 0 || rows > MaxByteRows - 1 || columns > MaxByteColumns)
            return false;
        const std::size_t n = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
        auto* items = static_cast<XLOPER*>(std::calloc(n == 0 ? 1 : n, sizeof(XLOPER)));
        if (items == nullptr)
            return false;
        for (std::size_t i = 0; i < n; ++i)
            if (!XLOper12ToXLOper(&source->val.array.lparray[i], &items[i])) {
                // Items up to and including i are freed; item i failed and is empty, so freeing it
                // does nothing.
                for (std::size_t k = 0; k <= i; ++k)
                    FreeXLOperT(&items[k]);
                std::free(items);
                return false;
            }
        target->val.array.lparray = items;
        target->val.array.rows = static_cast<std::uint16_t>(rows);
        target->val.array.columns = static_cast<std::uint16_t>(columns);
        break;
    }
    default:
        return false;
    }
    // Flags above the basic type, such as xlbitXLFree, are not carried over to the copy.
    target->xltype = static_cast<std::uint16_t>(source->xltype & xltypeBasicMask);
    return true;
}

bool XLOperToXLOper12(const XLOPER* source, XLOPER12* target)
{
    std::memset(target, 0, sizeof(XLOPER12));
    target->xltype = xltypeNil;
    if (source == nullptr)
        return false;
    switch (source->xltype & xltypeBasicMask) {
    case xltypeNum:
        target->val.num = source->val.num;
        break;
    case xltypeBool:
        target->val.xbool = source->val.xbool != 0 ? 1 : 0;
        break;
    case xltypeErr:
        target->val.err = source->val.err;
        break;
    case xltypeInt:
        target->val.w = source->val.w;
        break;
    case xltypeMissing:
    case xltypeNil:
        break;
    case xltypeStr: {
        // The byte text is taken as UTF-8 and becomes UTF-16; nothing limits its length here,
        // since 255 bytes never give more than 255 units.
        const std::u16string text = Utf8ToUtf16(TextOf(*source));
        auto* buffer = static_cast<char16_t*>(std::malloc((text.size() + 2) * sizeof(char16_t)));
        if (buffer == nullptr)
            return false;
        buffer[0] = static_cast<char16_t>(text.size());
        std::memcpy(buffer + 1, text.data(), text.size() * sizeof(char16_t));
        buffer[text.size() + 1] = u'\0';
        target->val.str = buffer;
        break;
    }
    case xltypeSRef:
        target->val.sref.count = 1;
        target->val.sref.ref = RefTo12(source->val.sref.ref);
        break;
    case xltypeRef: {
        const XLMREF* areas = source->val.mref.lpmref;
        const int count = areas == nullptr ? 0 : areas->count;
        auto* copy =
            static_cast<XLMREF12*>(std::malloc(sizeof(XLMREF12) + sizeof(XLREF12) * (count > 0 ? count - 1 : 0)));
        if (copy == nullptr)
            return false;
        copy->count = static_cast<std::uint16_t>(count);
        for (int i = 0; i < count; ++i)
            copy->reftbl[i] = RefTo12(areas->reftbl[i]);
        target->val.mref.lpmref = copy;
        target->val.mref.idSheet = source->val.mref.idSheet;
        break;
    }
    case xltypeMulti: {
        // An empty array still allocates one zeroed item, so lparray is never null on success.
        const std::size_t n = static_cast<std::size_t>(source->val.array.rows) * source->val.array.columns;
        auto* items = static_cast<XLOPER12*>(std::calloc(n == 0 ? 1 : n, sizeof(XLOPER12)));
        if (items == nullptr)
            return false;
        for (std::size_t i = 0; i < n; ++i)
            if (!XLOperToXLOper12(&source->val.array.lparray[i], &items[i])) {
                for (std::size_t k = 0; k <= i; ++k)
                    FreeXLOper12T(&items[k]);
                std::free(items);
                return false;
            }
        target->val.array.lparray = items;
        target->val.array.rows = source->val.array.rows;
        target->val.array.columns = source->val.array.columns;
        break;
    }
    default:
        return false;
    }
    target->xltype = source->xltype & xltypeBasicMask;
    return true;
}

// Frees by type and recurses into arrays, then marks the value empty, so a second call on the same
// value does nothing.
void FreeXLOperT(XLOPER* value)
{
    if (value == nullptr)
        return;
    switch (value->xltype & xltypeBasicMask) {
    case xltypeStr:
        std::free(value->val.str);
        break;
    case xltypeRef:
        std::free(value->val.mref.lpmref);
        break;
    case xltypeMulti: {
        const std::size_t n = static_cast<std::size_t>(value->val.array.rows) * value->val.array.columns;
        for (std::size_t i = 0; i < n; ++i)
            FreeXLOperT(&value->val.array.lparray[i]);
        std::free(value->val.array.lparray);
        break;
    }
    default:
        break;
    }
    value->xltype = xltypeNil;
}

void FreeXLOper12T(XLOPER12* value)
{
    if (value == nullptr)
        return;
    switch (value->xltype & xltypeBasicMask) {
    case xltypeStr:
        std::free(value->val.str);
        break;
    case xltypeRef:
        std::free(value->val.mref.lpmref);
        break;
    case xltypeMulti: {
        const std::size_t n = static_cast<std::size_t>(value->val.array.rows) * value->val.array.columns;
        for (std::size_t i = 0; i < n; ++i)
            FreeXLOper12T(&value->val.array.lparray[i]);
        std::free(value->val.array.lparray);
        break;
    }
    default:
        break;
    }
    value->xltype = xltypeNil;
}
