// The graph-options dialog. Until it is built it holds no options.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class TfDistView;

class TfGraphOpt final : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // Stub: no stored options to read yet.
    void LoadSettings() {}
    // Stub: no options to copy yet.
    void ApplyToDistView(TfDistView& view) { (void)view; }
    // Stub: no texts yet.
    void ApplyLanguage() {}

    std::function<void(const std::string&)> OnHelpPage;
};
