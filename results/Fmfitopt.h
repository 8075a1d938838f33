// The fitting-options dialog. Until it is built it shows nothing.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class TfFitOpt final : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // Stub: nothing to show yet.
    void ShowDialog() {}
    // Stub: no texts yet.
    void ApplyLanguage() {}

    std::function<void(const std::string&)> OnHelpPage;
};
