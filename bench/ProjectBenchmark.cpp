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
#include "forms/Fmdatamodule.h"
#include "services/Crc32.h"
#include "services/LangDef.h"
#include "services/Resources.h"
#include "services/SettingsStore.h"

namespace {

std::string Le32(std::int32_t value)
{
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> shift) & 0xFF));
    return bytes;
}

std::string Entry(std::int32_t id, const std::string& value)
{
    return Le32(id) + Le32(static_cast<std::int32_t>(value.size())) + value;
}

// kind 1: a table named by tag 1 alone; kind 3: a result text with a short report.
std::string ProjectImage(int items, std::int32_t kind)
{
    std::string body = Le32(5) + Le32(6);
    for (int i = 0; i < items; ++i) {
        const std::string name = "T" + std::to_string(i + 1) + std::string(1, '\0');
        if (kind == 1)
            body += Le32(kind) + Le32(0) + Le32(1) + Entry(1, name);
        else
            body += Le32(kind) + Le32(0) + Le32(2) + Entry(1, name) + Entry(201, std::string("<p>n = 5</p>\0", 13));
    }
    return std::string("qvp\0", 4) + Le32(static_cast<std::int32_t>(Crc32(body.data(), static_cast<int>(body.size())))) + body;
}

double ResidentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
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
