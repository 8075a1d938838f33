#include "viewer/Frrestext.h"

#include <QTextBrowser>
#include <QVBoxLayout>

#include "distributions/Data.h"
#include "services/LangDef.h"
#include "services/ProjectFile.h"
#include "services/ReportHtml.h"
#include "services/Tags.h"
#include "viewer/DescReport.h"

std::string TfrmResText::StyleSheet;

TfrmResText::TfrmResText(QWidget* owner) : TItemFrame(owner), Viewer(new QTextBrowser(this))
{
    QPalette palette = Viewer->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    Viewer->setPalette(palette);
    Viewer->setFrameShape(QFrame::NoFrame);
    Viewer->document()->setDocumentMargin(10);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(Viewer);
}

void TfrmResText::BuildReport(TData& sample)
{
    SetHtml(BuildDescReport(sample, LoadDescLabels(), StyleSheet, OutputPrecision));
}

void TfrmResText::SetHtml(std::string html)
{
    Html = std::move(html);
    Viewer->setHtml(QString::fromStdString(Html));
}

void TfrmResText::WriteTags(TTags& tags) const
{
    tags.AddString(TagResTextHtml, Html, true);
}

void TfrmResText::ReadTags(std::string_view buffer, int& position)
{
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
    SetHtml(std::move(text));
}

QMdiSubWindow* TfrmResText::CreateWindow()
{
    return new TfResText(this);
}
