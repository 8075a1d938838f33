/*
 * Keeps the HTML of one item's descriptive-statistics report, shows it in a browser created on
 * first use, and writes it to and reads it from the item's tag block. BuildReport and SetHtml
 * replace Html and refresh the view if it exists, and ShowReport builds the view from the current
 * Html. ReadTag hands other tags to Item, cleans the stored HTML and refuses a report nested past
 * the limits before showing it.
 */
#include "viewer/Frrestext.h"

#include <stdexcept>
#include <utility>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QVBoxLayout>

#include "distributions/Data.h"
#include "services/LangDef.h"
#include "services/ProjectFile.h"
#include "services/NumberTexts.h"
#include "services/ReportHtml.h"
#include "services/Tags.h"
#include "viewer/DescReport.h"
#include "viewer/ReportBrowser.h"

std::string TfrmResText::StyleSheet;

namespace {

// Far deeper than any report the program writes, far below what makes the HTML engine slow: its
// time grows with the square of the depth, and doubles with each table nested in another.
constexpr int MaxReportNesting = 200;
constexpr int MaxReportTableNesting = 6;

}  // namespace

TfrmResText::TfrmResText(QWidget* owner) : TItemFrame(owner)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
}

void TfrmResText::ShowReport()
{
    // Runs only once: later windows of the item reuse the existing view.
    if (Viewer)
        return;
    Viewer = new TReportBrowser(this);
    // White paper and black text whatever the system palette is.
    QPalette palette = Viewer->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    Viewer->setPalette(palette);
    Viewer->setFrameShape(QFrame::NoFrame);
    Viewer->document()->setDocumentMargin(10);
    layout()->addWidget(Viewer);
    Viewer->setHtml(QString::fromStdString(Html));
    popupHtml = new QMenu(this);
    Viewer->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Viewer, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Brings the item's window to the front first, so that menu commands act on this report.
        if (QMdiSubWindow* window = GetWindow(); window && window->mdiArea())
            window->mdiArea()->setActiveSubWindow(window);
        if (FillPopup)
            std::exchange(FillPopup, nullptr)(*popupHtml);
        popupHtml->popup(Viewer->viewport()->mapToGlobal(at));
    });
}

void TfrmResText::BuildReport(TData& sample)
{
    SetHtml(BuildDescReport(sample, LoadDescLabels(), StyleSheet, OutputPrecision));
}

void TfrmResText::SetHtml(std::string html)
{
    Html = std::move(html);
    if (Viewer)
        Viewer->setHtml(QString::fromStdString(Html));
}

void TfrmResText::WriteTags(TTags& tags) const
{
    tags.AddString(TagResTextHtml, Html, true);
}

void TfrmResText::ReadTags(std::string_view buffer, int& position)
{
    // Each tag in the block goes to ReadTag with its id.
    ReadTagBlock(buffer, position, [this, buffer](std::int32_t id, int& at) { ReadTag(id, buffer, at); });
}

void TfrmResText::ReadTag(std::int32_t id, std::string_view buffer, int& position)
{
    if (id != TagResTextHtml) {
        if (Item)
            Item->ReadTag(id, buffer, position);
        return;
    }
    std::string text = ReadTagText(buffer, position);
    UncommentHtmlBlock(text, "noexp");
    StripHtmlComments(text);
    // A report nested too deeply throws before SetHtml, so Html and the view keep their previous
    // content.
    if (!HtmlNestingWithin(text, MaxReportNesting, MaxReportTableNesting))
        throw std::length_error("report text nested too deeply");
    SetHtml(std::move(text));
}

QMdiSubWindow* TfrmResText::CreateWindow()
{
    // The view is built first, so the new window opens with the report in it.
    ShowReport();
    return new TfResText(this);
}
