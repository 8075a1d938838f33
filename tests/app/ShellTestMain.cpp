// Test entry of the desktop shell's tests: one application object for all of them, created
// offscreen when no platform was chosen, settings kept in memory, and (but for the start-up
// tests, which run the program whole) the languages and the data module of the program.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "forms/Fmdatamodule.h"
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
    fDataModule = new TfDataModule;
#endif
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    LangDef.Clear();
#ifndef QV_STARTUP_TESTS
    delete fDataModule;
    fDataModule = nullptr;
#endif
    SetSettingsStore(nullptr);
    return result;
}
