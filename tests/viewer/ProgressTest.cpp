// The progress window and its progress object: texts, showing, cancel through a click, and the
// windows switched off while it shows.
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "viewer/Fmprogr.h"

namespace {

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fProgr = new TfProgr;
        fProgr->OnSetEnabled = [this](bool on) { Enables.push_back(on); };
    }
    void TearDown() override
    {
        delete fProgr;
        fProgr = nullptr;
    }
    TProgrBar Bar;
    std::vector<bool> Enables;
};

}  // namespace

TEST_F(ProgressTest, TextsAndShowing)
{
    // Both texts null: nothing shown, nothing changed.
    Bar.Init(nullptr, nullptr);
    EXPECT_FALSE(fProgr->isVisible());
    Bar.Start(200, "Stage", "Exponential");
    EXPECT_TRUE(fProgr->isVisible());
    EXPECT_EQ(fProgr->windowTitle(), "Stage");
    EXPECT_EQ(fProgr->DetailText(), "Exponential");
    EXPECT_EQ(Enables, std::vector<bool>{false});
    Bar.Step(50);
    EXPECT_EQ(fProgr->Percent(), 25);
    // A stage with a null detail keeps the line; empty texts keep both.
    Bar.Init("Other", nullptr);
    Bar.Init("", "");
    EXPECT_EQ(fProgr->windowTitle(), "Other");
    EXPECT_EQ(fProgr->DetailText(), "Exponential");
    Bar.Done();
    EXPECT_FALSE(fProgr->isVisible());
    // A second Done on the hidden window enables nothing again.
    Bar.Done();
    EXPECT_EQ(Enables, (std::vector<bool>{false, true}));
}

TEST_F(ProgressTest, CancelHoldsUntilSeen)
{
    Bar.Init("Fit", "Normal");
    QTest::mouseClick(fProgr->btnCancel, Qt::LeftButton);
    // A start that comes before the operation polled does not withdraw the cancel.
    Bar.Init(nullptr, nullptr);
    EXPECT_TRUE(Bar.Canceled());
    EXPECT_TRUE(Bar.Canceled());
    // Once seen, the next start clears it.
    Bar.Init(nullptr, nullptr);
    EXPECT_FALSE(Bar.Canceled());
    // Esc presses Cancel too.
    QTest::keyClick(fProgr, Qt::Key_Escape);
    EXPECT_TRUE(fProgr->isVisible());
    EXPECT_TRUE(Bar.Canceled());
    Bar.Done();
}

TEST_F(ProgressTest, UnboundEnableIsSkipped)
{
    fProgr->OnSetEnabled = nullptr;
    Bar.Init("Fit", "Normal");
    Bar.Done();
    EXPECT_TRUE(Enables.empty());
}
