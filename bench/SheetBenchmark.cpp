// Timing and memory of the spreadsheet control on tables of two columns: fill, open offscreen,
// scroll from top to bottom, edit, save as a cell block and reopen. Run by hand in a Release
// build, never by CTest:
//   qv_bench_sheet            the three sizes, each in a process of its own
//   qv_bench_sheet <rows>     one size
#include "bench/BenchArguments.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/Memory.h"
#include "forms/SpreadSheet.h"
#include "services/SheetCells.h"

namespace {

using TClock = std::chrono::steady_clock;

double MillisecondsSince(TClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// ru_maxrss is in kilobytes on Linux, so dividing by 1024 gives MiB; it is the process's peak so
// far, not its current size.
double PeakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Pages the view from the first row to the last, painting each page as a user would see it.
int ScrollTopToBottom(TSpreadSheet& control)
{
    QScrollBar* bar = control.View()->verticalScrollBar();
    int pages = 0;
    // Steps by one page until a step reaches the maximum, and paints that last step too. With
    // maximum 1000 and page step 300, the values are 0, 300, 600, 900 and 1200, and the slider
    // clamps 1200 to 1000: five pages. A table that fits the view has maximum 0 and gives one
    // page, so pages is never zero.
    for (int value = 0;; value += bar->pageStep()) {
        bar->setValue(value);
        // repaint paints at once rather than queueing an update, so the timing includes the
        // painting.
        control.View()->viewport()->repaint();
        ++pages;
        if (value >= bar->maximum())
            break;
    }
    return pages;
}

int RunSize(int argc, char** argv, int rows)
{
    // Set before the QApplication exists, so the offscreen platform is the one chosen; it
    // overwrites any value already set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The resident size before the table exists, subtracted from the peak in the report.
    const double baseline = ResidentMiB();

    auto start = TClock::now();
    TSpreadSheet control;
    control.resize(800, 600);
    TSheet& sheet = control.Sheet();
    sheet.BeginUpdate();
    sheet.BeginHistoryUpdate();
    sheet.PreSize(2, rows);
    for (int row = 0; row < rows; ++row) {
        sheet.SetCellText(0, row, std::to_string(row + 1));
        // std::to_string of a double writes six decimals, so row 2 holds "1000.740000".
        sheet.SetCellText(1, row, std::to_string(1000.0 + row * 0.37));
    }
    sheet.EndHistoryUpdate();
    sheet.EndUpdate();
    const double fill = MillisecondsSince(start);

    start = TClock::now();
    control.show();
    // A window never exposed ends the run with 1, which main counts as a failure.
    if (!QTest::qWaitForWindowExposed(&control))
        return 1;
    control.View()->viewport()->repaint();
    const double open = MillisecondsSince(start);

    start = TClock::now();
    const int pages = ScrollTopToBottom(control);
    const double scroll = MillisecondsSince(start);

    start = TClock::now();
    TSheetModel* model = control.Model();
    // An edit through the model to the middle row of column 1; the check after the reopen looks
    // for it.
    model->setData(model->index(rows / 2, 1), QStringLiteral("12.5"), Qt::EditRole);
    control.View()->viewport()->repaint();
    const double edit = MillisecondsSince(start);

    start = TClock::now();
    TStr block;
    WriteSheetCells(sheet, block);
    const double save = MillisecondsSince(start);

    start = TClock::now();
    // Prefixes the block with its length in four bytes, lowest first: a block of 300 bytes gives
    // 44, 1, 0, 0.
    std::string entry(4, '\0');
    for (int i = 0; i < 4; ++i)
        entry[static_cast<std::size_t>(i)] = static_cast<char>((block.Length() >> (8 * i)) & 0xFF);
    entry.append(block.Data(), static_cast<std::size_t>(block.Length()));
    TSpreadSheet reopened;
    reopened.resize(800, 600);
    TSheet& copy = reopened.Sheet();
    copy.BeginUpdate();
    copy.BeginHistoryUpdate();
    int position = 0;
    ReadSheetCells(copy, entry, position);
    copy.EndHistoryUpdate();
    copy.EndUpdate();
    reopened.show();
    if (!QTest::qWaitForWindowExposed(&reopened))
        return 1;
    reopened.View()->viewport()->repaint();
    const double reopen = MillisecondsSince(start);

    // Column 0 holds row + 1, so the last row's first cell must read the row count.
    const bool same = copy.ContentRowCount() == rows && copy.CellText(1, rows / 2) == "12.5" &&
                      copy.CellText(0, rows - 1) == std::to_string(rows);
    std::printf("%8d rows: fill %8.1f ms  open %7.1f ms  scroll %8.1f ms (%d pages, %.3f ms each)  "
                "edit %5.2f ms  save %7.1f ms (%d bytes)  reopen %8.1f ms  peak RSS %7.1f MiB "
                "(%.1f MiB above the empty program)%s\n",
                rows, fill, open, scroll, pages, scroll / pages, edit, save, block.Length(), reopen,
                PeakResidentMiB(), PeakResidentMiB() - baseline, same ? "" : "  REOPENED TABLE DIFFERS");
    std::fflush(stdout);
    return same ? 0 : 1;
}

}  // namespace

constexpr const char* Usage = "usage: qv_bench_sheet [ROWS]   (ROWS from 1 to 1,048,576)\n";

int main(int argc, char** argv)
{
    if (argc > 2)
        RefuseArgument(argv[2], Usage);
    if (argc > 1) {
        // Counts outside 1 to 1,048,576, or text that is not a whole number, are refused.
        const std::optional<long> rows = WholeArgument(argv[1], 1, 1048576);
        if (!rows)
            RefuseArgument(argv[1], Usage);
        // With a size given, the run stays in this process and no child is made.
        return RunSize(argc, argv, static_cast<int>(*rows));
    }
    int failures = 0;
    for (const int rows : {2500, 25000, 250000}) {
        const pid_t child = fork();
        // The child returns from main with its run's result, so it never reaches the next size.
        if (child == 0)
            return RunSize(argc, argv, rows);
        int status = 0;
        waitpid(child, &status, 0);
        // A child that exits non-zero or dies by a signal adds one failure.
        failures += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    return failures == 0 ? 0 : 1;
}
