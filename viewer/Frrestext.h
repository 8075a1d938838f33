// The result-text frame of one descriptive-statistics item and its child window. Until the
// report view is built the frame shows nothing and keeps its saved content unchanged.
#pragma once

#include "app/AppFrame.h"
#include "app/KeptTags.h"

class QTextBrowser;
class TData;

class TfrmResText final : public TItemFrame {
    Q_OBJECT
public:
    explicit TfrmResText(QWidget* owner);

    void WriteTags(TTags& tags) const override;
    void ReadTags(std::string_view buffer, int& position) override;

    // Stub: no report yet.
    void BuildReport(const TData& sample) { (void)sample; }

    QTextBrowser* Viewer;

protected:
    QMdiSubWindow* CreateWindow() override;

private:
    TKeptTags Kept;
};

class TfResText final : public TItemWindow {
    Q_OBJECT
public:
    explicit TfResText(TfrmResText* frame) : TItemWindow(frame) {}
};
