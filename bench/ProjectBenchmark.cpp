// Time and memory of opening project files of many items through the main window offscreen:
// 20,000 empty tables, and 20,000 result texts. Run by hand in a Release build, never by CTest:
//   qv_bench_project [items]
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "app/Fmmain.h"
#include "bench/Memory.h"
#include "forms/Fmdatamodule.h"
#include "services/LangDef.h"
#include "services/ProjectFile.h"
#include "services/Resources.h"
#include "services/SettingsStore.h"
#include "services/Tags.h"

namespace {

// kind 1: a table named by tag 1 alone; kind 3: a result text with a short report.
std::string ProjectImage(int items, std::int32_t kind)
{
    TProjectWriter writer;
    for (int i = 0; i < items; ++i) {
        TTags tags;
        tags.AddString(1, "T" + std::to_string(i + 1), true);
        if (kind != 1)
            tags.AddString(201, "<p>n = 5</p>", true);
        writer.AddItem(kind, tags);
    }
    return writer.Image();
}

void TimeOpen(int argc, char** argv, int items, std::int32_t kind)
{
    QApplication application(argc, argv);
    TMemorySettingsStore settings;
    SetSettingsStore(&settings);
    static constexpr const char* Codes[] = {"en", "de", "fr", "es", "it"};
    LangDef.LoadFromResources(Codes, ProgramResources);
    fDataModule = new TfDataModule;
    TfMain main;
    const std::string path = "/tmp/qv_bench_project_" + std::to_string(getpid()) + ".qvp";
    {
        std::ofstream file(path, std::ios::binary);
        file << ProjectImage(items, kind);
    }
    const double before = ResidentMiB();
    const auto start = std::chrono::steady_clock::now();
    const bool read = main.ReadProjectFile(path);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d %s, %.0f KB: %s in %.2f s, %.0f MiB more\n", items, kind == 1 ? "empty tables" : "result texts",
                static_cast<double>(std::ifstream(path, std::ios::ate | std::ios::binary).tellg()) / 1000.0,
                read ? "opened" : "REFUSED", seconds, ResidentMiB() - before);
    std::remove(path.c_str());
    std::fflush(stdout);
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int items = argc > 1 ? std::atoi(argv[1]) : 20000;
    // Each case in a process of its own, so that the memory figures are its own.
    for (const std::int32_t kind : {1, 3}) {
        const pid_t child = fork();
        if (child == 0)
            TimeOpen(argc, argv, items, kind);
        int status = 0;
        waitpid(child, &status, 0);
    }
    return 0;
}
