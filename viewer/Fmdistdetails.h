// The distribution-details window. Until it is built it shows nothing.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

class TfDistDetails final : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Stub: no texts yet.
    void ApplyLanguage() {}

    std::function<void(const std::string&)> OnHelpPage;
    std::function<void(int)> OnDistHelp;
    std::function<void()> OnModified;
    // The window places itself beside the main window when no position is stored.
    QWidget* MainWindow = nullptr;
    // The stored "visible" setting.
    bool VisibleSetting = false;
};
