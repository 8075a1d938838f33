// The distribution-properties dialog: the curve colour and custom title of a fitted distribution.
#pragma once

#include <QColor>
#include <QDialog>
#include <functional>
#include <string>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TDist;

class TfDistProp final : public QDialog {
    Q_OBJECT
public:
    explicit TfDistProp(QWidget* owner = nullptr);
    ~TfDistProp() override;

    // Edits dist (not owned) modally; the dialog's result.
    int Execute(TDist* dist);
    void ApplyLanguage();
    void btnOkClick();

    std::function<void(const std::string&)> OnHelpPage;
    TDist* Dist = nullptr;
    QCheckBox* cbTitle;
    QLineEdit* editTitle;
    QPushButton* btnColor;
    QPushButton* btnDefaultColor;
    QColor Selected;
    QColor DefaultColor;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowColor();

    QGroupBox *grpColor, *grpTitle;
    QPushButton *btnOk, *btnCancel, *btnHelp;
};
