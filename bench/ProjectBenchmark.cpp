// Time of opening and closing projects and of a large fit, in the desktop program offscreen:
//   large [file]  a project of a 250,000-row table, three fits of it and five fits of a
//                 2,000-value sample, made once into file (default $TMPDIR/qv_bench_large.qvp)
//                 and then opened
//   tables [n]    n empty tables (default 100,000) opened, opened again over themselves (which
//                 closes them first) and closed
//   texts [n]     n result texts (default 20,000) likewise
//   fit [n]       a fit of n values (default 250,000) from its start to its window
// Each case runs in a process of its own (none given: all four with their defaults), reports
// its time (an open until the first pass of the message loop after it, which lays out and paints
// the window with the project), the longest stretch without a pass of the message loop (the
// program's chance to show progress and repaint), its memory and the rise of its peak memory. Run by hand in a Release build,
// never by CTest.
#include "bench/BenchArguments.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMdiSubWindow>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "app/Fmmain.h"
#include "app/Frtable.h"
#include "app/Startup.h"
#include "bench/Memory.h"
#include "distributions/Data.h"
#include "forms/AppFrame.h"
#include "results/Frfit.h"
#include "services/ProjectFile.h"
#include "services/SettingsStore.h"
#include "services/SheetCore.h"
#include "services/Tags.h"

namespace {

constexpr const char* Usage = "usage: qv_bench_project [large [/FILE]] [tables [N]] [texts [N]] [fit [N]]\n";

using TClock = std::chrono::steady_clock;

double Seconds(TClock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Processor time of the process, which a busy machine inflates far less than the elapsed time.
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The longest time between two passes of the message loop while it is armed: every progress
// report of the progress window runs one, so this is the longest the program shows no progress.
class TStallWatch {
public:
    TStallWatch()
    {
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                         [this] { Pass(); });
    }
    void Arm()
    {
        last = TClock::now();
        longest = 0.0;
    }
    // The end of the measured stretch counts as a pass.
    double Longest()
    {
        Pass();
        return longest;
    }

private:
    void Pass()
    {
        const TClock::time_point now = TClock::now();
        longest = std::max(longest, Seconds(now - last));
        last = now;
    }
    TClock::time_point last = TClock::now();
    double longest = 0.0;
};

// Gamma-like values from a fixed linear congruential stream, written and read back as the
// shortest texts that round-trip, as a table holds them.
std::vector<double> SampleValues(int n, unsigned seed)
{
    std::vector<double> values;
    values.reserve(n);
    unsigned state = seed;
    const auto uniform = [&state] {
        state = state * 1103515245u + 12345u;
        return ((state >> 8) + 0.5) / 16777216.0;
    };
    for (int i = 0; i < n; ++i)
        values.push_back(5.0 - 3.0 * std::log(uniform()) - 3.0 * std::log(uniform()));
    return values;
}

std::string Text(double x)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, x).ptr);
}

std::unique_ptr<TData> Sample(const std::vector<double>& values)
{
    auto data = std::make_unique<TData>();
    data->SetData(dtContinuous, wtPlain, static_cast<int>(values.size()), values.data(), nullptr);
    data->SortAndGroup();
    return data;
}

// Fits the sample as the fit command does, without its input dialog, and shows the window.
TfrmFit* RunFit(TfMain& main, const std::vector<double>& values, const std::string& name)
{
    TfrmFit* fit = main.CreateFitItem();
    fit->Item->SetName(name);
    fit->FitSample(Sample(values));
    fit->ShowInWindow();
    QCoreApplication::processEvents();
    return fit;
}

void AddCopies(TProjectWriter& writer, TAppFrame& item, const std::string& stem, int copies)
{
    for (int k = 1; k <= copies; ++k) {
        item.SetName(stem + std::to_string(k));
        TTags tags;
        item.WriteTags(tags);
        writer.AddItem(item.Kind, tags);
    }
}

// The large project: the table, then three fits of its 250,000 values and five of 2,000 others.
// Copies of one fit each, since the open recomputes every fit's results anyway.
void MakeLargeProject(TfMain& main, const std::string& path)
{
    const std::vector<double> large = SampleValues(250000, 2024);
    TSheet sheet;
    sheet.PreSize(1, static_cast<int>(large.size()));
    std::vector<double> read;
    read.reserve(large.size());
    for (std::size_t i = 0; i < large.size(); ++i) {
        const std::string text = Text(large[i]);
        sheet.SetCellText(0, static_cast<int>(i), text);
        read.push_back(std::strtod(text.c_str(), nullptr));
    }
    main.FillTableFromSheet(sheet, "Data");
    TfrmFit* bigFit = RunFit(main, read, "Fit");
    TfrmFit* smallFit = RunFit(main, SampleValues(2000, 7), "Small");

    TProjectWriter writer;
    TTags tableTags;
    main.GetTableList(false).back()->Item->WriteTags(tableTags);
    writer.AddItem(ikTable, tableTags);
    AddCopies(writer, *bigFit->Item, "Fit", 3);
    AddCopies(writer, *smallFit->Item, "Small", 5);
    std::string savedName;
    if (!WriteProjectFile(path, writer, savedName))
        std::printf("cannot write %s\n", path.c_str());
    main.SetSaved(true);
    main.CloseAllItems();
}

// Opens the project, with reopen opens it again over itself (which closes it first), then closes it.
void TimeOpenAndClose(TfMain& main, TStallWatch& watch, const std::string& path, const char* what, bool reopen)
{
    main.SetSaved(true);
    const double before = ResidentMiB();
    const double peakBefore = PeakResidentMiB();
    watch.Arm();
    const TClock::time_point start = TClock::now();
    const double startCpu = CpuSeconds();
    const bool read = main.ReadProjectFile(path);
    // The first pass of the message loop lays the window out with the project and paints it:
    // the user sees the project only then.
    QCoreApplication::processEvents();
    const double openSeconds = Seconds(TClock::now() - start);
    const double openCpu = CpuSeconds() - startCpu;
    const double openStall = watch.Longest();
    const double more = ResidentMiB() - before;
    const double peakMore = PeakResidentMiB() - peakBefore;
    const std::size_t items = main.Items().size();
    std::printf("%s, %.0f KB, %zu items: %s in %.2f s (processor %.2f s; longest stretch without progress "
                "%.2f s), %.0f MiB more, peak %.0f MiB more\n",
                what, static_cast<double>(std::filesystem::file_size(path)) / 1000.0, items,
                read ? "opened" : "REFUSED", openSeconds, openCpu, openStall, more, peakMore);

    if (reopen) {
        watch.Arm();
        const TClock::time_point again = TClock::now();
        const double againCpu = CpuSeconds();
        const bool readAgain = main.ReadProjectFile(path);
        QCoreApplication::processEvents();
        const double againSeconds = Seconds(TClock::now() - again);
        std::printf("  %s again over itself in %.2f s (processor %.2f s; longest stretch without progress "
                    "%.2f s)\n",
                    readAgain ? "opened" : "REFUSED", againSeconds, CpuSeconds() - againCpu, watch.Longest());
    }

    watch.Arm();
    const TClock::time_point closing = TClock::now();
    const double closingCpu = CpuSeconds();
    main.CloseAllItems();
    const double closeSeconds = Seconds(TClock::now() - closing);
    const double closeCpu = CpuSeconds() - closingCpu;
    std::printf("  closed in %.2f s (processor %.2f s; longest stretch without progress %.2f s)\n", closeSeconds,
                closeCpu, watch.Longest());
}

std::string TempPath(const std::string& name)
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/" + name;
}

void Large(TfMain& main, TStallWatch& watch, const std::string& path)
{
    if (!std::filesystem::exists(path)) {
        const TClock::time_point start = TClock::now();
        MakeLargeProject(main, path);
        std::printf("made %s in %.1f s\n", path.c_str(), Seconds(TClock::now() - start));
    }
    TimeOpenAndClose(main, watch, path, "large project", false);
}

// kind 1: a table named by tag 1 alone; kind 3: a result text with a short report.
void ManyItems(TfMain& main, TStallWatch& watch, int items, std::int32_t kind)
{
    TProjectWriter writer;
    for (int i = 0; i < items; ++i) {
        TTags tags;
        tags.AddString(TagItemName, "T" + std::to_string(i + 1), true);
        if (kind != ikTable)
            tags.AddString(201, "<p>n = 5</p>", true);
        writer.AddItem(kind, tags);
    }
    const std::string path = TempPath("qv_bench_project_" + std::to_string(getpid()) + ".qvp");
    {
        std::ofstream file(path, std::ios::binary);
        file << writer.Image();
    }
    TimeOpenAndClose(main, watch, path, kind == ikTable ? "empty tables" : "result texts", true);
    std::remove(path.c_str());
}

void Fit(TfMain& main, TStallWatch& watch, int n)
{
    const std::vector<double> values = SampleValues(n, 2024);
    watch.Arm();
    const TClock::time_point start = TClock::now();
    const double startCpu = CpuSeconds();
    const TfrmFit* fit = RunFit(main, values, "Fit");
    const double seconds = Seconds(TClock::now() - start);
    const double cpu = CpuSeconds() - startCpu;
    std::printf("fit of %d values to its window: %.2f s (processor %.2f s; longest stretch without progress "
                "%.2f s), %zu distributions\n",
                n, seconds, cpu, watch.Longest(), fit->State.Dists.Size());
    main.SetSaved(true);
    main.CloseAllItems();
}

void RunCase(int argc, char** argv, const std::string& name, const char* argument)
{
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    TMemorySettingsStore settings;
    SetSettingsStore(&settings);
    TStartupOptions options;
    options.DesktopShell = false;
    options.Started = [&](TfMain& main) {
        TStallWatch watch;
        if (name == "large")
            Large(main, watch, argument ? argument : TempPath("qv_bench_large.qvp"));
        else if (name == "tables")
            ManyItems(main, watch, argument ? std::atoi(argument) : 100000, ikTable);
        else if (name == "texts")
            ManyItems(main, watch, argument ? std::atoi(argument) : 20000, ikResText);
        else
            Fit(main, watch, argument ? std::atoi(argument) : 250000);
        std::fflush(stdout);
        main.SetSaved(true);
        main.close();
    };
    RunQuorvane({}, options);
    std::fflush(stdout);
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::vector<std::pair<std::string, const char*>> cases;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name != "large" && name != "tables" && name != "texts" && name != "fit")
            RefuseArgument(name, Usage);
        const bool hasArgument = i + 1 < argc && std::isdigit(static_cast<unsigned char>(argv[i + 1][0])) != 0;
        const bool hasPath = i + 1 < argc && name == "large" && argv[i + 1][0] == '/';
        if (hasArgument && (name == "large" || !WholeArgument(argv[i + 1], 1, 100000000)))
            RefuseArgument(argv[i + 1], Usage);
        cases.emplace_back(name, hasArgument || hasPath ? argv[i + 1] : nullptr);
        if (hasArgument || hasPath)
            ++i;
    }
    if (cases.empty())
        cases = {{"large", nullptr}, {"tables", nullptr}, {"texts", nullptr}, {"fit", nullptr}};
    // Each case in a process of its own, so that the memory figures are its own.
    for (const auto& [name, argument] : cases) {
        const pid_t child = fork();
        if (child == 0) {
            int childArgc = 1;
            RunCase(childArgc, argv, name, argument);
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
    return 0;
}
