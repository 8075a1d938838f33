// The general-options dialog. Until it is built it offers the program's defaults.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class TfGeneralOpt final : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // Stub: nothing to show yet; answers Cancel.
    int ShowModal() { return QDialog::Rejected; }
    // Stub: no texts yet.
    void ApplyLanguage() {}
    // The defaults until the dialog is built.
    char GetDelimiter() const { return ';'; }
    int GetPrecision() const { return 5; }

    std::function<void(const std::string&)> OnHelpPage;
};
