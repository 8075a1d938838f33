// The results window as the engine library shows it: modally, returning once it has closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "distributions/Data.h"
#include "hosted/Fmfitmain.h"
#include "results/Fmfitopt.h"
#include "results/Frfit.h"

namespace {

TEST(FitMainWindow, ModalFitReturnsOnceTheWindowHasClosedAndFreedItself)
{
    int argc = 1;
    char name[] = "fitmain";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    TfFitOpt options;
    std::vector<double> values;
    for (int i = 0; i < 30; ++i)
        values.push_back(2.0 + 0.3 * i + 0.1 * (i % 4));
    auto sample = std::make_unique<TData>();
    ASSERT_EQ(sample->SetData(1, wtPlain, static_cast<int>(values.size()), values.data(), nullptr), sdAccepted);

    TFitMainForms forms;
    forms.FitOptions = &options.Model;
    fFitMain = new TfFitMain(forms);
    fFitMain->Modal = true;
    bool modal = false;
    int fitted = 0;
    QTimer::singleShot(0, [&modal, &fitted] {
        modal = fFitMain->isVisible() && fFitMain->isModal();
        fitted = static_cast<int>(fFitMain->frmFit->State.Dists.Size());
        fFitMain->close();
    });
    fFitMain->FitAndShow(std::move(sample));
    EXPECT_TRUE(modal);
    EXPECT_GT(fitted, 10);
    EXPECT_EQ(fFitMain, nullptr);
}

}  // namespace
