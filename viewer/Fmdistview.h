// The distribution viewer. Until it is built it shows nothing.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class TfDistView final : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // Stub: nothing to show yet; answers Cancel.
    int ShowModal() { return QDialog::Rejected; }
    // Stub: no texts yet.
    void ApplyLanguage() {}
    // Stub: no status line yet.
    void DisplayHint() {}

    std::function<void(const std::string&)> OnHelpPage;
    std::function<void(int)> OnDistHelp;
    std::function<void(QWidget*)> OnExportChart;
    std::function<void(QWidget*)> OnPrintChart;
};
