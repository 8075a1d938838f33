// Test entry of the desktop shell's tests: one application object for all of them, created
// offscreen when no platform was chosen, and settings kept in memory.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "services/LangDef.h"
#include "services/Resources.h"
#include "services/SettingsStore.h"
#include "tests/app/ShellTestSupport.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    TMemorySettingsStore settings;
    SetSettingsStore(&settings);
    // The start-up tests load the languages themselves, as the program does.
#ifndef QV_STARTUP_TESTS
    LangDef.LoadFromResources(TestLanguageCodes, ProgramResources);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    LangDef.Clear();
    SetSettingsStore(nullptr);
    return result;
}
