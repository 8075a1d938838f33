// The results window as the engine library shows it: modally, returning once it has closed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <memory>
#include <vector>

#include "distributions/Data.h"
#include "hosted/Fmfitmain.h"
#include "results/Fmfitopt.h"
#include "results/Frfit.h"
#include "viewer/Fmdistdetails.h"

namespace {

// The sample both windows fit; null where it is refused.
std::unique_ptr<TData> ThirtyValues()
{
    // The values climb by 0.3 a step plus a 0.1 wobble that repeats every four steps; for example,
    // i = 5 gives 2 + 1.5 + 0.1 = 3.6.
    std::vector<double> values;
    for (int i = 0; i < 30; ++i)
        values.push_back(2.0 + 0.3 * i + 0.1 * (i % 4));
    auto sample = std::make_unique<TData>();
    // The data are thirty plain values with null weights. Any answer other than sdAccepted yields
    // null, which stops the test at its ASSERT.
    if (sample->SetData(1, wtPlain, static_cast<int>(values.size()), values.data(), nullptr) != sdAccepted)
        return nullptr;
    return sample;
}

TEST(FitMainWindow, ModalFitReturnsOnceTheWindowHasClosedAndFreedItself)
{
    int argc = 1;
    char name[] = "fitmain";
    char* argv[] = {name, nullptr};
    // The QApplication must exist before any window is built, and it lives until the test ends.
    QApplication application(argc, argv);
    TfFitOpt options;
    std::unique_ptr<TData> sample = ThirtyValues();
    ASSERT_NE(sample, nullptr);

    TFitMainForms forms;
    forms.FitOptions = &options.Model;
    // The window clears the global fFitMain itself when it frees itself, and the last check relies
    // on that.
    fFitMain = new TfFitMain(forms);
    fFitMain->Modal = true;
    bool modal = false;
    int fitted = 0;
    // A zero-delay timer fires only once the modal loop is running. It therefore sees the shown
    // window, reads how many distributions were fitted, and closes the window so that FitAndShow
    // can return.
    QTimer::singleShot(0, [&modal, &fitted] {
        modal = fFitMain->isVisible() && fFitMain->isModal();
        fitted = static_cast<int>(fFitMain->frmFit->State.Dists.Size());
        fFitMain->close();
    });
    fFitMain->FitAndShow(std::move(sample));
    EXPECT_TRUE(modal);
    // More than ten distributions were fitted to the thirty values before the window closed.
    EXPECT_GT(fitted, 10);
    EXPECT_EQ(fFitMain, nullptr);
}

// Closing the details window by its title bar unticks "Show Parameters"; one tick shows it again.
TEST(FitMainWindow, ClosingTheDetailsWindowUnticksShowParameters)
{
    int argc = 1;
    char name[] = "fitmain";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    TfFitOpt options;
    std::unique_ptr<TData> sample = ThirtyValues();
    ASSERT_NE(sample, nullptr);

    TfDistDetails details;
    TFitMainForms forms;
    forms.FitOptions = &options.Model;
    forms.Details = &details;
    fFitMain = new TfFitMain(forms);
    fFitMain->Modal = true;
    bool shown = false;
    bool unticked = false;
    bool shownAgain = false;
    // This runs inside the modal loop. Closing the details window must untick the action, hide the
    // window and clear VisibleSetting, and a single trigger must restore all three.
    QTimer::singleShot(0, [&] {
        QAction* item = fFitMain->frmFit->DistDetails;
        shown = item->isChecked() && details.isVisible();
        details.close();
        unticked = !item->isChecked() && !details.isVisible() && !details.VisibleSetting;
        item->trigger();
        shownAgain = item->isChecked() && details.isVisible() && details.VisibleSetting;
        fFitMain->close();
    });
    fFitMain->FitAndShow(std::move(sample));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(unticked);
    EXPECT_TRUE(shownAgain);
}

}  // namespace
