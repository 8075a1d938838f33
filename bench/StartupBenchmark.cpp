// Time from the program's start to a usable main window (first activation done, a new project
// with its table shown), offscreen, with the settings kept in memory. One start per run, as a
// user meets it; run it several times for a spread.
#include <QApplication>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "app/Fmmain.h"
#include "app/Startup.h"
#include "bench/BenchArguments.h"
#include "services/SettingsStore.h"

int main(int argc, char** argv)
{
    using TClock = std::chrono::steady_clock;
    const TClock::time_point start = TClock::now();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    // Qt has taken its own options out of the arguments; this program takes no other.
    if (QApplication::arguments().size() > 1)
        RefuseArgument(QApplication::arguments().at(1).toStdString(), "usage: qv_bench_startup\n");
    std::setlocale(LC_NUMERIC, "C");
    TMemorySettingsStore settings;
    SetSettingsStore(&settings);
    const TClock::time_point applicationReady = TClock::now();

    TClock::time_point usable;
    TStartupOptions options;
    options.DesktopShell = false;
    options.Started = [&usable](TfMain& main) {
        usable = TClock::now();
        main.close();
    };
    const int result = RunQuorvane({}, options);
    SetSettingsStore(nullptr);

    auto ms = [](TClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::printf("application object: %.1f ms\n", ms(applicationReady - start));
    std::printf("usable main window: %.1f ms after start\n", ms(usable - start));
    return result;
}
