// The result-text frame of one descriptive-statistics item and its child window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "forms/AppFrame.h"

class QMenu;
class QTextBrowser;
class TData;

// Tag of the report's HTML in the item's tag block.
constexpr std::int32_t TagResTextHtml = 201;

class TfrmResText final : public TItemFrame {
    Q_OBJECT
public:
    explicit TfrmResText(QWidget* owner);

    void WriteTags(TTags& tags) const override;
    void ReadTags(std::string_view buffer, int& position) override;
    void ReadTag(std::int32_t id, std::string_view buffer, int& position);

    // Computes the sample's statistics and shows the report; the caller keeps the sample.
    void BuildReport(TData& sample);
    void SetHtml(std::string html);

    // The style sheet that heads the report, the same as the fit result pages'.
    static std::string StyleSheet;

    // Makes the view of the report unless it exists. A project may hold many reports, so the
    // view is made when the item's window first opens.
    void ShowReport();

    std::string Html;
    QTextBrowser* Viewer = nullptr;
    // The report's pop-up menu, made with the view; the item's window comes to the front before
    // it opens, so that the commands in it act on this report.
    QMenu* popupHtml = nullptr;
    // Puts the commands into the pop-up menu when it first opens.
    std::function<void(QMenu&)> FillPopup;

protected:
    QMdiSubWindow* CreateWindow() override;
};

class TfResText final : public TItemWindow {
    Q_OBJECT
public:
    explicit TfResText(TfrmResText* frame) : TItemWindow(frame) {}
};
