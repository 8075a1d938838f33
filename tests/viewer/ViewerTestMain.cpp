// Test entry of the viewer's tests: one offscreen application, settings in memory, the program's
// languages with English current, and the data module.
#include <QApplication>
#include <array>
#include <cstdlib>
#include <gtest/gtest.h>

#include "app/Fmdatamodule.h"
#include "app/Forms.h"
#include "services/LangDef.h"
#include "services/Resources.h"
#include "services/SettingsStore.h"


int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    TMemorySettingsStore settings;
    SetSettingsStore(&settings);
    static constexpr std::array<const char*, 5> codes = {"en", "de", "fr", "es", "it"};
    LangDef.LoadFromResources(codes, ProgramResources);
    fDataModule = new TfDataModule;
    fDataModule->InitSettingsPaths();
    LoadSharedTexts();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    delete fDataModule;
    fDataModule = nullptr;
    LangDef.Clear();
    SetSettingsStore(nullptr);
    return result;
}
