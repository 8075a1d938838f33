// The dialogs offscreen: general options, random numbers, properties, details and the viewer.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <cmath>
#include <set>
#include <utility>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include "fitting/Dist.h"
#include "forms/ChartExport.h"
#include "forms/Fmdatamodule.h"
#include "numerics/MersenneTwister.h"
#include "numerics/Progress.h"
#include "services/LangDef.h"
#include "services/NumberTexts.h"
#include "services/Settings.h"
#include "forms/WindowPlacement.h"
#include "viewer/Fmdistdetails.h"
#include "viewer/Fmdistprop.h"
#include "viewer/Fmdistgal.h"
#include "viewer/Fmdistview.h"
#include "viewer/Fmgeneralopt.h"
#include "viewer/Fmrand.h"
#include "viewer/Frdistparams.h"
#include "viewer/RandSample.h"

namespace {

// A fit that holds its distributions and records what the details window asked of it.
class TFakeFit final : public TDetailsFit {
public:
    bool HoldsDist(const TDist* dist) const override { return Held.count(dist) > 0; }
    void ApplyBoundOptions(TDist&) override {}
    void FitAlone(TDist&) override { ++Fits; }
    void ReplaceDist(TDist* newDist, TDist* oldDist) override
    {
        Replaced = newDist;
        Old = oldDist;
    }
    void AssistExecute() override {}
    std::set<const TDist*> Held;
    int Fits = 0;
    TDist* Replaced = nullptr;
    TDist* Old = reinterpret_cast<TDist*>(1);
};

}  // namespace

TEST(GeneralOptions, LoadSaveAndCancel)
{
    RegWriteString(KeyGeneral, "delimiter", "ab");
    TfGeneralOpt dialog;
    EXPECT_EQ(dialog.GetDelimiter(), ';');
    EXPECT_EQ(dialog.GetPrecision(), 5);
    dialog.comboDelim->setCurrentIndex(5);
    dialog.spinPrecision->setValue(9);
    dialog.btnOkClick();
    std::string stored;
    ASSERT_TRUE(RegReadString(KeyGeneral, "delimiter", stored));
    EXPECT_EQ(stored, "\t");
    // Esc returns the controls to what is stored.
    dialog.comboDelim->setCurrentIndex(0);
    dialog.spinPrecision->setValue(3);
    dialog.reject();
    EXPECT_EQ(dialog.GetDelimiter(), '\t');
    EXPECT_EQ(dialog.GetPrecision(), 9);
    // A stored character outside the list leaves the selection.
    RegWriteString(KeyGeneral, "delimiter", "x");
    dialog.LoadSettings();
    EXPECT_EQ(dialog.GetDelimiter(), '\t');
    RegWriteString(KeyGeneral, "delimiter", ";");
    RegWriteInteger(KeyGeneral, "precision", 5);
}

TEST(RandDialog, ClipboardWithFixedSeed)
{
    TfRand dialog;
    TDist normal("Normal");
    normal.SetDefaults();
    dialog.AssignDist(&normal);
    dialog.editPoints->setText("5");
    dialog.editSeed->setText("2026");
    // Without a main window both table choices give way to the clipboard.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(dialog.radioClipboard->isChecked());
        EXPECT_FALSE(dialog.radioNewTable->isEnabled());
        dialog.btnOkClick();
    });
    EXPECT_EQ(dialog.ShowModal(), QDialog::Accepted);
    SeedRandom(2026);
    TTextTarget expected;
    ASSERT_EQ(GenerateSample(*dialog.Dist, 5, expected, nullptr), TSampleResult::Complete);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), expected.Text);

    // A seed that is no number is cleared; a size out of range keeps the dialog open.
    dialog.editSeed->setText("abc");
    dialog.editPoints->setText("4");
    dialog.btnOkClick();
    EXPECT_EQ(dialog.editSeed->text().toStdString(), "abc");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    dialog.editPoints->setText("5");
    dialog.btnOkClick();
    EXPECT_TRUE(dialog.editSeed->text().isEmpty());
}

TEST(RandDialog, FileAndChosenFamily)
{
    TfRand dialog;
    QTemporaryDir dir;
    const std::string path = dir.filePath("poisson.txt").toStdString();
    dialog.AskFileName = [&] { return path; };
    dialog.comboDist->setCurrentIndex(dialog.comboDist->findText("Poisson"));
    emit dialog.comboDist->activated(dialog.comboDist->currentIndex());
    EXPECT_EQ(dialog.Dist->GetName(), "Poisson");
    EXPECT_EQ(dialog.Params->Edits[0]->text(), "10");
    dialog.radioFile->setChecked(true);
    dialog.editPoints->setText("250001");
    dialog.editSeed->setText("7");
    dialog.btnOkClick();
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count('\n'), 250001);
    EXPECT_EQ(bytes.count('\r'), 0);
    EXPECT_EQ(bytes.indexOf('.'), -1);
}

// Cancel keeps the values written so far in the chosen file, in place of an older file.
TEST(RandDialog, CancelledFileKeepsWhatWasWritten)
{
    class TCancelHalfway final : public TProgress {
    public:
        void Update(int percent) override { Last = percent; }
        bool Canceled() override { return Last >= 50; }
        int Last = -1;
    } progress;
    TfRand dialog;
    dialog.Progress = &progress;
    QTemporaryDir dir;
    const QString path = dir.filePath("normal.txt");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older\r\n");
    }
    dialog.AskFileName = [&] { return path.toStdString(); };
    dialog.radioFile->setChecked(true);
    dialog.editPoints->setText("100000");
    dialog.btnOkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count('\n'), 50000);
    EXPECT_FALSE(bytes.contains('\r'));
    EXPECT_FALSE(bytes.startsWith("older"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(DistProp, TitleAndColour)
{
    TfDistProp dialog;
    TDist dist("Gamma");
    dist.SetDefaults();
    dist.Title = "Mine";
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(dialog.cbTitle->isChecked());
        dialog.cbTitle->setChecked(false);
        EXPECT_FALSE(dialog.editTitle->isEnabled());
        dialog.Selected = QColor(10, 20, 30);
        dialog.btnOkClick();
    });
    EXPECT_EQ(dialog.Execute(&dist), QDialog::Accepted);
    EXPECT_EQ(dist.Title, "");
    EXPECT_EQ(dist.Color, 10 | (20 << 8) | (30 << 16));
    EXPECT_EQ(dialog.editTitle->maxLength(), 20);
}

TEST(DistDetails, ApplyEstimateAndForgetting)
{
    TfDistDetails details;
    auto fit = std::make_unique<TFakeFit>();
    TDist binomial("Binomial");
    binomial.SetDefaults();
    fit->Held.insert(&binomial);
    details.SetDist(&binomial, fit.get());
    EXPECT_EQ(details.windowTitle().toStdString(), binomial.GetDisplayName(false));
    details.Params->Edits[1]->setText("0,4");
    details.ApplyExecute();
    EXPECT_EQ(fit->Replaced, &binomial);
    EXPECT_EQ(fit->Old, nullptr);
    EXPECT_DOUBLE_EQ(binomial.GetParam(1), 0.4);
    // A fixed count of 0.5 floors to 0: refused, nothing fitted.
    binomial.Distribution().SetParamFixed(0, true);
    details.Params->Edits[0]->setText("0.5");
    details.FitExecute();
    EXPECT_EQ(fit->Fits, 0);
    details.Params->Edits[0]->setText("12");
    details.FitExecute();
    EXPECT_EQ(fit->Fits, 1);
    EXPECT_DOUBLE_EQ(binomial.GetParam(0), 12);
    // A distribution the fit no longer holds is let go, and so is a fit that is gone.
    fit->Held.clear();
    fit->Fits = 0;
    details.FitExecute();
    EXPECT_EQ(fit->Fits, 0);
    EXPECT_EQ(details.Dist, nullptr);
    details.SetDist(&binomial, fit.get());
    fit.reset();
    EXPECT_EQ(details.FitFrame, nullptr);
    details.ApplyExecute();
}

TEST(DistDetails, WideEnoughForItsTitle)
{
    auto fit = std::make_unique<TFakeFit>();
    TfDistDetails details;
    for (const char* name : {"Binomial", "Gen. Extreme Value", "Phased Bi-Exponential"}) {
        auto dist = std::make_unique<TDist>(name);
        dist->SetDefaults();
        fit->Held.insert(dist.get());
        details.SetDist(dist.get(), fit.get());
        EXPECT_GE(details.width(), TitleWidth(details)) << name;
        EXPECT_LT(details.width(), std::max(TitleWidth(details), details.sizeHint().width()) + 20) << name;
        details.SetDist(nullptr, nullptr);
        fit->Held.clear();
    }
    fit.reset();
}

TEST(WindowPlacement, DialogsComeBackWhereTheyWereHidden)
{
    // A move by the window manager, as the user drags a window, is the place to come back to;
    // the toolkit alone would centre the dialog again.
    QWidget main;
    main.setGeometry(20, 20, 500, 400);
    main.show();
    TfGeneralOpt dialog(&main);
    KeepPlaceBetweenShowings(dialog);
    dialog.show();
    QCoreApplication::processEvents();
    const QPoint dragged = dialog.geometry().topLeft() + QPoint(30, 15);
    dialog.windowHandle()->setPosition(dragged);
    QCoreApplication::processEvents();
    ASSERT_EQ(dialog.geometry().topLeft(), dragged);
    dialog.hide();
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.geometry().topLeft(), dragged);
    dialog.hide();
}

TEST(DistDetails, PlacedBesideMainWindow)
{
    EXPECT_EQ(PlaceBesideMainWindow(QRect(0, 0, 150, 200), QRect(100, 50, 800, 600), 90, 1280), QPoint(900, 50));
    // Inside the main window: below its title and menu bars.
    EXPECT_EQ(PlaceBesideMainWindow(QRect(0, 0, 150, 200), QRect(300, 50, 900, 600), 90, 1280), QPoint(1050, 90));
}

// A window comes back onto a work area, as little moved as it takes, with its frame.
TEST(WindowPlacement, OntoWorkArea)
{
    const QList<QRect> screens{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1024, 768)};
    const QMargins frame(1, 20, 1, 1);
    struct TCase {
        QRect Client, Expected;
    };
    const TCase cases[] = {
        {QRect(100, 100, 150, 300), QRect(100, 100, 150, 300)},    // already on a screen
        {QRect(100, -60, 150, 300), QRect(100, 20, 150, 300)},     // title bar above the screen
        {QRect(1200, 500, 150, 300), QRect(1129, 500, 150, 300)},  // astride two screens: onto the one it overlaps most
        {QRect(1500, 700, 150, 300), QRect(1500, 467, 150, 300)},  // below the smaller screen
        {QRect(5000, 5000, 150, 300), QRect(1129, 723, 150, 300)}, // on no screen: onto the first
        {QRect(10, 10, 1400, 1100), QRect(1, 20, 1278, 1003)},     // larger than the screen: as large as it
        {QRect(1500, 100, 1400, 300), QRect(1281, 100, 1022, 300)}, // wider than the screen it is on
    };
    for (const TCase& c : cases)
        EXPECT_EQ(OntoWorkArea(c.Client, frame, screens), c.Expected) << c.Client.x() << "," << c.Client.y();
    EXPECT_EQ(OntoWorkArea(QRect(-500, -500, 10, 10), frame, {}), QRect(-500, -500, 10, 10));
    // A window that cannot be made as small as the work area keeps its title bar on it.
    EXPECT_EQ(OntoWorkArea(QRect(100, -300, 400, 1100), frame, screens, QSize(300, 1050)), QRect(100, 20, 400, 1050));
    EXPECT_EQ(OntoWorkArea(QRect(100, 100, 400, 300), frame, screens, QSize(300, 200)), QRect(100, 100, 400, 300));
}

// A frame the window manager is still building is no frame yet: one smaller than the window, or
// one holding the window at its corner with every edge to the right and below.
TEST(WindowPlacement, BuiltFrame)
{
    struct TCase {
        QMargins Measured, Known;
    };
    const TCase cases[] = {
        {QMargins(1, 20, 1, 5), QMargins(1, 20, 1, 5)},  // title bar and borders
        {QMargins(1, 1, 1, 1), QMargins(1, 1, 1, 1)},    // borders only
        {QMargins(0, 20, 0, 0), QMargins(0, 20, 0, 0)},  // title bar only
        {QMargins(0, 0, 0, 0), QMargins()},              // not framed
        {QMargins(0, 0, 2, 25), QMargins()},             // the window not set in its frame yet
        {QMargins(1, 20, -1138, -519), QMargins()},      // a frame smaller than the window
    };
    for (const TCase& c : cases)
        EXPECT_EQ(BuiltFrame(c.Measured), c.Known) << c.Measured.left() << "," << c.Measured.top() << ","
                                                    << c.Measured.right() << "," << c.Measured.bottom();
}

// The details window keeps its place from one showing to the next, and a place off the
// screen is brought back onto it.
TEST(DistDetails, PlaceComesBackOntoTheScreen)
{
    TfDistDetails details;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    RegWriteInteger(KeyDistDetails, "left", screen.left() + 200);
    RegWriteInteger(KeyDistDetails, "top", screen.top() - 60);
    int left = 0, top = 0;
    for (int showing = 0; showing < 3; ++showing) {
        details.show();
        EXPECT_EQ(details.frameGeometry().top(), screen.top()) << showing;
        EXPECT_EQ(details.geometry().left(), screen.left() + 200) << showing;
        details.hide();
        ASSERT_TRUE(RegReadInteger(KeyDistDetails, "left", left));
        ASSERT_TRUE(RegReadInteger(KeyDistDetails, "top", top));
        EXPECT_EQ(left, screen.left() + 200);
        EXPECT_EQ(top, details.geometry().top());
    }
}

// A shown window that takes a distribution with more rows, or the texts of another language,
// keeps its place and stays whole on the work area, growing upwards only where it must.
TEST(DistDetails, ShownWindowKeepsItsPlaceWholeOnTheScreen)
{
    TFakeFit fit;
    TDist normal("Normal");
    normal.SetDefaults();
    TDist wakeby("Wakeby");
    wakeby.SetDefaults();
    fit.Held = {&normal, &wakeby};
    TfDistDetails details;
    details.SetDist(&normal, &fit);
    details.show();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    details.move(area.center());
    const QPoint placed = details.geometry().topLeft();
    details.ApplyLanguage();
    EXPECT_EQ(details.geometry().topLeft(), placed);
    // Near the bottom the taller window moves up as little as it takes.
    details.move(area.left() + 300, area.bottom() + 1 - details.frameGeometry().height());
    ASSERT_EQ(details.frameGeometry().bottom(), area.bottom());
    const int left = details.geometry().left();
    details.SetDist(&wakeby, &fit);
    EXPECT_EQ(details.frameGeometry().bottom(), area.bottom());
    EXPECT_EQ(details.geometry().left(), left);
    details.hide();
}

// "Show Parameters" switched off stays off when a fit shows the window again, as it does when a
// project is opened, and the next window of the program starts from the user's choice.
TEST(DistDetails, ShowingKeepsTheSwitchOff)
{
    TFakeFit fit;
    TDist normal("Normal");
    normal.SetDefaults();
    fit.Held.insert(&normal);
    {
        TfDistDetails details;
        details.SetDist(&normal, &fit);
        SetFormVisible(&details, true);
        EXPECT_TRUE(details.VisibleSetting);
        // Closed by the user: switched off.
        details.close();
        EXPECT_FALSE(details.isVisible());
        EXPECT_FALSE(details.VisibleSetting);
        SetFormVisible(&details, true);
        EXPECT_TRUE(details.isVisible());
        EXPECT_FALSE(details.VisibleSetting);
        SetFormVisible(&details, false);
    }
    TfDistDetails next;
    EXPECT_FALSE(next.VisibleSetting);
    next.VisibleSetting = true;
}

TEST(ParamFrame, RowsHeightsAndFixButtons)
{
    TfrmDistParams frame(nullptr);
    frame.resize(200, 200);
    TDist exponential("Exponential");
    exponential.SetDefaults();
    frame.SetDist(&exponential);
    EXPECT_EQ(frame.NeededHeight, 47 + 24);
    TDist poisson("Poisson");
    poisson.SetDefaults();
    frame.SetDist(&poisson);
    EXPECT_EQ(frame.NeededHeight, 47);
    EXPECT_TRUE(frame.Edits[1]->isHidden());
    TDist binomial("Binomial");
    binomial.SetDefaults();
    frame.SetDist(&binomial);
    const int wide = frame.Edits[0]->width();
    TDist biWeibull("Phased Bi-Weibull");
    biWeibull.SetDefaults();
    frame.SetDist(&biWeibull);
    EXPECT_FALSE(frame.Edits[5]->isHidden());
    for (QWidget* button : frame.Buttons)
        EXPECT_TRUE(button->isHidden());
    // With fixing allowed the edits give room to the buttons.
    frame.AllowFix = true;
    frame.SetDist(&binomial);
    EXPECT_FALSE(frame.Buttons[0]->isHidden());
    EXPECT_EQ(frame.Edits[0]->width(), wide - (19 / 2 + 3));
    int modified = 0;
    frame.OnModified = [&] { ++modified; };
    frame.Buttons[0]->click();
    EXPECT_TRUE(binomial.Distribution().IsParamFixed(0));
    EXPECT_EQ(frame.Buttons[0]->toolTip().toStdString(), "Unfix parameter");
    frame.Buttons[0]->click();
    EXPECT_FALSE(binomial.Distribution().IsParamFixed(0));
    EXPECT_EQ(frame.Buttons[0]->toolTip().toStdString(), "Fix parameter");
    frame.SetDist(&poisson);
    EXPECT_EQ(modified, 2);
    // Rejected and unreadable values leave the distribution as it was.
    frame.Edits[0]->setText("-3");
    EXPECT_FALSE(frame.ApplyParams(poisson));
    frame.Edits[0]->setText("");
    EXPECT_FALSE(frame.ApplyParams(poisson));
    frame.Edits[0]->setText("2,5");
    EXPECT_TRUE(frame.ApplyParams(poisson));
    EXPECT_DOUBLE_EQ(poisson.GetParam(0), 2.5);
}

// The edits show an end of the support rounded outwards, as the distribution texts write it.
TEST(ParamFrame, EditsRoundAnEndOfTheSupportOutwards)
{
    TfrmDistParams frame(nullptr);
    frame.resize(200, 200);
    TDist exponential("Exponential");
    double params[] = {0.921043, 0.123456789};
    ASSERT_TRUE(exponential.SetParams(params));
    frame.SetDist(&exponential);
    EXPECT_EQ(frame.Edits[0]->text().toStdString(), "0.92104");
    EXPECT_EQ(frame.Edits[1]->text().toStdString(), "0.12345");
}

TEST(Viewer, WindowsOpenedFromItStayAboveIt)
{
    // The gallery and the random numbers belong to the program's main window; opened from the
    // viewer they must be the viewer's, or the window manager lifts the main window over it.
    QWidget main;
    TfDistGal gallery(&main);
    TfRand rand(&main);
    TfDistView view(&main);
    main.show();
    view.show();
    for (QDialog* dialog : std::initializer_list<QDialog*>{&gallery, &rand}) {
        const QWindow* above = nullptr;
        QTimer::singleShot(0, dialog, [&] {
            above = dialog->windowHandle() ? dialog->windowHandle()->transientParent() : nullptr;
            dialog->reject();
        });
        (dialog == &gallery ? view.FileSelectDist : view.FileGenRand)->trigger();
        EXPECT_EQ(above, view.windowHandle()) << dialog->metaObject()->className();
        EXPECT_EQ(dialog->parentWidget(), &main) << dialog->metaObject()->className();
    }
}

TEST(Viewer, FirstShowingAndDiscreteSwitch)
{
    TfDistView view;
    EXPECT_EQ(view.Dist->GetName(), "Beta");
    EXPECT_EQ(view.GraphType, 0);
    EXPECT_TRUE(view.AutoBounds);
    EXPECT_EQ(view.editX->text(), "0");
    EXPECT_EQ(view.editF->text(), "0.5");
    EXPECT_EQ(view.Params->Edits[0]->text(), "1.5");
    EXPECT_EQ(view.StatEdits[3]->text().toStdString(), FormatNumber(1.5 / 3.5, 5));
    // The median of Beta(1.5, 2), 0.41362749312256 by scipy.
    EXPECT_EQ(view.editICdf->text().toStdString(), "0.41363");
    // Hazard first, then a discrete family: back to the density; hazard not offered.
    view.SetGraphType(3, false);
    TDist poisson("Poisson");
    poisson.SetDefaults();
    view.SetDist(&poisson);
    EXPECT_EQ(view.GraphType, 0);
    EXPECT_FALSE(view.GraphTypeActions[3]->isEnabled());
    EXPECT_EQ(view.editICdf->text(), "N/A");
    // Enter in a delimiter field recomputes the delimiters only.
    view.show();
    // The delimiter count is a drop-down, and until a delimiter is set the probabilities
    // page says where its numbers come from.
    EXPECT_NE(view.btnSetupDelim->menu(), nullptr);
    EXPECT_TRUE(view.btnSetupDelim->icon().isNull());
    view.pagesMain->setCurrentWidget(view.pageProb);
    EXPECT_TRUE(view.lProbHint->isVisible());
    EXPECT_NE(view.lProbHint->text().toStdString(), "");
    view.miOneDelim->trigger();
    EXPECT_FALSE(view.lProbHint->isVisible());
    view.editDelim1->setText("7.9");
    view.editDelim1->setFocus();
    view.Params->Edits[0]->setText("-1");
    QTest::keyClick(view.editDelim1, Qt::Key_Return);
    EXPECT_EQ(view.editDelim1->text(), "7");
    EXPECT_DOUBLE_EQ(view.Dist->GetParam(0), 10);
    EXPECT_EQ(view.ProbEdits[1]->text().toStdString(), FormatNumber(std::exp(-10.0) * std::pow(10.0, 7) / 5040.0, 5));
    view.hide();
}

// The viewer's graph: the right button pans and a right click opens the menu; only the left zooms.
TEST(Viewer, RightDragPansLeftDragZoomsRightClickOpensTheMenu)
{
    const auto send = [](QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                         QPoint at) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    const auto drag = [&send](QWidget* widget, Qt::MouseButton button, QPoint from, QPoint to) {
        send(widget, QEvent::MouseButtonPress, button, button, from);
        send(widget, QEvent::MouseMove, Qt::NoButton, button, (from + to) / 2);
        send(widget, QEvent::MouseMove, Qt::NoButton, button, to);
        send(widget, QEvent::MouseButtonRelease, button, Qt::NoButton, to);
    };
    TfDistView view;
    view.resize(900, 600);
    view.show();
    QCoreApplication::processEvents();
    QCustomPlot* chart = view.Chart;
    const QPoint centre = chart->axisRect()->rect().center();
    const QCPRange before = chart->xAxis->range();

    drag(chart, Qt::RightButton, centre, centre + QPoint(80, 0));
    const QCPRange panned = chart->xAxis->range();
    EXPECT_NEAR(panned.size(), before.size(), 1e-9 * before.size());
    EXPECT_LT(panned.lower, before.lower);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    drag(chart, Qt::LeftButton, centre - QPoint(60, 40), centre + QPoint(60, 40));
    EXPECT_LT(chart->xAxis->range().size(), 0.9 * before.size());

    send(chart, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, centre);
    send(chart, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, centre);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(qobject_cast<QMenu*>(menu), nullptr);
    menu->hide();
    view.hide();
}

// Ctrl+C copies the graph from the window itself; Print is offered only with a printer.
TEST(Viewer, CopyShortcutAndPrintAsThePrintersAllow)
{
    TfDistView view;
    view.resize(900, 600);
    view.show();
    QApplication::setActiveWindow(&view);
    view.Chart->setFocus();
    QApplication::clipboard()->clear();
    QTest::keyClick(view.Chart, Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    EXPECT_EQ(view.FilePrint->isEnabled(), IsPrinterInstalled());
    view.hide();
}

// Zoom In and Zoom Out step to 105 and 95 percent of the graph's scale, as in a fit window: the
// axes' spans become 100/105 and 100/95 of what they were, about their centres.
TEST(Viewer, ZoomCommandsStepByFivePercent)
{
    TfDistView view;
    view.resize(900, 600);
    view.show();
    QCoreApplication::processEvents();
    for (const auto& [command, percent] : {std::pair{view.ViewZoomOut, 95.0}, std::pair{view.ViewZoomIn, 105.0}}) {
        for (QCPAxis* axis : {view.Chart->xAxis, view.Chart->yAxis}) {
            const QCPRange before = axis->range();
            command->trigger();
            const QCPRange after = axis->range();
            EXPECT_NEAR(after.size(), before.size() * 100 / percent, 1e-12 * before.size()) << percent;
            EXPECT_NEAR(after.center(), before.center(), 1e-12 * before.size()) << percent;
            view.ViewZoomActual->trigger();
        }
    }
    view.hide();
}

// The status line shows a command's hint after its bar, and the whole of a hint without one.
TEST(Viewer, StatusLineShowsTheHintsOfItsCommands)
{
    TfDistView view;
    view.show();
    QCoreApplication::processEvents();
    const std::pair<QAction*, std::string> cases[] = {
        {view.FileGenRand, LangDef.GetText("fMain_Menu", "TOOLS_RAND_H2", "")},
        {view.ViewZoomIn, LangDef.GetText("fMain_Menu", "VIEW_ZOOM_IN_H2", "")},
    };
    for (const auto& [command, hint] : cases) {
        ASSERT_FALSE(hint.empty());
        // As a menu item or a tool button does when the pointer comes over it.
        command->showStatusText(&view);
        EXPECT_EQ(view.sbarStandard->currentMessage().toStdString(), hint);
    }
    view.hide();
}

// The side panel's pairs of buttons show their whole texts in every language, its groups open.
TEST(Viewer, SidePanelButtonsShowTheirWholeTextsInEveryLanguage)
{
    TfDistView view;
    for (TViewerGroup* group : {view.grpParam, view.grpDelim, view.grpBounds})
        group->SetOpened(true);
    view.show();
    for (int language = 0; language < LangDef.GetCount(); ++language) {
        LangDef.SetLanguage(language);
        view.ApplyLanguage();
        // The delimiter count's button takes the count's caption.
        for (QAction* count : {view.miTwoDelim, view.miOneDelim, view.miNoDelim}) {
            count->trigger();
            view.layout()->activate();
            for (QPushButton* button : {view.btnApplyParam, view.btnResetParam, view.btnApplyDelim,
                                        view.btnSetupDelim, view.btnApplyBounds, view.btnAutoBounds}) {
                SCOPED_TRACE(LangDef.GetLanguageCode() + ": " + button->text().toStdString());
                EXPECT_GE(button->width(), button->sizeHint().width());
                const QWidget* panel = view.grpParam->parentWidget();
                EXPECT_TRUE(panel->rect().contains(QRect(button->mapTo(panel, QPoint(0, 0)), button->size())));
            }
        }
    }
    LangDef.SetLanguage(0);
    view.ApplyLanguage();
    view.hide();
}
