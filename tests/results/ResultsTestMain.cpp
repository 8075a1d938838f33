// Test entry of the results window's tests: one application object, settings in memory, the
// program's languages in English and the data module's shared texts.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "results/FitPages.h"
#include "tests/common/WindowEnvironment.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const TWindowEnvironment environment;
    LoadFitPageTexts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
