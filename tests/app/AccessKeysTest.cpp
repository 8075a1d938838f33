// Access keys of every window, menu and message box in the five languages, offscreen: each
// labelled control that takes the focus has one, and no two that are shown together share one.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <functional>
#include <map>

#include "app/Fmimportexcel.h"
#include "app/Fmimporttext.h"
#include "app/Fminputdata.h"
#include "forms/DesktopShell.h"
#include "forms/Fmabout.h"
#include "forms/QtText.h"
#include "forms/Forms.h"
#include "forms/FuncHook.h"
#include "hosted/Fmfitmain.h"
#include "results/Fmfitopt.h"
#include "results/Fmgraphopt.h"
#include "results/Frfit.h"
#include "tests/app/ShellTestSupport.h"
#include "viewer/Fmdistdetails.h"
#include "viewer/Fmdistgal.h"
#include "viewer/Fmdistprop.h"
#include "viewer/Fmdistview.h"
#include "viewer/Fmgeneralopt.h"
#include "viewer/Fmprogr.h"
#include "viewer/Fmrand.h"

namespace {

int KeyOf(const QString& text)
{
    return QKeySequence::mnemonic(text)[0].key();
}

bool HasLetter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// A control that the user reaches by Alt and a letter, and the text that carries the letter.
struct TLabelled {
    QWidget* Control;
    QString Text;
};

std::vector<TLabelled> LabelledControls(QWidget& window)
{
    std::vector<TLabelled> found;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->window() != &window)
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if ((button->focusPolicy() & Qt::TabFocus) && HasLetter(button->text()))
                found.push_back({button, button->text()});
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            if (group->isCheckable())
                found.push_back({group, group->title()});
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->buddy() && HasLetter(label->text()))
                found.push_back({label, label->text()});
        }
    }
    return found;
}

// Two controls are never shown at once when they lie on different pages of one stack, or in
// different child windows of a window.
bool ShownTogether(QWidget* a, QWidget* b)
{
    std::map<QWidget*, QWidget*> pagesOfA;
    for (QWidget* below = a; below->parentWidget(); below = below->parentWidget())
        pagesOfA[below->parentWidget()] = below;
    for (QWidget* below = b; below->parentWidget(); below = below->parentWidget()) {
        QWidget* parent = below->parentWidget();
        const auto at = pagesOfA.find(parent);
        if (at == pagesOfA.end() || at->second == below)
            continue;
        return !(qobject_cast<QStackedWidget*>(parent) || qobject_cast<QMdiSubWindow*>(at->second) ||
                 qobject_cast<QMdiSubWindow*>(below));
    }
    return true;
}

// Each entry of the menu (and of its submenus, each a level of its own) as the user opens it.
void ExpectMenuKeys(QMenu& menu, const std::string& where)
{
    QMetaObject::invokeMethod(&menu, "aboutToShow");
    std::map<int, QString> keys;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible() || !HasLetter(action->text()))
            continue;
        const int key = KeyOf(action->text());
        EXPECT_NE(key, 0) << where << ": " << action->text().toStdString();
        if (key != 0 && !keys.emplace(key, action->text()).second)
            ADD_FAILURE() << where << ": " << action->text().toStdString() << " and "
                          << keys[key].toStdString();
        if (action->menu())
            ExpectMenuKeys(*action->menu(), where + " > " + action->text().toStdString());
    }
}

// The window's controls, its menu bar and every menu it owns.
void ExpectWindowKeys(QWidget& window, const std::string& where)
{
    std::vector<TLabelled> controls = LabelledControls(window);
    if (QMenuBar* bar = window.findChild<QMenuBar*>(); bar && bar->window() == &window)
        for (QAction* title : bar->actions())
            if (title->isVisible())
                controls.push_back({bar, title->text()});
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const int key = KeyOf(controls[i].Text);
        EXPECT_NE(key, 0) << where << ": " << controls[i].Text.toStdString();
        for (std::size_t j = 0; j < i; ++j)
            if (key != 0 && KeyOf(controls[j].Text) == key && ShownTogether(controls[i].Control, controls[j].Control))
                ADD_FAILURE() << where << ": " << controls[i].Text.toStdString() << " and "
                              << controls[j].Text.toStdString();
    }
    for (QMenu* menu : window.findChildren<QMenu*>())
        if (menu->parentWidget() == nullptr || menu->parentWidget()->window() == &window)
            ExpectMenuKeys(*menu, where + " menu " + menu->title().toStdString());
}

const std::pair<const char*, std::function<std::unique_ptr<QWidget>()>> Dialogs[] = {
    {"About", [] { return std::make_unique<TfAbout>(); }},
    {"Distribution details", [] { return std::make_unique<TfDistDetails>(); }},
    {"Distribution gallery", [] { return std::make_unique<TfDistGal>(); }},
    {"Distribution properties", [] { return std::make_unique<TfDistProp>(); }},
    {"Viewer", [] { return std::make_unique<TfDistView>(); }},
    {"General options", [] { return std::make_unique<TfGeneralOpt>(); }},
    {"Progress", [] { return std::make_unique<TfProgr>(); }},
    {"Random numbers", [] { return std::make_unique<TfRand>(); }},
    {"Fitting options", [] { return std::make_unique<TfFitOpt>(); }},
    {"Graph options", [] { return std::make_unique<TfGraphOpt>(); }},
    {"Fitting Results", [] { return std::make_unique<TfFitMain>(TFitMainForms{}); }},
    {"Input data", [] { return std::make_unique<TfInputData>(); }},
    {"Text import", [] { return std::make_unique<TfImportText>(); }},
    {"Workbook import", [] { return std::make_unique<TfImportExcel>(); }},
};

// The modal box or dialog that the call opens, looked at and closed with Escape.
void InspectModal(const std::function<void()>& open, const std::function<void(QWidget&)>& inspect)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        inspect(*modal);
        seen = true;
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    open();
    EXPECT_TRUE(seen);
}

}  // namespace

TEST_F(TShellTest, EveryWindowAndMenuHasUniqueAccessKeysInEveryLanguage)
{
    MakeNormalFitItem("Fit1");
    // The viewer stays open through the switches, so it is not shown again to catch up.
    TfDistView openViewer;
    fDistView = &openViewer;
    openViewer.show();
    for (int language = 0; language < static_cast<int>(TestLanguageCodes.size()); ++language) {
        const std::string code = TestLanguageCodes[static_cast<std::size_t>(language)];
        // The main window, its child windows and the open viewer follow the switch; the dialogs
        // are built in the language.
        Main->SwitchLanguage(language);
        Settle();
        ExpectWindowKeys(*Main, code + " main window");
        ExpectWindowKeys(openViewer, code + " open viewer");
        for (const auto& [name, make] : Dialogs) {
            const std::unique_ptr<QWidget> window = make();
            window->show();
            Settle();
            ExpectWindowKeys(*window, code + " " + name);
            window->hide();
        }
    }
    Main->SwitchLanguage(0);
    fDistView = nullptr;
}

// The labels name the inputs beside or below them, and their keys lead there.
TEST_F(TShellTest, LabelsLeadToTheirInputs)
{
    TfRand random;
    TfGeneralOpt general;
    const std::pair<QWidget*, const char*> inputs[] = {
        {random.findChild<QWidget*>("editPoints"), "Sample Size"},
        {general.findChild<QComboBox*>(), "Column Delimiter"},
    };
    for (const auto& [input, caption] : inputs) {
        ASSERT_NE(input, nullptr) << caption;
        const QLabel* named = nullptr;
        for (const QLabel* label : input->window()->findChildren<QLabel*>())
            if (label->buddy() == input)
                named = label;
        ASSERT_NE(named, nullptr) << caption;
        EXPECT_NE(KeyOf(named->text()), 0) << caption;
    }
}

TEST_F(TShellTest, AltFOpensTheViewersFileMenu)
{
    TfDistView view;
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QMenu* file = view.findChild<QMenuBar*>()->actions().first()->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->isVisible());
    QTest::keyClick(&view, Qt::Key_F, Qt::AltModifier);
    Settle();
    EXPECT_TRUE(file->isVisible());
    file->hide();
}

// The boxes' buttons come from the language files through the caption hook; each has a key of
// its own in every language, in the questions of the main window, the program's messages and the
// rename box.
TEST(AccessKeys, MessageBoxButtonsHaveKeysInEveryLanguage)
{
    TFuncHook hook;
    hook.Hook();
    TfMain window;
    const auto expectKeys = [](QWidget& box, int buttons, const std::string& where) {
        std::map<int, QString> keys;
        int count = 0;
        for (QAbstractButton* button : box.findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || !HasLetter(button->text()))
                continue;
            ++count;
            const int key = KeyOf(button->text());
            EXPECT_NE(key, 0) << where << ": " << button->text().toStdString();
            EXPECT_TRUE(keys.emplace(key, button->text()).second) << where << ": " << button->text().toStdString();
        }
        EXPECT_EQ(count, buttons) << where;
    };
    for (int language = 0; language < static_cast<int>(TestLanguageCodes.size()); ++language) {
        window.SwitchLanguage(language);
        const std::string code = TestLanguageCodes[static_cast<std::size_t>(language)];
        InspectModal([&] { window.AskSaveQuestion("?"); },
                     [&](QWidget& box) { expectKeys(box, 3, code + " Yes/No/Cancel"); });
        InspectModal([&] { window.AskConfirm("?"); }, [&](QWidget& box) { expectKeys(box, 2, code + " Yes/No"); });
        InspectModal([&] { window.AskText("Rename", "Name:", "Fit1"); },
                     [&](QWidget& box) { expectKeys(box, 2, code + " rename"); });
        InspectModal(
            [&] {
                const auto box = TQtDesktopShell::MakeMessageBox("!", mtError, 1);
                box->exec();
            },
            [&](QWidget& box) { expectKeys(box, 2, code + " OK/Help"); });
        const auto box = TQtDesktopShell::MakeMessageBox("!", mtError, 1);
        EXPECT_EQ(box->button(QMessageBox::Help)->text().remove('&'), QLangText("Buttons", "HELP")) << code;
    }
    window.State.Saved = true;
    LangDef.SetLanguage(0);
}
