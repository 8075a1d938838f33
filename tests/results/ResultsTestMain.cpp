// Test entry of the results window's tests: one application object, settings in memory, the
// program's languages in English and the data module's shared texts.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "app/Fmdatamodule.h"
#include "app/Forms.h"
#include "fitting/FitTexts.h"
#include "results/FitState.h"
#include "services/LangDef.h"
#include "services/Resources.h"
#include "services/SettingsStore.h"


int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    TMemorySettingsStore settings;
    SetSettingsStore(&settings);
    static constexpr const char* Codes[] = {"en", "de", "fr", "es", "it"};
    LangDef.LoadFromResources(Codes, ProgramResources);
    fDataModule = new TfDataModule;
    LoadSharedTexts();
    ReloadFitTexts();
    LoadFitPageTexts();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    delete fDataModule;
    fDataModule = nullptr;
    LangDef.Clear();
    SetSettingsStore(nullptr);
    return result;
}
