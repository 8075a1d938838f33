// The hosted results window under a real window manager: a place saved on a larger screen, above
// this screen's top and taller than it, comes back whole on the work area, title bar included.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "distributions/Data.h"
#include "hosted/FitMain.h"
#include "hosted/Fmfitmain.h"
#include "results/Fmfitopt.h"
#include "services/Settings.h"
#include "services/SettingsStore.h"

namespace {

class TSavedPlacement final : public TPlacementWindow {
public:
    explicit TSavedPlacement(const TWindowPlacement& placement) : Placement(placement) {}
    TWindowPlacement GetPlacement() const override { return Placement; }
    void SetPlacement(const TWindowPlacement&) override {}

private:
    TWindowPlacement Placement;
};

TEST(FitMainOnScreen, PlaceAboveAndTallerThanTheScreenComesBackWholeOnTheWorkArea)
{
    int argc = 1;
    char name[] = "fitmain";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X display with a window manager";
    TMemorySettingsStore store;
    SetSettingsStore(&store);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TWindowPlacement saved;
    saved.ShowCmd = 1;
    saved.NormalPosition = {area.left() + 60, area.top() - 40, area.left() + 760, area.bottom() + 1 + 120};
    ASSERT_TRUE(SaveWindowPlacement(FitMainPlacementKey, FitMainPlacementValue, TSavedPlacement(saved)));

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
    QRect frame;
    QRect client;
    QTimer::singleShot(0, [&] {
        // The manager frames and moves the window within moments; a busy machine gets longer.
        const auto whole = [&] {
            return fFitMain->frameGeometry() != fFitMain->geometry() && area.contains(fFitMain->frameGeometry());
        };
        // Whether it came in time is what the checks below read from the frame.
        static_cast<void>(QTest::qWaitFor(whole, 3000));
        QTest::qWait(300);
        frame = fFitMain->frameGeometry();
        client = fFitMain->geometry();
        fFitMain->close();
    });
    fFitMain->FitAndShow(std::move(sample));
    SetSettingsStore(nullptr);
    EXPECT_TRUE(area.contains(frame)) << "frame " << frame.top() << ".." << frame.bottom() << " on " << area.top()
                                      << ".." << area.bottom();
    EXPECT_NE(frame, client);
    // As wide as it was, left where it was, as tall as the work area takes.
    EXPECT_EQ(client.width(), 700);
    EXPECT_EQ(client.left(), area.left() + 60);
    EXPECT_EQ(frame.height(), area.height());
}

}  // namespace
