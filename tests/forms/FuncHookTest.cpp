/*
 * Tests TFuncHook, which, while hooked, makes Qt's standard message-box buttons and titles take
 * their captions from LangDef; unhooked, Qt's own English captions return. BoxCaptions builds a
 * fresh box on each call, so it shows whatever translation is installed at that moment. The
 * fixture switches to German for each test and restores English afterwards.
 */
#include "forms/FuncHook.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <gtest/gtest.h>

#include "forms/MessageTitles.h"
#include "tests/forms/DataModuleTestSupport.h"

namespace {

// French is the third language code the test environment loads.
constexpr int French = 2;

// The captions of a box with the four translated buttons, as Qt builds them now.
QStringList BoxCaptions()
{
    // The box must be built after any hook change, because each button takes its caption when the
    // box is created.
    QMessageBox box(QMessageBox::Question, ConfirmTitle(), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Help);
    return {box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text(),
            box.button(QMessageBox::Cancel)->text(), box.button(QMessageBox::Help)->text(), box.windowTitle(),
            MessageBoxTitle(mtWarning), MessageBoxTitle(mtError), MessageBoxTitle(mtInformation)};
}

const QStringList QtOwn{"&Yes", "&No", "Cancel", "Help", "Confirm", "Warning", "Error", "Information"};
const QStringList German{"Ja", "Nein", "Abbrechen", "Hilfe", "Bestätigen", "Warnung", "Fehler", "Information"};

class FuncHook : public ::testing::Test {
protected:
    void SetUp() override { LangDef.SetLanguage(TQtLanguageEnvironment::German); }
    void TearDown() override { LangDef.SetLanguage(TQtLanguageEnvironment::English); }
};

TEST_F(FuncHook, HookTranslatesAndUnhookRestores)
{
    TFuncHook hook;
    // Before Hook, Qt's own captions show even with German active.
    EXPECT_EQ(BoxCaptions(), QtOwn);
    hook.Hook();
    EXPECT_EQ(BoxCaptions(), German);
    // The texts follow a language switch while hooked.
    LangDef.SetLanguage(French);
    // While hooked, a language switch changes the captions without hooking again.
    EXPECT_EQ(BoxCaptions()[0], "Oui");
    LangDef.SetLanguage(TQtLanguageEnvironment::German);
    hook.Unhook();
    EXPECT_EQ(BoxCaptions(), QtOwn);
    hook.Hook();
    // After Release, a later Hook installs nothing, so the captions stay Qt's own.
    hook.Release();
    EXPECT_EQ(BoxCaptions(), QtOwn);
    hook.Hook();  // released: nothing to install
    EXPECT_FALSE(hook.IsHooked());
}

// A second Hook does not stack a second translator, so one Unhook restores Qt's captions.
TEST_F(FuncHook, PreparationsNeverStack)
{
    {
        TFuncHook hook;
        hook.Hook();
        hook.Hook();
        // After SetTarget, the hook reports that it is not hooked.
        hook.SetTarget();
        EXPECT_FALSE(hook.IsHooked());
        hook.Hook();
        hook.Unhook();
        EXPECT_EQ(BoxCaptions(), QtOwn);
        hook.Hook();
    }
    // Destroying a hooked hook takes its translator off the application.
    EXPECT_EQ(BoxCaptions(), QtOwn);
}

// Only the eight captions' context and text pairs get a translation; every other pair, including a
// null context, gets a null string, so Qt keeps its own text.
TEST_F(FuncHook, OnlyTheEightCaptionsAreLookedUp)
{
    EXPECT_EQ(TranslatedLoadResString("QPlatformTheme", "&Yes"), "Ja");
    EXPECT_EQ(TranslatedLoadResString(MessageTitleContext, "Information"), "Information");
    EXPECT_TRUE(TranslatedLoadResString("QPlatformTheme", "OK").isNull());
    EXPECT_TRUE(TranslatedLoadResString("QFileDialog", "Cancel").isNull());
    EXPECT_TRUE(TranslatedLoadResString(nullptr, "Yes").isNull());
}

}  // namespace
