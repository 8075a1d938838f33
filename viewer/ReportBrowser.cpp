/*
 * Shows report HTML without following links or loading resources. The constructor turns off link
 * opening, and loadResource answers each request with an empty value of the asked kind.
 */
#include "viewer/ReportBrowser.h"

#include <QImage>
#include <QTextDocument>

TReportBrowser::TReportBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QVariant TReportBrowser::loadResource(int type, const QUrl&)
{
    if (type == QTextDocument::ImageResource) {
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        return blank;
    }
    if (type == QTextDocument::StyleSheetResource)
        return QString();
    return QByteArray();
}
