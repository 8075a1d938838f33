// What several windows share: settings key paths, the help location, export filters and the
// export dialog, the image lists, and the language texts that the main window fills.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include <QIcon>
#include <QList>
#include <QObject>
#include <QSize>
#include <QStringList>

#include "fitting/Dist.h"
#include "fitting/GraphTexts.h"
#include "forms/ChartExport.h"
#include "forms/ImageIndex.h"
#include "services/SettingsKeys.h"


// The help folder that the help topics are joined to: the one beside the program
// (HelpFolderBeside).
extern std::string HelpFileName;

// File-type filters of the save dialogs, as entries "description|mask" joined with '|'. The
// chart filter's entries are in the order of the chart export's format codes.
extern std::string ChartExportFilter;
extern std::string HtmlExportFilter;
extern std::string CsvExportFilter;

// Texts of the current language shared by several windows.
struct TSharedTexts {
    // Sample checks of the input-data dialog.
    std::string ErrSampleSize, ErrDataDomain, ErrDensitySum, ErrDensityNeg, ErrRowRanges, ErrConstData,
        ErrCountNeg;
    // Names of the weight column.
    std::string Density, Count;
    std::string ErrSaveFile, ErrHelpFile, InvalidParams;
    // Hint formats, each with one %s.
    std::string HelpXDist, OpensXWin, DisplaysXGraph;
    // Filled by the distribution viewer's own language routine.
    std::string ClosesXWin;
    std::string UrlHome, UrlSupport;
};
extern TSharedTexts SharedTexts;

// Refills the graph texts and the shared texts (all but ClosesXWin) from the current language;
// the main window's language routine runs it before any other window re-translates.
void LoadSharedTexts();

// The HTML report file name for a name chosen in the save dialog: ".html" is appended unless
// the name ends in ".html" or ".htm" (any letter case).
std::string HtmlExportName(std::string_view chosen);
// Writes the report under HtmlExportName(chosen), preceded by the content-type line that names
// the encoding written (UTF-8), with CR LF line ends, replacing an old file only when complete.
bool WriteHtmlReport(const std::string& chosen, const std::string& html);
// The save dialog's name filters for a filter text of "description|mask" pairs; a mask such as
// "*.jpeg; *.jpg" becomes "(*.jpeg *.jpg)".
QStringList DialogNameFilters(std::string_view filter);

class TfDataModule : public QObject {
    Q_OBJECT
public:
    explicit TfDataModule(QObject* owner = nullptr);

    void InitSettingsPaths();
    // Writes a graph's numbers to the named file; false when it could not.
    using TGraphDataWriter = std::function<bool(const std::string& fileName)>;
    // Asks for a file and exports the chart, drawn with the view of the window that shows it at
    // that window's size, in the chosen filter's format. With a graph-data writer the dialog
    // also offers CSV, whose file name gets ".csv" unless its extension is CSV in any case.
    // The dialog offers offeredName (the exported item's name), else no name.
    // True when written or cancelled.
    bool ExportChart(const TChart& chart, const TChartView& view, QSize size = ChartExportSize,
                     const TGraphDataWriter& writeData = {}, const std::string& offeredName = {});
    // Asks for a file, offering offeredName as ExportChart does, and writes the report; true
    // when written or cancelled.
    bool ExportHtml(const std::string& html, const std::string& offeredName = {});

    QList<QIcon> Images;
    QList<QIcon> MenuImages;
    QList<QIcon> MenuImagesDis;

private:
    // Runs the export dialog with the filter and the offered name; false when cancelled, else
    // the chosen name and the filter's 1-based index.
    bool RunExportDialog(const std::string& filter, const std::string& offeredName, std::string& fileName,
                         int& filterIndex);
};

extern TfDataModule* fDataModule;
