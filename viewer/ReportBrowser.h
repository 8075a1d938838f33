// A text browser for report HTML that was read from a file: it shows the text alone and loads no
// image, style sheet or page from anywhere else.
#pragma once

#include <QTextBrowser>

class TReportBrowser final : public QTextBrowser {
    Q_OBJECT
public:
    explicit TReportBrowser(QWidget* parent);

    // An empty resource of the asked kind. It must not be null: the document and the image
    // handler read a file of that name themselves when the browser answers nothing.
    QVariant loadResource(int type, const QUrl& name) override;
};
