// Test entry of the desktop shell's tests: one application object for all of them, created
// offscreen when no platform was chosen, and settings kept in memory.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "services/SettingsStore.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    TMemorySettingsStore settings;
    SetSettingsStore(&settings);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    SetSettingsStore(nullptr);
    return result;
}
