// The progress window and its progress object: texts, showing, cancel through a click, and the
// windows switched off while it shows.
#include <QFontMetrics>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "services/LangDef.h"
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

// The window is wide enough for its whole caption, the stage of a fit or of a generation, in
// every language: the caption in a bold font with room for the title bar's icon and buttons.
TEST_F(ProgressTest, WindowHoldsTheWholeCaption)
{
    const int language = LangDef.GetLanguageIndex();
    for (int index = 0; index < LangDef.GetCount(); ++index) {
        LangDef.SetLanguage(index);
        for (const auto& [section, key] : {std::pair{"fRand", "GEN_PROGR"}, std::pair{"frmFit", "FIT_PROGR"}}) {
            const std::string stage = LangDef.GetText(section, key, "");
            ASSERT_FALSE(stage.empty()) << key << " " << index;
            Bar.Init(stage.c_str(), "Normal");
            QFont titleFont = fProgr->font();
            titleFont.setBold(true);
            const QFontMetrics metrics(titleFont);
            EXPECT_GE(fProgr->width(), metrics.horizontalAdvance(QString::fromStdString(stage)) + 4 * metrics.height())
                << stage;
        }
    }
    Bar.Done();
    LangDef.SetLanguage(language);
}
