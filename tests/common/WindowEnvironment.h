// What the window tests, screenshot drivers and window benchmarks set up once after their
// application object: settings in memory, the program's five languages with English current,
// the data module with its settings paths, and the shared and fit texts.
#pragma once

#include "fitting/FitTexts.h"
#include "forms/Fmdatamodule.h"
#include "services/LangDef.h"
#include "services/Resources.h"
#include "services/SettingsStore.h"

class TWindowEnvironment {
public:
    TWindowEnvironment()
    {
        SetSettingsStore(&Settings);
        static constexpr const char* Codes[] = {"en", "de", "fr", "es", "it"};
        LangDef.LoadFromResources(Codes, ProgramResources);
        fDataModule = new TfDataModule;
        fDataModule->InitSettingsPaths();
        LoadSharedTexts();
        ReloadFitTexts();
    }
    TWindowEnvironment(const TWindowEnvironment&) = delete;
    TWindowEnvironment& operator=(const TWindowEnvironment&) = delete;
    ~TWindowEnvironment()
    {
        delete fDataModule;
        fDataModule = nullptr;
        LangDef.Clear();
        SetSettingsStore(nullptr);
    }

private:
    TMemorySettingsStore Settings;
};
