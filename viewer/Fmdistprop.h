// The distribution-properties dialog. Until it is built it shows nothing.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class TfDistProp final : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // Stub: no texts yet.
    void ApplyLanguage() {}

    std::function<void(const std::string&)> OnHelpPage;
};
