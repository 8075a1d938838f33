// The main window's child windows as projects bring them back, its Window commands, the hints of
// every window, its language switch of the dialogs and the pop-up menu of a statistics report,
// offscreen.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <qcustomplot.h>

#include "app/Fminputdata.h"
#include "app/Frtable.h"
#include "distributions/Data.h"
#include "forms/Forms.h"
#include "results/Fmfitopt.h"
#include "results/Fmgraphopt.h"
#include "results/Frfit.h"
#include "tests/app/ShellTestSupport.h"
#include "viewer/Fmdistdetails.h"
#include "viewer/Fmdistprop.h"
#include "viewer/Fmdistview.h"
#include "viewer/Fmgeneralopt.h"
#include "viewer/Frdistparams.h"
#include "viewer/Frrestext.h"

// Child windows come back from a project as they were saved: maximised, or at their place and
// size; fit windows as tables.
TEST_F(TShellTest, ProjectWindowsComeBackMaximisedOrWhereTheyWere)
{
    // Which of a table and two fits is maximised when the project is saved, the others placed.
    for (int maximised : {-1, 0, 1, 2}) {
        SCOPED_TRACE(maximised);
        Main->SetSaved(true);
        Main->NewProject();
        MakeNormalFitItem("Fit1");
        MakeNormalFitItem("Fit2");
        const QList<QMdiSubWindow*> windows = Main->mdiArea->subWindowList(QMdiArea::CreationOrder);
        ASSERT_EQ(windows.size(), 3);
        for (int i = 0; i < 3; ++i) {
            windows[i]->showNormal();
            windows[i]->setGeometry(30 + 40 * i, 20 + 30 * i, 400 + 10 * i, 300 + 10 * i);
        }
        if (maximised >= 0)
            windows[maximised]->showMaximized();
        Settle();
        std::vector<std::string> saved;
        for (QMdiSubWindow* window : windows)
            saved.push_back(PlacementBytes(PlacementOf(*window)));
        const std::string name = TempPath("windows.qvp");
        ASSERT_TRUE(Main->WriteProjectFile(name));
        Main->SetSaved(true);
        ASSERT_TRUE(Main->ReadProjectFile(name)) << (Shell.Messages.empty() ? "" : Shell.Messages[0].Text);
        Settle();
        const QList<QMdiSubWindow*> read = Main->mdiArea->subWindowList(QMdiArea::CreationOrder);
        ASSERT_EQ(read.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const TWindowPlacement before = PlacementFromBytes(saved[i].data());
            const TWindowPlacement after = PlacementOf(*read[i]);
            EXPECT_EQ(after.ShowCmd, before.ShowCmd) << read[i]->windowTitle().toStdString();
            EXPECT_EQ(after.NormalPosition.Left, before.NormalPosition.Left) << i;
            EXPECT_EQ(after.NormalPosition.Top, before.NormalPosition.Top) << i;
            EXPECT_EQ(after.NormalPosition.Right, before.NormalPosition.Right) << i;
            EXPECT_EQ(after.NormalPosition.Bottom, before.NormalPosition.Bottom) << i;
        }
        // The tree marks the item whose window is in front.
        QMdiSubWindow* front = read[maximised >= 0 ? maximised : 2];
        EXPECT_EQ(Main->mdiArea->activeSubWindow(), front);
        const TAppFrame* marked = Main->ItemOfNode(Main->treeProj->currentItem());
        ASSERT_NE(marked, nullptr);
        EXPECT_EQ(marked->Frame->GetWindow(), front) << marked->Name;
        // The title names the project read, beside a maximised window too.
        EXPECT_TRUE(Main->windowTitle().startsWith("Quorvane - windows")) << Main->windowTitle().toStdString();
    }
}

// Arrange Icons lines the minimised windows up from the bottom left corner of the child area and
// leaves the others where they are.
TEST_F(TShellTest, ArrangeIconsLinesUpTheMinimisedWindowsOnly)
{
    Main->NewTable();
    Main->NewTable();
    const QList<QMdiSubWindow*> windows = Main->mdiArea->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 3);
    for (QMdiSubWindow* window : windows)
        window->showNormal();
    windows[1]->setGeometry(120, 90, 300, 200);
    windows[0]->showMinimized();
    windows[2]->showMinimized();
    Settle();
    windows[0]->move(200, 150);
    windows[2]->move(10, 10);
    Main->WindowArrange->trigger();
    Settle();
    const QRect area = Main->mdiArea->viewport()->rect();
    EXPECT_TRUE(windows[0]->isMinimized());
    EXPECT_TRUE(windows[2]->isMinimized());
    EXPECT_EQ(windows[0]->geometry().bottomLeft(), area.bottomLeft());
    EXPECT_EQ(windows[2]->geometry().topLeft(), windows[0]->geometry().topRight() + QPoint(1, 0));
    EXPECT_EQ(windows[1]->geometry(), QRect(120, 90, 300, 200));
}

// The main window's hints show in its status line, and never as pop-up tips: the toolbar's, and
// those of an item window whose control has a hint without a status part.
TEST_F(TShellTest, HintsShowInTheStatusLineNotAsTips)
{
    TfrmFit* fit = MakeNormalFitItem("Fit1");
    struct TCase {
        QWidget* Control;
        QString Hint;
    };
    const TCase cases[] = {
        {Main->tbarStandard->widgetForAction(Main->FileNewTable), "Adds a new data table to the project."},
        {fit->Chart, QString::fromStdString(LangDef.GetText("Common", "GRAPH_H2", ""))},
    };
    for (const TCase& c : cases) {
        ASSERT_NE(c.Control, nullptr);
        ASSERT_FALSE(c.Control->toolTip().isEmpty());
        Main->paneHint->clear();
        const QPoint at = c.Control->rect().center();
        QHelpEvent tip(QEvent::ToolTip, at, c.Control->mapToGlobal(at));
        QApplication::sendEvent(c.Control, &tip);
        EXPECT_FALSE(QToolTip::isVisible()) << c.Hint.toStdString();
        EXPECT_EQ(Main->paneHint->text(), c.Hint);
        QToolTip::hideText();
    }
}

namespace {

// Asks the control for its pop-up tip as a pause of the pointer over it does; true when a tip
// popped up.
bool PopsUpATip(QWidget* control)
{
    const QPoint at = control->rect().center();
    QHelpEvent tip(QEvent::ToolTip, at, control->mapToGlobal(at));
    QApplication::sendEvent(control, &tip);
    const bool shown = QToolTip::isVisible();
    QToolTip::hideText();
    return shown;
}

QToolButton* ButtonOf(const QWidget& window, const QAction* action)
{
    for (QToolButton* button : window.findChildren<QToolButton*>())
        if (button->defaultAction() == action)
            return button;
    return nullptr;
}

}  // namespace

// No window of the program pops up a tip: the viewer's, a dialog's and the details window's
// controls show their hints in the status line, the viewer's while it shows, else the main
// window's; a tool button made from an action shows the action's status text, a control whose
// hint is a tip alone that tip.
TEST_F(TShellTest, NoWindowPopsUpATip)
{
    TfDistView view;
    fDistView = &view;
    TfFitOpt fitOpt(Main.get());
    TfDistDetails details;
    for (QWidget* window : std::initializer_list<QWidget*>{&view, &fitOpt, &details})
        window->show();
    Settle();
    int hinted = 0;
    for (const QWidget* window : std::initializer_list<QWidget*>{&view, &fitOpt, &details})
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (!control->isVisible())
                continue;
            hinted += !control->toolTip().isEmpty();
            EXPECT_FALSE(PopsUpATip(control)) << control->metaObject()->className() << " "
                                              << control->toolTip().toStdString();
        }
    EXPECT_GT(hinted, 20);

    struct TCase {
        QWidget* Control;
        std::string Hint;
    };
    const TCase onViewer[] = {
        {ButtonOf(view, view.ViewZoomIn), "Increases the scale of the graph."},
        {view.editMin, "Lower Bound"},
        {view.Params->Edits[0], view.Params->Edits[0]->toolTip().toStdString()},
        {ButtonOf(details, details.Fit), "Estimate parameters"},
    };
    for (const TCase& c : onViewer) {
        ASSERT_NE(c.Control, nullptr) << c.Hint;
        ASSERT_FALSE(c.Hint.empty());
        view.sbarStandard->clearMessage();
        PopsUpATip(c.Control);
        EXPECT_EQ(view.sbarStandard->currentMessage().toStdString(), c.Hint);
    }
    view.hide();
    Main->paneHint->clear();
    PopsUpATip(fitOpt.btnSave);
    EXPECT_EQ(Main->paneHint->text().toStdString(), "Save options as default");
    fDistView = nullptr;
}

// While the viewer shows, the main window's hints go to the viewer's status line.
TEST_F(TShellTest, TheViewerShowsTheMainWindowsHintsWhileItIsOpen)
{
    TfDistView view;
    fDistView = &view;
    view.show();
    Settle();
    Main->paneHint->setText("before");
    QStatusTipEvent tip(Main->FileNewTable->statusTip());
    QCoreApplication::sendEvent(Main->treeProj, &tip);
    EXPECT_EQ(view.sbarStandard->currentMessage().toStdString(), "Adds a new data table to the project.");
    EXPECT_EQ(Main->paneHint->text().toStdString(), "before");
    view.hide();
    fDistView = nullptr;
}

// A language switch re-translates the dialogs one after the other in a fixed order: graph
// options, distribution properties, input data, general options.
TEST_F(TShellTest, LanguageSwitchReachesTheDialogsInTheirOrder)
{
    TfGraphOpt graphOpt(Main.get());
    TfDistProp distProp(Main.get());
    TfInputData inputData(Main.get());
    TfGeneralOpt generalOpt(Main.get());
    fGraphOpt = &graphOpt;
    fDistProp = &distProp;
    fInputData = &inputData;
    fGeneralOpt = &generalOpt;
    // Each dialog's title is one of the texts it takes.
    class TTitleOrder final : public QObject {
    public:
        std::vector<QObject*> Order;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::WindowTitleChange &&
                std::find(Order.begin(), Order.end(), watched) == Order.end())
                Order.push_back(watched);
            return false;
        }
    } titles;
    for (QWidget* dialog : std::initializer_list<QWidget*>{&graphOpt, &distProp, &inputData, &generalOpt})
        dialog->installEventFilter(&titles);
    Main->SwitchLanguage(1);
    EXPECT_EQ(titles.Order, (std::vector<QObject*>{&graphOpt, &distProp, &inputData, &generalOpt}));
    Main->SwitchLanguage(0);
    fGraphOpt = nullptr;
    fDistProp = nullptr;
    fInputData = nullptr;
    fGeneralOpt = nullptr;
}

// A statistics report's pop-up menu holds the result commands, which act on that report.
TEST_F(TShellTest, ReportPopupHoldsTheResultCommands)
{
    TfrmResText* first = Main->CreateResTextItem();
    first->Item->SetName("Stat1");
    first->SetHtml("<p>first report</p>");
    first->ShowInWindow();
    TfrmResText* second = Main->CreateResTextItem();
    second->Item->SetName("Stat2");
    second->SetHtml("<p>second report</p>");
    second->ShowInWindow();
    Settle();
    ASSERT_EQ(Main->GetCurrentItem(), second->Item);
    ASSERT_NE(first->Viewer, nullptr);
    emit first->Viewer->customContextMenuRequested(QPoint(5, 5));
    Settle();
    ASSERT_NE(first->popupHtml, nullptr);
    EXPECT_TRUE(first->popupHtml->isVisible());
    std::vector<QAction*> commands;
    for (QAction* action : first->popupHtml->actions())
        if (!action->isSeparator())
            commands.push_back(action);
    EXPECT_EQ(commands, (std::vector<QAction*>{Main->EditCopy, Main->EditSelectAll, Main->FileExportResults,
                                               Main->FilePrintResults}));
    first->popupHtml->hide();
    // The report asked for is the current one, so Select All selects its text.
    EXPECT_EQ(Main->GetCurrentItem(), first->Item);
    Main->EditSelectAll->trigger();
    EXPECT_EQ(first->Viewer->textCursor().selectedText().toStdString(), "first report");
    EXPECT_FALSE(second->Viewer->textCursor().hasSelection());
}
