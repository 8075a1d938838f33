// The general-options dialog: the column delimiter of data exports and the output precision.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "services/GeneralOptions.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TfGeneralOpt final : public QDialog {
    Q_OBJECT
public:
    explicit TfGeneralOpt(QWidget* owner = nullptr);

    int ShowModal() { return exec(); }
    void ApplyLanguage();
    char GetDelimiter() const;
    int GetPrecision() const;
    void SelectDelimiter(char c);
    void SetPrecision(int precision);
    // The options that the controls show.
    TGeneralOptions Options() const;
    void LoadSettings();
    void SaveSettings();
    void btnOkClick();
    void btnCancelClick();

    std::function<void(const std::string&)> OnHelpPage;
    QComboBox* comboDelim;
    QSpinBox* spinPrecision;

    // Esc, Cancel and the close box return the controls to the stored values.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowOptions(const TGeneralOptions& options);

    QGroupBox *grpExport, *grpOutput;
    QLabel *lColDelim, *lPrecision;
    QPushButton *btnOk, *btnCancel, *btnHelp;
};
