// The random-number dialog. Until it is built it shows nothing.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class TProgress;

class TfRand final : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // Stub: nothing to show yet; answers Cancel.
    int ShowModal() { return QDialog::Rejected; }
    // Stub: no texts yet.
    void ApplyLanguage() {}

    std::function<void(const std::string&)> OnHelpPage;
    TProgress* Progress = nullptr;
};
