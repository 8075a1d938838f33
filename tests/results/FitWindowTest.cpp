#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <qcustomplot.h>

#include "forms/Fmdatamodule.h"
#include "results/FitPages.h"
#include "results/Fmfitopt.h"
#include "results/Fmgraphopt.h"
#include "results/Frfit.h"
#include "services/LangDef.h"
#include "services/SettingsStore.h"
#include "tests/results/ResultsTestSupport.h"
#include "tests/services/RecordingShell.h"
#include "tests/services/ServicesTestSupport.h"
#include "viewer/Fmdistgal.h"
#include "viewer/Fmdistprop.h"
#include "viewer/Fmdistview.h"
#include "viewer/Fmrand.h"

namespace {

// Share of pixels inside the plot area that are not white.
double InkShare(const QImage& image, const QRect& area)
{
    int ink = 0;
    for (int y = area.top(); y < area.bottom(); y += 2)
        for (int x = area.left(); x < area.right(); x += 2)
            ink += image.pixel(x, y) != qRgb(255, 255, 255);
    return 4.0 * ink / std::max(area.width() * area.height(), 1);
}

}  // namespace

// The road of a fit in the window: options, fit, pages, every graph drawn to an image.
TEST(FitWindow, FitsShowsPagesAndDrawsEveryGraphType)
{
    TMemorySettingsStore store;
    SetSettingsStore(&store);
    TfFitOpt fitOpt;
    TfGraphOpt graphOpt;
    fitOpt.Model.SetAllChecked(true, false);
    for (TFamilyItem& item : fitOpt.Model.Continuous)
        item.Checked = item.Text == "Normal" || item.Text == "Gamma" || item.Text == "Weibull";

    TfrmFit frame(nullptr);
    frame.SetOptionModels(&fitOpt.Model, &graphOpt.Model);
    frame.resize(900, 600);
    frame.FitSample(MakeSample());
    ASSERT_EQ(frame.State.Dists.Size(), 5u);  // gamma and Weibull twice: location fixed and estimated
    EXPECT_EQ(frame.listDist->count(), 5);
    EXPECT_EQ(frame.State.Ranking.OrderBy, gofKS);
    frame.SelectFirstDist();
    EXPECT_EQ(frame.State.List.SelectedCount(), 1);

    EXPECT_NE(frame.SummaryViewer->toPlainText().indexOf("Fitting Results"), -1);
    EXPECT_NE(frame.GoodnessViewer->toPlainText().indexOf("Goodness of Fit - Summary"), -1);
    // A distribution's name opens its details; "hide" closes them.
    frame.GoodnessViewer->anchorClicked(QUrl("#detailsId=2|Shows the details."));
    EXPECT_EQ(frame.State.GoodnessPage.DetailsId, 2);
    EXPECT_NE(frame.GoodnessViewer->toPlainText().indexOf("Goodness of Fit - Details"), -1);
    frame.GoodnessViewer->anchorClicked(QUrl("#detailsId=0|Hides the details."));
    EXPECT_EQ(frame.GoodnessViewer->toPlainText().indexOf("Goodness of Fit - Details"), -1);

    const char* dir = std::getenv("QV_RESULTS_SHOTS");
    for (int type = 0; type < GraphTypeCount; ++type) {
        frame.listDist->selectAll();
        frame.SetGraphType(type);
        EXPECT_EQ(frame.GetGraphType(), type);
        const QImage image = frame.RenderGraph(800, 560);
        const QRect plotArea = frame.Chart->axisRect()->rect();
        EXPECT_GT(InkShare(image, plotArea), 0.003) << "graph type " << type;
        EXPECT_GT(frame.State.Graph.LeftAxis.Max, frame.State.Graph.LeftAxis.Min);
        if (dir)
            image.save(QString("%1/results-graph-%2.png").arg(dir).arg(type));
    }

    // The whole fit goes through its tags and comes back with the same pages.
    TTags tags;
    frame.WriteTags(tags);
    std::string block(4, '\0');
    const std::int32_t count = tags.GetCount();
    std::memcpy(block.data(), &count, 4);
    block += tags.GetData();
    TfrmFit loaded(nullptr);
    loaded.SetOptionModels(&fitOpt.Model, &graphOpt.Model);
    int position = 0;
    loaded.ReadTags(block, position);
    EXPECT_EQ(position, static_cast<int>(block.size()));
    for (const bool forExport : {false, true}) {
        std::string before, after;
        BuildGoodnessHtml(frame.State, before, forExport);
        BuildGoodnessHtml(loaded.State, after, forExport);
        EXPECT_EQ(after, before);
        BuildSummaryHtml(frame.State, before, forExport);
        BuildSummaryHtml(loaded.State, after, forExport);
        EXPECT_EQ(after, before);
    }
    EXPECT_EQ(loaded.listDist->count(), 5);
    EXPECT_EQ(loaded.GetGraphType(), gtDif);
    SetSettingsStore(nullptr);
}

// The legend, border included (drawn a pixel right of and below its rectangle), lies whole
// inside the chart for every graph type, in a window as wide as the screen and in a narrow one,
// on the screen and in a picture drawn at another size.
TEST(FitWindow, LegendLiesWithinTheChartAtEverySize)
{
    TfFitOpt fitOpt;
    TfGraphOpt graphOpt;
    fitOpt.Model.SetAllChecked(true, false);
    for (TFamilyItem& item : fitOpt.Model.Continuous)
        item.Checked = item.Text == "Normal" || item.Text == "Gamma" || item.Text == "Weibull";
    TfrmFit frame(nullptr);
    frame.SetOptionModels(&fitOpt.Model, &graphOpt.Model);
    frame.FitSample(MakeSample());
    frame.show();
    const auto legendInside = [&frame](const QRect& chart, const std::string& which) {
        const QRect legend = frame.Chart->legend->outerRect().adjusted(0, 0, 1, 1);
        EXPECT_TRUE(chart.contains(legend))
            << which << ": legend " << legend.left() << ',' << legend.top() << ' ' << legend.right() << ','
            << legend.bottom() << " in chart " << chart.right() << ',' << chart.bottom();
    };
    for (const QSize size : {QSize(1280, 950), QSize(700, 500), QSize(420, 360)}) {
        frame.resize(size);
        QCoreApplication::processEvents();
        for (int type = 0; type < GraphTypeCount; ++type) {
            frame.listDist->selectAll();
            frame.SetGraphType(type);
            frame.Chart->replot(QCustomPlot::rpImmediateRefresh);
            const std::string which =
                std::to_string(size.width()) + " wide, graph type " + std::to_string(type);
            legendInside(frame.Chart->rect(), which);
            frame.Chart->toPixmap(300, 260);
            legendInside(QRect(0, 0, 300, 260), which + ", picture 300 wide");
        }
    }
}

TEST(FitWindow, WithoutTestsTheGoodnessTabGoesAndTheListIsByName)
{
    TMemorySettingsStore store;
    SetSettingsStore(&store);
    TfFitOpt fitOpt;
    TfGraphOpt graphOpt;
    fitOpt.Model.SetAllChecked(true, false);
    fitOpt.Model.Continuous[1].Checked = true;  // Beta
    fitOpt.Model.KS = fitOpt.Model.AD = false;  // chi-squared alone, of a discrete sample
    TfrmFit frame(nullptr);
    frame.SetOptionModels(&fitOpt.Model, &graphOpt.Model);
    frame.PageControl->setCurrentWidget(frame.pageGoodness);
    auto data = MakeSample(dtDiscrete, {0, 1, 1, 2, 2, 3, 3, 3, 4, 6});
    frame.FitSample(std::move(data));
    EXPECT_EQ(frame.State.Tests.Count, 0);
    EXPECT_EQ(frame.State.Ranking.OrderBy, OrderByNameValue);
    EXPECT_FALSE(frame.PageControl->isTabVisible(2));
    EXPECT_EQ(frame.PageControl->currentWidget(), frame.pageGraphs);
    EXPECT_FALSE(frame.miRankBy->menuAction()->isVisible());
    EXPECT_FALSE(frame.GraphTypeAvailable(gtHaz));
    EXPECT_EQ(frame.State.Dists.Size(), 8u);
    SetSettingsStore(nullptr);
}

TEST(FitWindow, LanguageSwitchRetranslatesPagesAndDefaultTitles)
{
    TfFitOpt fitOpt;
    TfGraphOpt graphOpt;
    fitOpt.Model.SetAllChecked(true, false);
    fitOpt.Model.Continuous[1].Checked = true;  // Beta
    TfrmFit frame(nullptr);
    frame.SetOptionModels(&fitOpt.Model, &graphOpt.Model);
    frame.FitSample(MakeSample());
    frame.SelectFirstDist();
    frame.SetGraphType(gtPDF);
    EXPECT_EQ(frame.State.Graph.ChartTitle, "Probability Density Function");

    const auto switchTo = [&frame](int language) {
        LangDef.SetLanguage(language);
        LoadSharedTexts();
        frame.ApplyLanguage(true);
    };
    switchTo(1);  // German
    EXPECT_NE(frame.SummaryViewer->toPlainText().indexOf("Anpassungsergebnisse"), -1);
    EXPECT_EQ(frame.State.Graph.ChartTitle, "Dichtefunktion");
    switchTo(0);
    EXPECT_NE(frame.SummaryViewer->toPlainText().indexOf("Fitting Results"), -1);
    EXPECT_EQ(frame.State.Graph.ChartTitle, "Probability Density Function");
}

namespace {

// Answers the data module's export dialog once it runs with the file and the 1-based filter.
void AnswerExportDialog(const std::string& chosen, int filter)
{
    QTimer::singleShot(0, [chosen, filter] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ASSERT_LE(filter, dialog->nameFilters().size());
        dialog->selectNameFilter(dialog->nameFilters().at(filter - 1));
        // A dialog run again keeps the name field's text while the field has the focus.
        if (QWidget* focused = dialog->focusWidget())
            focused->clearFocus();
        dialog->selectFile(QString::fromStdString(chosen));
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

QImage Rgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// The graph is saved as the window draws it, zoomed or not, and its numbers as CSV.
TEST(FitWindow, ExportedGraphLooksLikeTheWindow)
{
    TfFitOpt fitOpt;
    TfGraphOpt graphOpt;
    fitOpt.Model.SetAllChecked(true, false);
    for (TFamilyItem& item : fitOpt.Model.Continuous)
        item.Checked = item.Text == "Normal" || item.Text == "Gamma";
    TfrmFit frame(nullptr);
    frame.SetOptionModels(&fitOpt.Model, &graphOpt.Model);
    frame.FitSample(MakeSample());
    frame.listDist->selectAll();
    frame.SetGraphType(gtPDF);
    TTempFolder folder;

    const QImage shown = frame.RenderGraph(640, 420);
    AnswerExportDialog(folder.File("graph"), 2);
    frame.ExportGraph();
    EXPECT_EQ(Rgb(QImage(QString::fromStdString(folder.File("graph.bmp")))), Rgb(shown));

    frame.ZoomIn();
    frame.UpdateGraph();
    const QImage zoomed = frame.Chart->toPixmap(640, 420).toImage();
    ASSERT_NE(Rgb(zoomed), Rgb(shown));
    AnswerExportDialog(folder.File("zoomed.bmp"), 2);
    frame.ExportGraph();
    EXPECT_EQ(Rgb(QImage(QString::fromStdString(folder.File("zoomed.bmp")))), Rgb(zoomed));

    AnswerExportDialog(folder.File("numbers"), 5);
    frame.ExportGraph();
    EXPECT_FALSE(ReadFileBytes(folder.File("numbers.csv")).empty());
}

// The numbers written to a file that cannot be made (its name a link to itself) end in the error
// message, as every failure of the export does.
TEST(FitWindow, AGraphExportThatCannotBeWrittenEndsInTheMessage)
{
    TfFitOpt fitOpt;
    TfGraphOpt graphOpt;
    fitOpt.Model.SetAllChecked(true, false);
    for (TFamilyItem& item : fitOpt.Model.Continuous)
        item.Checked = item.Text == "Normal";
    TfrmFit frame(nullptr);
    frame.SetOptionModels(&fitOpt.Model, &graphOpt.Model);
    frame.FitSample(MakeSample());
    frame.listDist->selectAll();
    TTempFolder folder;
    std::filesystem::create_symlink("numbers.csv", folder.File("numbers.csv"));
    TRecordingShell shell;

    AnswerExportDialog(folder.File("numbers.csv"), 5);
    EXPECT_NO_THROW(frame.ExportGraph());
    ASSERT_EQ(shell.Messages.size(), 1u);
    EXPECT_EQ(shell.Messages[0].Text, SharedTexts.ErrSaveFile);
    EXPECT_EQ(shell.Messages[0].Type, mtError);
}

// The list commands that open windows, each modal window answered as a user would.
TEST(FitWindow, ListCommandsOpenTheViewerWindows)
{
    TMemorySettingsStore store;
    SetSettingsStore(&store);
    TfFitOpt fitOpt;
    TfGraphOpt graphOpt;
    TfDistGal gallery;
    TfDistProp properties;
    TfRand random;
    TfDistView viewer;
    fitOpt.Model.SetAllChecked(true, false);
    for (TFamilyItem& item : fitOpt.Model.Continuous)
        item.Checked = item.Text == "Normal" || item.Text == "Gen. Extreme Value";
    TfrmFit frame(nullptr);
    frame.SetOptionModels(&fitOpt.Model, &graphOpt.Model);
    frame.SetWindows({&gallery, &properties, &random, &viewer, &graphOpt});
    frame.resize(1000, 600);
    int modified = 0;
    frame.OnModified = [&modified] { ++modified; };
    frame.FitSample(MakeSample());

    // The list is as wide as its longest name.
    const QFontMetrics metrics(frame.listDist->font());
    EXPECT_GE(frame.SizePanel->sizes().value(0), metrics.horizontalAdvance("Gen. Extreme Value") + 2);
    EXPECT_EQ(frame.SizePanel->sizes().value(0), frame.State.Window.ListWidth);

    QWidget* opened = nullptr;
    const auto answer = [&opened](std::function<void(QDialog&)> reply) {
        opened = nullptr;
        QTimer::singleShot(0, [&opened, reply] {
            opened = QApplication::activeModalWidget();
            if (auto* dialog = qobject_cast<QDialog*>(opened))
                reply(*dialog);
        });
    };

    // Add: the gallery of continuous families; its choice is fitted and added, a cancel adds nothing.
    answer([&gallery](QDialog& dialog) {
        gallery.Choice = std::make_unique<TDist>(std::string_view("Gamma"));
        dialog.accept();
    });
    frame.AddDist->trigger();
    EXPECT_EQ(opened, &gallery);
    EXPECT_EQ(gallery.Kind, dtContinuous);
    ASSERT_EQ(frame.State.Dists.Size(), 3u);
    ASSERT_NE(frame.State.List.SingleSelected(), nullptr);
    EXPECT_EQ(frame.State.List.SingleSelected()->GetName(), "Gamma");
    EXPECT_TRUE(frame.State.List.SingleSelected()->Fitted());
    // The list's commands take the added distribution at once, without a click in the list.
    answer([](QDialog& dialog) { dialog.reject(); });
    frame.Rand->trigger();
    EXPECT_EQ(opened, &random);
    ASSERT_TRUE(random.Dist);
    EXPECT_EQ(random.Dist->GetName(), "Gamma");
    answer([](QDialog& dialog) { dialog.reject(); });
    frame.AddDist->trigger();
    EXPECT_EQ(opened, &gallery);
    EXPECT_EQ(frame.State.Dists.Size(), 3u);

    // Properties: a new title renames the item and the pages and marks the fit changed.
    frame.SelectFirstDist();
    modified = 0;
    answer([&properties](QDialog&) {
        properties.cbTitle->setChecked(true);
        properties.editTitle->setText("Mine");
        properties.btnOkClick();
    });
    frame.DistProp->trigger();
    EXPECT_EQ(opened, &properties);
    EXPECT_EQ(frame.listDist->item(0)->text(), "Mine");
    EXPECT_TRUE(frame.listDist->item(0)->isSelected());
    EXPECT_GT(modified, 0);
    EXPECT_NE(frame.SummaryViewer->toPlainText().indexOf("Mine"), -1);

    // Random numbers and the viewer take a copy of the current distribution with its parameters;
    // the viewer also takes the fit's titles.
    const TDist* current = frame.State.List.Items[0];
    answer([](QDialog& dialog) { dialog.reject(); });
    frame.Rand->trigger();
    EXPECT_EQ(opened, &random);
    ASSERT_TRUE(random.Dist);
    EXPECT_EQ(random.Dist->GetDistText(), current->GetDistText());

    TGraphStyle style = frame.State.GraphStyle();
    style.GraphTitle[gtCDF] = "Fitted CDF";
    frame.State.SetGraphStyle(style);
    answer([](QDialog& dialog) { dialog.reject(); });
    frame.Assist->trigger();
    EXPECT_EQ(opened, &viewer);
    ASSERT_TRUE(viewer.Dist);
    EXPECT_EQ(viewer.Dist->GetDistText(), current->GetDistText());
    EXPECT_EQ(viewer.Titles[0][gtCDF], "Fitted CDF");

    // A frame opens only the windows it was handed, though others exist.
    TfrmFit bare(nullptr);
    bare.SetOptionModels(&fitOpt.Model, &graphOpt.Model);
    bare.FitSample(MakeSample());
    bare.SelectFirstDist();
    for (QAction* command : {bare.AddDist, bare.DistProp, bare.Rand, bare.Assist, bare.miGraphOptions}) {
        bool shown = false;
        QTimer::singleShot(0, [&shown] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown = true;
                dialog->reject();
            }
        });
        command->trigger();
        QCoreApplication::processEvents();
        EXPECT_FALSE(shown) << command->text().toStdString();
    }
    SetSettingsStore(nullptr);
}

// Esc leaves both options dialogs as Cancel does: nothing chosen in them reaches the next fit.
TEST(FitWindow, EscapeInTheOptionsDialogsKeepsTheOptions)
{
    TMemorySettingsStore store;
    SetSettingsStore(&store);
    TfFitOpt fitOpt;
    TfGraphOpt graphOpt;
    const std::size_t families = fitOpt.Model.SelectedDistributionNames(1).size();
    QTimer::singleShot(0, [&fitOpt] {
        fitOpt.pagesMain->setCurrentWidget(fitOpt.sheetBounds);
        fitOpt.rbLBoundOpen->click();
        QTest::keyClick(&fitOpt, Qt::Key_Escape);
    });
    EXPECT_EQ(fitOpt.ShowDialog(), QDialog::Rejected);
    EXPECT_EQ(fitOpt.Model.LowerChoice, bcUnknown);
    EXPECT_TRUE(fitOpt.rbLBoundUnsure->isChecked());
    EXPECT_EQ(fitOpt.Model.SelectedDistributionNames(1).size(), families);

    TfrmFit frame(nullptr);
    frame.SetOptionModels(&fitOpt.Model, &graphOpt.Model);
    frame.SetWindows({.GraphOptions = &graphOpt});
    frame.FitSample(MakeSample());
    const std::string title = frame.State.GraphStyle().GraphTitle[frame.GetGraphType()];
    QTimer::singleShot(0, [&graphOpt] {
        graphOpt.editGraphTitle->setText("Changed my mind");
        graphOpt.btnTitle->setChecked(false);
        QTest::keyClick(&graphOpt, Qt::Key_Escape);
    });
    frame.miGraphOptions->trigger();
    EXPECT_EQ(frame.State.GraphStyle().GraphTitle[frame.GetGraphType()], title);
    TfrmFit next(nullptr);
    next.SetOptionModels(&fitOpt.Model, &graphOpt.Model);
    next.ApplyDefaultOptions();
    EXPECT_EQ(next.State.GraphStyle().GraphTitle[next.GetGraphType()], title);
    SetSettingsStore(nullptr);
}

// The options command edits the graph options the frame was handed, and the frame applies them
// once accepted; a frame handed no options reads none of the dialogs'.
TEST(FitWindow, AcceptedGraphOptionsReachTheFrameThroughItsModel)
{
    TMemorySettingsStore store;
    SetSettingsStore(&store);
    TfFitOpt fitOpt;
    TfGraphOpt graphOpt;
    fitOpt.Model.SetAllChecked(true, false);
    for (TFamilyItem& item : fitOpt.Model.Continuous)
        item.Checked = item.Text == "Normal";
    TfrmFit frame(nullptr);
    frame.SetOptionModels(&fitOpt.Model, &graphOpt.Model);
    frame.SetWindows({.GraphOptions = &graphOpt});
    frame.FitSample(MakeSample());
    ASSERT_EQ(frame.State.Dists.Size(), 1u);
    QTimer::singleShot(0, [&graphOpt] {
        graphOpt.editGraphTitle->setText("Mine");
        graphOpt.btnOk->click();
    });
    frame.miGraphOptions->trigger();
    const int type = frame.GetGraphType();
    EXPECT_EQ(graphOpt.Model.Style.GraphTitle[type], "Mine");
    EXPECT_EQ(frame.State.GraphStyle().GraphTitle[type], "Mine");
    EXPECT_EQ(frame.State.Graph.ChartTitle, "Mine");

    TfrmFit bare(nullptr);
    bare.FitSample(MakeSample());
    EXPECT_EQ(bare.State.Dists.Size(), 0u);
    SetSettingsStore(nullptr);
}

namespace {

void SendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint at)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void Drag(QWidget* widget, Qt::MouseButton button, QPoint from, QPoint to)
{
    SendMouse(widget, QEvent::MouseButtonPress, button, button, from);
    SendMouse(widget, QEvent::MouseMove, Qt::NoButton, button, (from + to) / 2);
    SendMouse(widget, QEvent::MouseMove, Qt::NoButton, button, to);
    SendMouse(widget, QEvent::MouseButtonRelease, button, Qt::NoButton, to);
}

}  // namespace

// On the graph the right button pans and a right click opens the menu; only the left zooms.
TEST(FitWindow, RightDragPansLeftDragZoomsRightClickOpensTheMenu)
{
    TfFitOpt fitOpt;
    TfGraphOpt graphOpt;
    fitOpt.Model.SetAllChecked(true, false);
    for (TFamilyItem& item : fitOpt.Model.Continuous)
        item.Checked = item.Text == "Normal";
    TfrmFit frame(nullptr);
    frame.SetOptionModels(&fitOpt.Model, &graphOpt.Model);
    frame.resize(900, 600);
    frame.FitSample(MakeSample());
    frame.listDist->selectAll();
    frame.SetGraphType(gtCDF);
    frame.show();
    QCoreApplication::processEvents();
    QCustomPlot* chart = frame.Chart;
    const QPoint centre = chart->axisRect()->rect().center();
    const QCPRange before = chart->xAxis->range();

    Drag(chart, Qt::RightButton, centre, centre + QPoint(80, 0));
    const QCPRange panned = chart->xAxis->range();
    EXPECT_NEAR(panned.size(), before.size(), 1e-9 * before.size());
    EXPECT_LT(panned.lower, before.lower);
    EXPECT_TRUE(frame.State.Graph.Zoomed);
    EXPECT_FALSE(frame.popupGraph->isVisible());

    Drag(chart, Qt::LeftButton, centre - QPoint(60, 40), centre + QPoint(60, 40));
    EXPECT_LT(chart->xAxis->range().size(), 0.9 * before.size());

    SendMouse(chart, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, centre);
    SendMouse(chart, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, centre);
    EXPECT_TRUE(frame.popupGraph->isVisible());
    frame.popupGraph->hide();
}

// Every caption of the graph options says something: a row whose drop-down names itself has
// none rather than a lone colon.
TEST(FitWindow, GraphOptionsCaptionsAreNeverALoneColon)
{
    TfGraphOpt graphOpt;
    for (const QLabel* label : graphOpt.findChildren<QLabel*>())
        EXPECT_NE(label->text().trimmed(), ":") << label->objectName().toStdString();
}
