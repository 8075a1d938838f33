// The distribution gallery. Until it is built it shows nothing.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class TfDistGal final : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // Stub: no texts yet.
    void ApplyLanguage(bool retranslate) { (void)retranslate; }

    std::function<void(const std::string&)> OnHelpPage;
};
