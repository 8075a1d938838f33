/*
 * Holds application-wide resources: the shared translated texts, the command icons, the
 * file-dialog filter strings and the export dialogs. The constructor first sets the settings keys
 * and filters, then draws the icons. Chart exports give the chosen format to ExportChartImage, or
 * to the caller's data writer for CSV. HTML exports are written as UTF-8 with a content-type line
 * added at the front.
 */
#include "forms/Fmdatamodule.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QStandardPaths>
#include <QStyle>
#include <QPainter>
#include <QPixmap>

#include "forms/DialogFolder.h"
#include "services/FileUtils.h"
#include "services/LangDef.h"
#include "services/ReportHtml.h"
#include "services/Shell.h"

// Filled by InitSettingsPaths, which the constructor runs; they stay empty until then.
std::string HelpFileName;
std::string ChartExportFilter;
std::string HtmlExportFilter;
std::string CsvExportFilter;

TSharedTexts SharedTexts;

TfDataModule* fDataModule = nullptr;

namespace {

constexpr int IconSize = 16;

// Reports are written as UTF-8 whatever the language, so the line names that encoding.
constexpr char HtmlContentTypeLine[] = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" />\n";

std::string Common(std::string_view key)
{
    return LangText("Common", key);
}

// Compares through QString so that case folding also covers non-ASCII text.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return QString::fromUtf8(a.data(), static_cast<int>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<int>(b.size())), Qt::CaseInsensitive) == 0;
}

// The build puts the help beside the program, as an installation does.
std::string LocateHelpFolder()
{
    // Without an application object, the program's path is unknown, and the help folder stays
    // empty.
    if (QCoreApplication::instance() == nullptr)
        return {};
    return HelpFolderBeside(QCoreApplication::applicationFilePath().toStdString());
}

// One plain glyph: a coloured rounded square with a short white mark.
QIcon Glyph(const QColor& color, const QString& mark)
{
    QPixmap pixmap(IconSize, IconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(color.darker(140));
    painter.setBrush(color);
    // Offset by half a pixel so the one-pixel outline falls on whole pixels.
    painter.drawRoundedRect(QRectF(0.5, 0.5, IconSize - 1, IconSize - 1), 3, 3);
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, IconSize, IconSize), Qt::AlignCenter, mark);
    return QIcon(pixmap);
}

// The desktop's icon for a command that has a standard one: from the icon theme by its
// freedesktop name, else Qt's own; null where none fits (the program's marks stand in).
QIcon StandardImage(TImageIndex index)
{
    struct TStandard {
        TImageIndex Index;
        const char* ThemeName;
        QStyle::StandardPixmap Fallback;
    };
    // SP_CustomBase is used only as a marker meaning "no fallback", never as an icon.
    static constexpr QStyle::StandardPixmap None = QStyle::SP_CustomBase;
    static const TStandard Standards[] = {
        {imgNew, "document-new", QStyle::SP_FileIcon},
        {imgOpen, "document-open", QStyle::SP_DialogOpenButton},
        {imgSave, "document-save", QStyle::SP_DialogSaveButton},
        {imgPrint, "document-print", None},
        {imgCut, "edit-cut", None},
        {imgCopy, "edit-copy", None},
        {imgPaste, "edit-paste", None},
        {imgDelete, "edit-delete", QStyle::SP_TrashIcon},
        {imgTable, "x-office-spreadsheet", None},
        {imgFit, "x-office-presentation", None},
        {imgResText, "accessories-calculator", None},
        {imgHelp, "help-contents", QStyle::SP_DialogHelpButton},
    };
    // For the matching index, the theme icon is used if there is one, then Qt's fallback; an index
    // with no entry, or with neither icon, gives a null icon.
    for (const TStandard& standard : Standards) {
        if (standard.Index != index)
            continue;
        if (QIcon::hasThemeIcon(QString::fromLatin1(standard.ThemeName)))
            return QIcon::fromTheme(QString::fromLatin1(standard.ThemeName));
        if (standard.Fallback != None && QApplication::style())
            return QApplication::style()->standardIcon(standard.Fallback);
    }
    return {};
}

QList<QIcon> DrawImages()
{
    // Without a desktop that names an icon theme, the freedesktop names come from the
    // theme that the build installs.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor")) {
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& folder :
             QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                       QStandardPaths::LocateDirectory))
            if (!paths.contains(folder))
                paths << folder;
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    }
    struct TGlyph {
        TImageIndex Index;
        QColor Color;
        const char* Mark;
    };
    static const TGlyph Glyphs[] = {
        {imgNew, QColor(70, 130, 180), "+"},     {imgOpen, QColor(205, 150, 40), "O"},
        {imgSave, QColor(60, 110, 170), "S"},    {imgPrint, QColor(100, 100, 110), "P"},
        {imgCut, QColor(170, 70, 70), "X"},      {imgCopy, QColor(90, 140, 90), "C"},
        {imgPaste, QColor(140, 110, 70), "V"},   {imgDelete, QColor(190, 50, 50), "-"},
        {imgTable, QColor(60, 140, 120), "T"},   {imgFit, QColor(120, 80, 160), "F"},
        {imgResText, QColor(80, 100, 150), "R"}, {imgGraph, QColor(40, 120, 200), "G"},
        {imgOptions, QColor(110, 110, 90), "*"}, {imgHelp, QColor(50, 120, 190), "?"},
    };
    // Indexed by TImageIndex; a slot that no entry below fills stays a null icon.
    QList<QIcon> images(ImageCount);
    for (const auto& glyph : Glyphs)
        images[glyph.Index] = StandardImage(glyph.Index);
    // A second pass: only slots that are still null get a painted glyph, so standard icons win
    // wherever they exist.
    for (const auto& glyph : Glyphs)
        if (images[glyph.Index].isNull())
            images[glyph.Index] = Glyph(glyph.Color, QString::fromLatin1(glyph.Mark));
    return images;
}

}  // namespace

void LoadSharedTexts()
{
    // The graph texts are loaded first, and then the common texts from the current language.
    LoadGraphTexts();

    auto& t = SharedTexts;
    t.ErrSampleSize = Common("ERR_SAMPLE_SIZE");
    t.ErrDataDomain = Common("ERR_DATA_DOMAIN");
    t.ErrDensitySum = Common("ERR_DENSITY_SUM");
    t.ErrDensityNeg = Common("ERR_DENSITY_NEG");
    t.ErrRowRanges = Common("ERR_ROW_RANGES");
    t.ErrConstData = Common("ERR_CONST_DATA");
    t.ErrCountNeg = Common("ERR_COUNT_NEG");
    t.Density = Common("DENSITY");
    t.Count = Common("COUNT");
    t.ErrSaveFile = Common("ERR_SAVE_FILE");
    t.ErrHelpFile = Common("ERR_HELP_FILE");
    t.InvalidParams = Common("INVALID_PARAMS");
    t.HelpXDist = Common("HELP_X_DIST");
    t.OpensXWin = Common("OPENS_X_WIN");
    t.DisplaysXGraph = Common("DISPLAYS_X_GRAPH");
    // A language file without the addresses keeps the ones already loaded.
    t.UrlHome = LangDef.GetText("Web", "URL_HOME", t.UrlHome);
    t.UrlSupport = LangDef.GetText("Web", "URL_SUPPORT", t.UrlSupport);
}

std::string HtmlExportName(std::string_view chosen)
{
    // Adds ".html" unless the extension is already html or htm, in any case. For example, "report"
    // becomes "report.html", "a.HTM" stays the same, and "a.txt" becomes "a.txt.html".
    const std::string ext = ExtractFileExtNoDot(chosen);
    std::string name(chosen);
    if (!EqualsIgnoringCase(ext, "html") && !EqualsIgnoringCase(ext, "htm"))
        name += ".html";
    return name;
}

bool WriteHtmlReport(const std::string& chosen, const std::string& html)
{
    // The content-type line goes before the report's own text, and the name gets its extension
    // from HtmlExportName.
    return WriteTextFile(HtmlContentTypeLine + html, HtmlExportName(chosen));
}

QStringList DialogNameFilters(std::string_view filter)
{
    // Reads the filter as pairs separated by '|': a description, then a list of masks separated by
    // ';'. An odd last part with no masks is dropped.
    QStringList parts = QString::fromUtf8(filter.data(), static_cast<int>(filter.size())).split(u'|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // The description is cut at " (" and its mask list is rebuilt from the masks part. For
        // example, "Pictures (*.a)|*.a; *.b" becomes "Pictures (*.a *.b)".
        const QString description = parts[i].section(QStringLiteral(" ("), 0, 0);
        QStringList masks;
        for (const QString& mask : parts[i + 1].split(u';', Qt::SkipEmptyParts))
            masks << mask.trimmed();
        filters << description + QStringLiteral(" (") + masks.join(u' ') + u')';
    }
    return filters;
}

TfDataModule::TfDataModule(QObject* owner)
    : QObject(owner)
{
    // Runs first so that the settings keys and export filters exist before any export dialog is
    // used.
    InitSettingsPaths();
    Images = DrawImages();
    MenuImages = Images;
    // Each disabled icon is drawn once at IconSize and kept as its own plain icon, index for index
    // with Images.
    for (const QIcon& icon : Images)
        MenuImagesDis << QIcon(icon.pixmap(IconSize, IconSize, QIcon::Disabled));
}

void TfDataModule::InitSettingsPaths()
{
    SetSettingsKeys(ProgramSettingsKey);
    HelpFileName = LocateHelpFolder();
    ChartExportFilter = MakeFilterEntry("JPEG", "*.jpeg; *.jpg") + "|" + MakeFilterEntry("BMP", "*.bmp") + "|" +
                        MakeFilterEntry("WMF", "*.wmf") + "|" + MakeFilterEntry("EMF", "*.emf");
    HtmlExportFilter = MakeFilterEntry("HTML", "*.html; *.htm");
    CsvExportFilter = MakeFilterEntry("CSV", "*.csv");
}

bool TfDataModule::RunExportDialog(const std::string& filter, const std::string& offeredName, std::string& fileName,
                                   int& filterIndex)
{
    // A dialog of its own for every export, so that nothing of the last export is offered again.
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setSizeGripEnabled(true);
    const QStringList filters = DialogNameFilters(filter);
    dialog.setNameFilters(filters);
    dialog.setDirectory(LastDialogFolder());
    if (!offeredName.empty())
        dialog.selectFile(QString::fromStdString(offeredName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().constFirst().toStdString();
    RememberDialogFolder(dialog.selectedFiles().constFirst());
    // Returns a 1-based position in the filter list; a filter that cannot be found gives −1 + 1 =
    // 0.
    filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

bool TfDataModule::ExportChart(const TChart& chart, const TChartView& view, QSize size,
                               const TGraphDataWriter& writeData, const std::string& offeredName)
{
    // The chart filter has four image formats, so CSV, when it is offered, comes fifth.
    constexpr int CsvFilterIndex = 5;
    std::string fileName;
    int filterIndex = 0;
    if (!RunExportDialog(writeData ? ChartExportFilter + "|" + CsvExportFilter : ChartExportFilter, offeredName,
                         fileName, filterIndex))
        return true;
    if (writeData && filterIndex == CsvFilterIndex) {
        if (!EqualsIgnoringCase(ExtractFileExtNoDot(fileName), "csv"))
            fileName += ".csv";
        return writeData(fileName);
    }
    // Positions 1 to 4 become format indices 0 to 3 for ExportChartImage; any other position
    // fails.
    if (filterIndex < 1 || filterIndex > 4)
        return false;
    return ExportChartImage(chart, view, size, filterIndex - 1, fileName);
}

bool TfDataModule::ExportHtml(const std::string& html, const std::string& offeredName)
{
    std::string fileName;
    int filterIndex = 0;
    if (!RunExportDialog(HtmlExportFilter, offeredName, fileName, filterIndex))
        return true;
    return WriteHtmlReport(fileName, html);
}
