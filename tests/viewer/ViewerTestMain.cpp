// Test entry of the viewer's tests: one offscreen application, settings in memory, the program's
// languages with English current, and the data module.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "tests/common/WindowEnvironment.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const TWindowEnvironment environment;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
