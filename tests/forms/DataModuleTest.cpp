/*
 * Tests the data module: its settings key paths and export filter strings, its two image lists,
 * HTML report naming and writing, chart and HTML export through the file dialog,
 * language-dependent shared texts, FormatLangText, and the About window in two languages. Export
 * runs a modal QFileDialog, so AnswerExportDialog schedules a zero-delay timer that answers the
 * dialog once it is active. LangDef is shared by the whole test process, so tests that switch to
 * German set English back at the end.
 */
#include "forms/DialogFolder.h"
#include "forms/Fmdatamodule.h"

#include <filesystem>

#include <QApplication>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include "fitting/Chart.h"
#include "forms/Fmabout.h"
#include "tests/forms/DataModuleTestSupport.h"
#include "tests/services/ServicesTestSupport.h"

namespace {

// Registering at namespace scope makes gtest create the application and load the languages before
// the first test; gtest takes ownership of the environment.
const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtLanguageEnvironment);

TEST(DataModule, SettingsPathsAndFilters)
{
    TfDataModule module;
    EXPECT_EQ(KeyCommon, "\\Software\\Halcyra\\Quorvane\\Common");
    EXPECT_EQ(KeyGraphOptions, "\\Software\\Halcyra\\Quorvane\\Common\\GraphOptions");
    EXPECT_EQ(KeyDistView, "\\Software\\Halcyra\\Quorvane\\Common\\Interface\\fDistView");
    EXPECT_EQ(KeyMainWindow, "\\Software\\Halcyra\\Quorvane\\Common\\Interface\\fMain");
    // Each filter string alternates a description and its patterns, separated by '|'.
    EXPECT_EQ(ChartExportFilter,
              "JPEG (*.jpeg; *.jpg)|*.jpeg; *.jpg|BMP (*.bmp)|*.bmp|WMF (*.wmf)|*.wmf|EMF (*.emf)|*.emf");
    EXPECT_EQ(HtmlExportFilter, "HTML (*.html; *.htm)|*.html; *.htm");
    EXPECT_EQ(CsvExportFilter, "CSV (*.csv)|*.csv");
    // The dialog's filter index minus one must stay the chart export's format code.
    EXPECT_EQ(DialogNameFilters(ChartExportFilter),
              (QStringList{"JPEG (*.jpeg *.jpg)", "BMP (*.bmp)", "WMF (*.wmf)", "EMF (*.emf)"}));
}

TEST(DataModule, ImageListsHaveEveryImage)
{
    TfDataModule module;
    // Both lists must hold ImageCount entries before indexing, or the loop would read past the
    // end.
    ASSERT_EQ(module.Images.size(), ImageCount);
    ASSERT_EQ(module.MenuImagesDis.size(), ImageCount);
    for (int i = 0; i < ImageCount; ++i) {
        EXPECT_FALSE(module.Images[i].isNull()) << i;
        EXPECT_FALSE(module.MenuImagesDis[i].isNull()) << i;
    }
}

// Commands with a standard icon show the desktop's (the icon theme that build.sh installs);
// the program's own marks remain where none fits.
TEST(DataModule, StandardCommandsShowTheDesktopsIcons)
{
    TfDataModule module;
    const std::pair<TImageIndex, const char*> standard[] = {
        {imgNew, "document-new"}, {imgOpen, "document-open"}, {imgSave, "document-save"},
        {imgCut, "edit-cut"},     {imgCopy, "edit-copy"},     {imgPaste, "edit-paste"},
        {imgTable, "x-office-spreadsheet"}, {imgFit, "x-office-presentation"},
        {imgResText, "accessories-calculator"}};
    // A theme icon reports its theme name; each image listed here must carry the expected one.
    for (const auto& [index, name] : standard)
        EXPECT_EQ(module.Images[index].name().toStdString(), name);
    // The program's own images have no theme name.
    for (TImageIndex index : {imgGraph, imgOptions})
        EXPECT_TRUE(module.Images[index].name().isEmpty()) << index;
}

// A name already ending in .html or .htm, in any case, is kept; otherwise .html is appended. Only
// the last path component counts, so "v1.html/report" still gets .html.
TEST(DataModule, HtmlReportNameAndCharsetLine)
{
    const std::pair<const char*, const char*> names[] = {
        {"report", "report.html"}, {"report.HTM", "report.HTM"}, {"report.Html", "report.Html"},
        {"report.txt", "report.txt.html"}, {"v1.html/report", "v1.html/report.html"}};
    for (const auto& [chosen, written] : names)
        EXPECT_EQ(HtmlExportName(chosen), written) << chosen;

    // German and English files write the same encoding, and the line says which.
    LangDef.SetLanguage(TQtLanguageEnvironment::German);
    TTempFolder folder;
    // The writer appends .html, puts the charset meta line first, and turns each "\n" into "\r\n".
    ASSERT_TRUE(WriteHtmlReport(folder.File("report"), "<p>Größe</p>\n"));
    EXPECT_EQ(ReadFileBytes(folder.File("report.html")),
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" />\r\n<p>Größe</p>\r\n");
    // Writing into a folder that does not exist returns false instead of creating the folder.
    EXPECT_FALSE(WriteHtmlReport(folder.File("missing/report"), "x"));
    LangDef.SetLanguage(TQtLanguageEnvironment::English);
}

// Answers the export dialog once it runs: chosen empty cancels it.
// Chooses the file (none: cancels) and, when filter is above 0, the filter of that 1-based index.
void AnswerExportDialog(const std::string& chosen, int filter = 0)
{
    // chosen and filter are captured by value, because this function returns before the timer
    // fires.
    QTimer::singleShot(0, [chosen, filter] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (chosen.empty()) {
            dialog->reject();
            return;
        }
        // The filter number is 1-based. The chosen filter decides the extension added, so 2 (BMP)
        // makes "graph" become graph.bmp.
        if (filter > 0)
            dialog->selectNameFilter(dialog->nameFilters().at(filter - 1));
        // A dialog run again keeps the name field's text while the field has the focus.
        if (QWidget* focused = dialog->focusWidget())
            focused->clearFocus();
        dialog->selectFile(QString::fromStdString(chosen));
        // Accepting after selectFile makes the dialog take the selected name as if the user had
        // confirmed it.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

TEST(DataModule, ChartExportThroughTheDialog)
{
    TfDataModule module;
    TTempFolder folder;
    TChart chart;
    AnswerExportDialog(folder.File("graph"), 2);
    // The requested size {200, 150} must be the bitmap's pixel size.
    EXPECT_TRUE(module.ExportChart(chart, DefaultChartView(chart), {200, 150}));
    QImageReader bitmap(QString::fromStdString(folder.File("graph.bmp")));
    EXPECT_EQ(bitmap.format(), "bmp");
    EXPECT_EQ(bitmap.size(), QSize(200, 150));

    AnswerExportDialog("");
    // A cancelled dialog still returns true; cancelling is not a failure.
    EXPECT_TRUE(module.ExportChart(chart, DefaultChartView(chart)));
}

// The export dialog starts in the folder of the last file chosen in any file dialog, and a file
// chosen in it becomes the next start.
TEST(DataModule, ExportStartsInTheFolderLastUsed)
{
    TfDataModule module;
    TTempFolder first, second;
    TChart chart;
    // RememberDialogFolder keeps the folder of the given path; the file itself need not exist.
    RememberDialogFolder(QString::fromStdString(first.File("project.qvp")));
    QString shown;
    QTimer::singleShot(0, [&shown] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = dialog->directory().absolutePath();
        dialog->reject();
    });
    EXPECT_TRUE(module.ExportChart(chart, DefaultChartView(chart)));
    // first.File("") yields the folder path itself, normalised here for comparison.
    EXPECT_EQ(shown, QDir(QString::fromStdString(first.File(""))).absolutePath());
    AnswerExportDialog(second.File("graph"), 2);
    EXPECT_TRUE(module.ExportChart(chart, DefaultChartView(chart), {20, 15}));
    // Saving into the second folder makes it the folder that LastDialogFolder returns.
    EXPECT_EQ(LastDialogFolder(), QDir(QString::fromStdString(second.File(""))).absolutePath());
}

// With a graph-data writer the dialog has CSV as its fifth entry, and the writer gets the name.
TEST(DataModule, ChartExportOffersGraphDataToAWriter)
{
    TfDataModule module;
    TTempFolder folder;
    TChart chart;
    std::string written;
    // The writer records the name it got and fails only for fail.csv, which shows that ExportChart
    // returns the writer's answer.
    const auto writer = [&written](const std::string& name) {
        written = std::filesystem::path(name).filename().string();
        return written != "fail.csv";
    };
    struct TCase {
        const char* Chosen;
        const char* Written;
        bool Answer;
    };
    const TCase cases[] = {
        {"numbers", "numbers.csv", true},
        {"n.CSV", "n.CSV", true},
        {"n.txt", "n.txt.csv", true},
        {"fail", "fail.csv", false},
    };
    // Filter 5 is CSV: a .csv name in any case is kept, any other name gets .csv appended, as
    // "n.txt" becomes "n.txt.csv".
    for (const TCase& c : cases) {
        AnswerExportDialog(folder.File(c.Chosen), 5);
        EXPECT_EQ(module.ExportChart(chart, DefaultChartView(chart), {100, 80}, writer), c.Answer) << c.Chosen;
        EXPECT_EQ(written, c.Written);
    }
    // The image entries keep their formats.
    AnswerExportDialog(folder.File("picture"), 1);
    // With a writer present, filter 1 still writes a JPEG, named with .jpg.
    EXPECT_TRUE(module.ExportChart(chart, DefaultChartView(chart), {100, 80}, writer));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.File("picture.jpg")));
}

TEST(DataModule, HtmlExportThroughTheDialog)
{
    TfDataModule module;
    TTempFolder folder;
    // With no filter chosen, HTML export adds .html to the name.
    AnswerExportDialog(folder.File("summary"));
    EXPECT_TRUE(module.ExportHtml("<p>1</p>"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.File("summary.html")));

    AnswerExportDialog("");
    EXPECT_TRUE(module.ExportHtml("<p>2</p>"));
    // The cancelled export wrote nothing, so only summary.html is in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path), {}), 1);
}

TEST(DataModule, SharedTextsFollowTheLanguage)
{
    LangDef.SetLanguage(TQtLanguageEnvironment::English);
    // LoadSharedTexts fills the global tables from the current language, so it must run again
    // after each language switch.
    LoadSharedTexts();
    EXPECT_EQ(GraphTypeNames[gtPDF], "Probability Density Function");
    EXPECT_EQ(GraphTitles[gtQQ], "Q-Q Plot");
    EXPECT_EQ(AxisTitlesX[gtCDF], "x");
    EXPECT_EQ(AxisTitlesX[gtPP], "P (Empirical)");
    EXPECT_EQ(AxisTitlesY[gtHaz], "h(x)");
    EXPECT_EQ(AxisTitlesY[gtPP], "P (Model)");
    EXPECT_EQ(AxisTitlesY[gtQQ], "Quantile (Model)");
    EXPECT_EQ(AxisTitlesY[gtDif], "Probability Difference");
    EXPECT_EQ(SharedTexts.UrlSupport, "/html/support.html");

    LangDef.SetLanguage(TQtLanguageEnvironment::German);
    LoadSharedTexts();
    EXPECT_EQ(GraphTypeNames[gtPDF], "Dichtefunktion");
    EXPECT_EQ(AxisTitlesX[gtPP], "P (empirisch)");
    EXPECT_EQ(AxisTitlesY[gtDif], "Wahrscheinlichkeitsdifferenz");
    EXPECT_EQ(SharedTexts.Density, "DICHTE");
    LangDef.SetLanguage(TQtLanguageEnvironment::English);
}

// FormatLangText fills %d, with width or zero padding, from the values in order, puts the given
// name for %s, and writes %% as %. Unknown specifiers, a %d with no value left and a lone % stay
// as written. For example, "%d %d" with {1} gives "1 %d", and "%5d" pads 42 to "   42".
TEST(FormatLangText, FillsOnlyWhatItKnows)
{
    struct TCase {
        const char* Format;
        std::initializer_list<int> Values;
        const char* Expected;
    };
    const TCase cases[] = {
        {"Version %d.%d  (Released: %d-%02d-%02d)", {5, 6, 2026, 1, 3}, "Version 5.6  (Released: 2026-01-03)"},
        {"About %s", {}, "About Q"},
        {"100%% %d", {7}, "100% 7"},
        {"%d %d", {1}, "1 %d"},
        {"%x %5d|%-d", {42}, "%x    42|%-d"},
        {"%", {}, "%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatLangText(c.Format, "Q", c.Values), c.Expected) << c.Format;
}

// Every label shows its whole text at the window's fixed size.
void ExpectNoLabelCutOff(TfAbout& about)
{
    about.show();
    // The window must be exposed so the layout gives every label its real size.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    for (QLabel* label : about.findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        SCOPED_TRACE(label->text().toStdString());
        // Word-wrapped labels need the height their width requires; other labels need their full
        // size hint in both directions.
        if (label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        } else {
            EXPECT_GE(label->width(), label->sizeHint().width());
            EXPECT_GE(label->height(), label->sizeHint().height());
        }
        // The label must also lie wholly inside the window.
        EXPECT_TRUE(about.rect().contains(QRect(label->mapTo(&about, QPoint(0, 0)), label->size())));
    }
    about.hide();
}

TEST(About, EnglishTexts)
{
    LangDef.SetLanguage(TQtLanguageEnvironment::English);
    TfAbout about;
    EXPECT_EQ(about.windowTitle(), "About Quorvane Standard");
    EXPECT_EQ(about.lVersion->text(), "Version 5.6  (Released: 2026-12-13)");
    // The rights text must equal the translation, with "?" as the fallback when none exists.
    EXPECT_EQ(about.lRights->text().toStdString(), LangDef.GetText("fAbout", "RIGHTS", "?"));
    EXPECT_GE(about.width(), 452);
    EXPECT_GE(about.height(), 365);
    ExpectNoLabelCutOff(about);
}

TEST(About, GermanFitsAfterTheSwitch)
{
    LangDef.SetLanguage(TQtLanguageEnvironment::English);
    TfAbout about;
    LangDef.SetLanguage(TQtLanguageEnvironment::German);
    // ApplyLanguage re-texts an existing window, which must still fit its German labels.
    about.ApplyLanguage();
    EXPECT_EQ(about.windowTitle(), "Über Quorvane Standard");
    EXPECT_EQ(about.lVersion->text(), "Version 5.6  (veröffentlicht: 2026-12-13)");
    ExpectNoLabelCutOff(about);
    LangDef.SetLanguage(TQtLanguageEnvironment::English);
}

}  // namespace
