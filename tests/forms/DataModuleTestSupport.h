// The application object and the program's languages for the tests of the shell's Qt pieces.
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include "services/LangDef.h"
#include "services/Resources.h"

class TQtLanguageEnvironment : public ::testing::Environment {
public:
    static constexpr int English = 0;
    static constexpr int German = 1;

    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "qv_test_appservices";
        static char* argv[] = {name, nullptr};
        App = new QApplication(argc, argv);
        static constexpr const char* Codes[] = {"en", "de", "fr", "es", "it"};
        LangDef.LoadFromResources(Codes, ProgramResources);
    }
    void TearDown() override
    {
        LangDef.Clear();
        delete App;
    }

private:
    QApplication* App = nullptr;
};
