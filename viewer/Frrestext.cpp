#include "viewer/Frrestext.h"

#include <QTextBrowser>
#include <QVBoxLayout>

TfrmResText::TfrmResText(QWidget* owner) : TItemFrame(owner), Viewer(new QTextBrowser(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Viewer);
}

void TfrmResText::WriteTags(TTags& tags) const
{
    Kept.Write(tags);
}

void TfrmResText::ReadTags(std::string_view buffer, int& position)
{
    Kept.Read(*Item, buffer, position);
}

QMdiSubWindow* TfrmResText::CreateWindow()
{
    return new TfResText(this);
}
