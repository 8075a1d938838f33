// The fit results frame of one fit item and its child window. Until the results window is
// built the frame shows nothing and keeps its saved content unchanged.
#pragma once

#include <functional>

#include "app/AppFrame.h"
#include "app/KeptTags.h"

class QAction;
class QListWidget;
class TProgress;

class TfrmFit final : public TItemFrame {
    Q_OBJECT
public:
    explicit TfrmFit(QWidget* owner);

    void WriteTags(TTags& tags) const override;
    void ReadTags(std::string_view buffer, int& position) override;
    void Retranslate() override { ApplyLanguage(true); }

    // Stub: the frame has no texts of its own yet.
    void ApplyLanguage(bool retranslate) { (void)retranslate; }
    // Stub: there are no distributions to show details of.
    void UpdateDistDetails() {}
    // Stub: the list holds no distributions.
    void SelectFirstDist() {}

    QListWidget* listDist;
    // Checked while the details window follows the selection.
    QAction* DistDetails;

    std::function<void()> OnModified;
    std::function<bool()> OnIsLoading;
    std::function<void(QWidget*)> OnExportChart;
    TProgress* Progress = nullptr;

protected:
    QMdiSubWindow* CreateWindow() override;

private:
    TKeptTags Kept;
};

class TfFit final : public TItemWindow {
    Q_OBJECT
public:
    explicit TfFit(TfrmFit* frame) : TItemWindow(frame) {}

protected:
    void showEvent(QShowEvent* event) override;
};
