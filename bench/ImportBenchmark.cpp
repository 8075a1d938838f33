// Timing of the text import over a wide file (1,600 lines of 16,384 one-digit fields, with the
// peak memory of its preview and of the table made from it) and over a file of 1,000,000 lines
// of values and weights, of reading a workbook of 250,000 rows (made by
// bench/make_import_workbook.py, whose path is the first argument), and of reading a workbook
// whose 65,536 cells name one string of 8,000 characters, with the peak memory of the book, of
// the table made from it and of two more books as a project of three such tables holds them
// (made by bench/make_shared_text_workbook.py, the second argument). With the argument "large",
// only the import of a generated 1 GiB text file, so that the peak memory is its own; with
// "longline [MiB]", only the import of a file of one line of that many MiB (default 64) of
// one-digit fields; with "longfield [MiB]", the same with one field without a delimiter. Run by
// hand in a Release build.
#include "bench/BenchArguments.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "app/Fmimporttext.h"
#include "bench/Memory.h"
#include "numerics/Progress.h"
#include "services/SheetWorkbook.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::string WriteTextFile(int lines)
{
    const std::string path = (std::filesystem::temp_directory_path() / "qv_bench_import.csv").string();
    std::mt19937_64 random(17);
    std::normal_distribution<double> value(50.0, 12.0);
    std::uniform_int_distribution<int> weight(1, 20);
    std::ofstream file(path, std::ios::binary);
    file << "value;weight\r\n";
    char line[64];
    for (int i = 1; i < lines; ++i) {
        const int n = std::snprintf(line, sizeof(line), "%.9g;%d\r\n", value(random), weight(random));
        file.write(line, n);
    }
    return path;
}

// The table filled from a sheet cell by cell, as the main window does.
void FillTable(const TSheet& source, TSheet& table)
{
    table.BeginUpdate();
    table.BeginHistoryUpdate();
    for (int row = 0; row < source.ContentRowCount(); ++row)
        for (int column = 0; column < source.ContentColumnCount(); ++column)
            if (const std::string_view text = source.CellText(column, row); !text.empty())
                table.SetCellText(column, row, text);
    table.EndHistoryUpdate();
    table.EndUpdate();
}

std::string ReadBytes(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs in a process of its own, forked before anything else, so that its peak memory is its own
// and leaves no mark on the figures of the other runs.
void TimeSharedTextWorkbook(const char* path)
{
    const pid_t child = ::fork();
    if (child != 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
        return;
    }
    const std::string bytes = ReadBytes(path);
    if (bytes.empty()) {
        std::printf("shared-text workbook: cannot read %s\n", path);
        std::fflush(stdout);
        ::_exit(1);
    }
    const auto load = [&bytes](TSheetBook& book) {
        try {
            LoadBookFromWorkbook(book, bytes);
        } catch (const std::exception& error) {
            std::printf("shared-text workbook: refused (%s)\n", error.what());
            std::fflush(stdout);
            ::_exit(1);
        }
    };
    const double before = PeakResidentMiB();
    auto start = std::chrono::steady_clock::now();
    TSheetBook book;
    load(book);
    const TSheet& sheet = book.Page(0);
    const long long cells = static_cast<long long>(sheet.ContentRowCount() - 1) * sheet.ContentColumnCount();
    std::printf("shared-text workbook: %.0f KB, %lld cells naming one text of %zu characters (%.0f MiB shown)\n",
                bytes.size() / 1e3, cells, sheet.CellText(0, 0).size(),
                static_cast<double>(cells) * static_cast<double>(sheet.CellText(0, 0).size()) / 1048576.0);
    std::printf("  read:                       %.3f s, peak %.0f MiB more\n", Seconds(start), PeakResidentMiB() - before);
    start = std::chrono::steady_clock::now();
    TSheet table;
    FillTable(sheet, table);
    std::printf("  table from the sheet:       %.3f s, peak %.0f MiB more\n", Seconds(start), PeakResidentMiB() - before);
    // A project whose three tables hold the workbook is read as three such books.
    start = std::chrono::steady_clock::now();
    TSheetBook second, third;
    load(second);
    load(third);
    std::printf("  two more books (three kept): %.3f s, peak %.0f MiB more\n", Seconds(start), PeakResidentMiB() - before);
    std::fflush(stdout);
    ::_exit(0);
}

// Runs first in this process, so that the process's peak memory is its own.
void TimeWideTextImport()
{
    constexpr int Lines = 1600;
    constexpr int Fields = 16384;
    const std::string path = (std::filesystem::temp_directory_path() / "qv_bench_import_wide.csv").string();
    {
        std::string line;
        for (int i = 0; i < Fields; ++i) {
            line += static_cast<char>('0' + i % 10);
            line += i + 1 < Fields ? ';' : '\n';
        }
        std::ofstream file(path, std::ios::binary);
        for (int i = 0; i < Lines; ++i)
            file << line;
    }
    const double fileMiB = std::filesystem::file_size(path) / 1048576.0;
    const double before = PeakResidentMiB();
    std::printf("wide text file: %d lines of %d fields, %.1f MiB\n", Lines, Fields, fileMiB);

    auto start = std::chrono::steady_clock::now();
    TDataImporter importer;
    if (!importer.Open(path)) {
        std::printf("cannot open %s\n", path.c_str());
        return;
    }
    TImportTextOptions options;
    options.Semicolon = true;
    options.FirstRowTitles = true;
    TSheet preview;
    const TTextPreviewResult result = BuildTextPreview(importer, options, preview);
    std::printf("  preview sheet:              %.3f s (%d rows, %d columns), peak %.0f MiB more\n", Seconds(start),
                result.Rows, result.Columns, PeakResidentMiB() - before);

    start = std::chrono::steady_clock::now();
    TSheet table;
    FillTable(preview, table);
    std::printf("  table from the preview:     %.3f s, peak %.0f MiB more (%.1f times the file)\n", Seconds(start),
                PeakResidentMiB() - before, (PeakResidentMiB() - before) / fileMiB);
    std::filesystem::remove(path);
}

void TimeTextImport()
{
    constexpr int Lines = 1000000;
    const std::string path = WriteTextFile(Lines);
    std::printf("text file: %d lines, %.1f MB\n", Lines, std::filesystem::file_size(path) / 1e6);

    auto start = std::chrono::steady_clock::now();
    TDataImporter importer;
    if (!importer.Open(path)) {
        std::printf("cannot open %s\n", path.c_str());
        return;
    }
    std::printf("  open:                       %.3f s\n", Seconds(start));

    start = std::chrono::steady_clock::now();
    importer.AddDelimiter(';');
    TDataRow row;
    long long fields = 0;
    while (importer.ReadRow(row))
        fields += static_cast<long long>(row.Fields.size());
    std::printf("  read and split every line:  %.3f s (%lld fields)\n", Seconds(start), fields);

    TImportTextOptions options;
    options.Semicolon = true;
    options.FirstRowTitles = true;
    TSheet sheet;
    start = std::chrono::steady_clock::now();
    const TTextPreviewResult result = BuildTextPreview(importer, options, sheet);
    std::printf("  preview sheet:              %.3f s (%d rows, %d columns, %lld rows left out)\n", Seconds(start),
                result.Rows, result.Columns, static_cast<long long>(result.RowsLeftOut));
    std::filesystem::remove(path);
}

void TimeWorkbook(const char* path)
{
    const std::string bytes = ReadBytes(path);
    if (bytes.empty()) {
        std::printf("workbook: cannot read %s\n", path);
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    TSheetBook book;
    LoadBookFromWorkbook(book, bytes);
    long long rows = 0;
    for (int page = 0; page < book.PageCount(); ++page)
        rows += book.Page(page).ContentRowCount();
    std::printf("workbook: %.1f MB, %d sheets, %lld rows read in %.3f s\n", bytes.size() / 1e6, book.PageCount(),
                rows, Seconds(start));
}

// A file of two-column lines of about 1 GiB, made once and kept in the temporary folder.
std::string LargeTextFile()
{
    constexpr std::uintmax_t Size = 1ull << 30;
    const std::string path = (std::filesystem::temp_directory_path() / "qv_bench_import_large.csv").string();
    std::error_code error;
    if (const auto size = std::filesystem::file_size(path, error); !error && size >= Size)
        return path;
    std::mt19937_64 random(29);
    std::normal_distribution<double> value(50.0, 12.0);
    std::uniform_int_distribution<int> weight(1, 20);
    std::ofstream file(path, std::ios::binary);
    file << "value;weight\r\n";
    std::string block;
    char line[64];
    for (std::uintmax_t written = 0; written < Size; written += block.size()) {
        block.clear();
        while (block.size() < (1u << 20))
            block.append(line, static_cast<std::size_t>(
                                   std::snprintf(line, sizeof(line), "%.9g;%d\r\n", value(random), weight(random))));
        file.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    return path;
}

// What the import dialog does with a large file: the time until it can show its preview, the
// time of the import on OK, and the peak memory of the whole.
// The options of the benchmark's generated files: semicolons, titles in the first row.
TImportTextOptions SemicolonsWithTitles()
{
    TImportTextOptions options;
    options.Semicolon = true;
    options.FirstRowTitles = true;
    return options;
}

// Opens the file and builds the preview that the import dialog shows first, with its time;
// false where the file cannot be opened.
bool OpenToTheDialog(TDataImporter& importer, const std::string& path, const TImportTextOptions& options)
{
    const auto start = std::chrono::steady_clock::now();
    if (!importer.Open(path)) {
        std::printf("cannot open %s\n", path.c_str());
        return false;
    }
    TSheet preview;
    const TTextPreviewResult result = BuildTextPreview(importer, options, preview, PreviewBounds);
    std::printf("  to the dialog:              %.3f s (%d rows, %.1f MiB read)\n", Seconds(start), result.Rows,
                importer.BytesRead() / 1048576.0);
    return true;
}

void TimeLargeTextImport()
{
    const std::string path = LargeTextFile();
    const double fileMiB = std::filesystem::file_size(path) / 1048576.0;
    const double before = PeakResidentMiB();
    std::printf("large text file: %.0f MiB\n", fileMiB);
    TDataImporter importer;
    const TImportTextOptions options = SemicolonsWithTitles();
    if (!OpenToTheDialog(importer, path, options))
        return;
    // On OK the whole file is read again into a table of its own, with progress and Cancel.
    const auto start = std::chrono::steady_clock::now();
    TSheet table;
    TProgress progress;
    const TTextPreviewResult result = BuildTextPreview(importer, options, table, {}, &progress);
    std::printf("  import on OK:               %.3f s (%d rows, %lld rows left out)\n", Seconds(start), result.Rows,
                static_cast<long long>(result.RowsLeftOut));
    std::printf("  peak memory:                %.0f MiB more (%.2f times the file)\n", PeakResidentMiB() - before,
                (PeakResidentMiB() - before) / fileMiB);
}

// Counts the questions whether to cancel, which the import asks after every block, and the
// longest time between two of them or between the last one and the end: the longest the
// progress window would stand still.
class TQuestionClock final : public TProgress {
public:
    bool Canceled() override
    {
        Lap();
        ++Questions;
        return false;
    }
    void Done() override { Lap(); }

    void Lap()
    {
        const auto now = std::chrono::steady_clock::now();
        Longest = std::max(Longest, std::chrono::duration<double>(now - Last).count());
        Last = now;
    }

    std::chrono::steady_clock::time_point Last = std::chrono::steady_clock::now();
    double Longest = 0.0;
    int Questions = 0;
};

// One line without a line end until the file's end, as a file of values written with the wrong
// delimiter makes it: one-digit fields, or with oneField a single field without a delimiter. The
// preview, the import on OK, and the peak memory.
void TimeLongLineImport(int mebibytes, bool oneField)
{
    const std::string path = (std::filesystem::temp_directory_path() / "qv_bench_long_line.csv").string();
    {
        std::ofstream file(path, std::ios::binary);
        std::string block;
        for (int i = 0; i < (1 << 19); ++i)
            block += oneField ? "77" : "7;";
        for (int i = 0; i < mebibytes; ++i)
            file << block;
        file << "\n";
    }
    const double before = PeakResidentMiB();
    if (oneField)
        std::printf("one field of %d MiB without a delimiter:\n", mebibytes);
    else
        std::printf("one line of %d MiB (%d fields):\n", mebibytes, mebibytes << 19);
    TDataImporter importer;
    const TImportTextOptions options = SemicolonsWithTitles();
    if (!OpenToTheDialog(importer, path, options))
        return;
    const auto start = std::chrono::steady_clock::now();
    TSheet table;
    TQuestionClock progress;
    const TTextPreviewResult result = BuildTextPreview(importer, options, table, {}, &progress);
    std::printf("  import on OK:               %.3f s (%d rows, %d columns, %lld fields left out; %d progress "
                "reports, at most %.3f s apart)\n",
                Seconds(start), result.Rows, result.Columns, static_cast<long long>(result.FieldsLeftOut),
                progress.Questions, progress.Longest);
    std::printf("  peak memory:                %.0f MiB more\n", PeakResidentMiB() - before);
    std::filesystem::remove(path);
}

}  // namespace

constexpr const char* Usage = "usage: qv_bench_import [BOOK.xls [SHARED.xls]]\n"
                              "       qv_bench_import large\n"
                              "       qv_bench_import longline|longfield [MiB]   (MiB from 1 to 4,096)\n";

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "large") {
        if (argc > 2)
            RefuseArgument(argv[2], Usage);
        TimeLargeTextImport();
        return 0;
    }
    if (argc > 1 && (std::string(argv[1]) == "longline" || std::string(argv[1]) == "longfield")) {
        if (argc > 3)
            RefuseArgument(argv[3], Usage);
        const std::optional<long> mebibytes = argc > 2 ? WholeArgument(argv[2], 1, 4096) : 64;
        if (!mebibytes)
            RefuseArgument(argv[2], Usage);
        TimeLongLineImport(static_cast<int>(*mebibytes), std::string(argv[1]) == "longfield");
        return 0;
    }
    if (argc > 3)
        RefuseArgument(argv[3], Usage);
    for (int i = 1; i < argc; ++i)
        if (!std::filesystem::is_regular_file(argv[i]))
            RefuseArgument(argv[i], Usage);
    if (argc > 2)
        TimeSharedTextWorkbook(argv[2]);
    TimeWideTextImport();
    TimeTextImport();
    if (argc > 1)
        TimeWorkbook(argv[1]);
    else
        std::printf("workbook: give the file of bench/make_import_workbook.py as the argument\n");
    if (argc <= 2)
        std::printf("shared-text workbook: give the file of bench/make_shared_text_workbook.py as the second argument\n");
    return 0;
}
