// The workbook reader program: reads the workbook file open as its standard input with the reader
// library and writes the sheets and cells to its standard output as a sheet answer
// (services/SheetAnswer.h). Its only argument is the processor seconds it may use. Exits 0 when
// the whole answer went out, 2 when the workbook is unreadable or the argument is wrong.
//
// The reader library can crash, run away or read memory it does not own on a crafted file, so
// it runs in this process of its own, started afresh for each workbook by LoadBookFromWorkbook
// (services/SheetWorkbook.h), which checks everything that comes back.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include <freexl.h>
#include <unistd.h>

#include "services/ReaderLimits.h"
#include "services/SheetAnswer.h"

namespace {

constexpr int ExitUnreadable = 2;
// The most processor seconds that the caller may grant.
constexpr int MaxCpuSeconds = 24 * 60 * 60;

struct TWorkbookCloser {
    void operator()(const void* handle) const { freexl_close(handle); }
};
using TWorkbookHandle = std::unique_ptr<const void, TWorkbookCloser>;


std::string NumberText(double value)
{
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof(text), value);
    return error == std::errc() ? std::string(text, end) : std::string();
}

std::string CellText(const FreeXL_CellValue& cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return std::to_string(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return NumberText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? std::string(cell.value.text_value) : std::string();
    default:
        return {};
    }
}

bool WriteAll(int fd, std::string_view bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool SendWorkbook(const char* path, TSheetAnswerWriter& writer)
{
    const void* raw = nullptr;
    const int opened = freexl_open(path, &raw);
    const TWorkbookHandle handle(raw);
    unsigned int count = 0;
    if (opened != FREEXL_OK || freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        return false;
    for (unsigned int index = 0; index < count && index <= 0xFFFF; ++index) {
        const auto sheet = static_cast<unsigned short>(index);
        const char* name = nullptr;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_get_worksheet_name(raw, sheet, &name) != FREEXL_OK ||
            freexl_select_active_worksheet(raw, sheet) != FREEXL_OK ||
            freexl_worksheet_dimensions(raw, &rows, &columns) != FREEXL_OK || !writer.Sheet(name ? name : ""))
            return false;
        const unsigned int lastRow = std::min(rows, static_cast<unsigned int>(SheetMaxRows));
        const unsigned short lastColumn = std::min<unsigned short>(columns, SheetMaxColumns);
        for (unsigned int row = 0; row < lastRow; ++row)
            for (unsigned short column = 0; column < lastColumn; ++column) {
                FreeXL_CellValue cell{};
                if (freexl_get_cell_value(raw, row, column, &cell) != FREEXL_OK)
                    continue;
                const std::string text = CellText(cell);
                if (!text.empty() && !writer.Cell(row, column, text))
                    return false;
            }
    }
    return writer.End();
}

}  // namespace

// The reader library does not free everything it allocates for some workbooks; as the process ends
// right after reading, the leak checker of a sanitizer build leaves that library's memory out,
// and the reader's exit status stays its answer. Without a sanitizer nothing calls this.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfreexl.so\n";
}

int main(int argc, char** argv)
{
    int cpuSeconds = 0;
    const std::string_view argument = argc == 2 ? argv[1] : "";
    const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), cpuSeconds);
    if (argument.empty() || error != std::errc() || end != argument.data() + argument.size() || cpuSeconds < 1 ||
        cpuSeconds > MaxCpuSeconds)
        return ExitUnreadable;
    LimitThisProcess(cpuSeconds);
    try {
        TSheetAnswerWriter writer([](std::string_view bytes) { return WriteAll(STDOUT_FILENO, bytes); });
        // The library takes only a path: the file is reopened through the standard input.
        return SendWorkbook("/proc/self/fd/0", writer) ? 0 : ExitUnreadable;
    } catch (...) {
        return ExitUnreadable;
    }
}
