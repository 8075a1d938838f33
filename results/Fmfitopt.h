// The fitting-options dialog: the families to fit, the default bounds, the goodness-of-fit tests
// and the limits of maximum-likelihood estimation. Its model holds the options every fit reads.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "results/FitOptions.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TfFitOpt final : public QDialog {
    Q_OBJECT
public:
    explicit TfFitOpt(QWidget* owner = nullptr);
    ~TfFitOpt() override;

    // Shows the dialog modally; QDialog::Accepted or QDialog::Rejected.
    int ShowDialog();
    void ApplyLanguage();
    // Checks the input, showing the first message and its page; true when accepted.
    bool ValidateOptions();

    // The options as the controls hold them.
    TFitOptionsModel Model;

    std::function<void(const std::string&)> OnHelpPage;

    QTabWidget* pagesMain;
    QWidget *sheetDist, *sheetBounds, *sheetGeneral;
    QTabWidget* pagesDist;
    QListWidget *clistCont, *clistDisc;
    QPushButton *btnSelectAll, *btnClearAll, *btnOk, *btnCancel, *btnSave, *btnHelp;
    QGroupBox *grpLBound, *grpUBound, *grpLBounded, *grpUBounded, *grpAppTypes, *grpMLE, *grpGOF, *grpCS;
    QRadioButton *rbLBoundUnsure, *rbLBoundOpen, *rbLBoundExists, *rbLBoundEstimate, *rbLBoundFixed;
    QRadioButton *rbUBoundUnsure, *rbUBoundOpen, *rbUBoundExists, *rbUBoundEstimate, *rbUBoundFixed;
    QLineEdit *editLBound, *editUBound, *editMleMaxIter, *editMleAccuracy;
    QLabel *lBounded, *lUnbounded, *lNonNeg, *lAdvanced, *lMaxIter, *lAccuracy, *pDist, *pBounds, *pGeneral;
    QCheckBox *cbKS, *cbAD, *cbCS;
    QRadioButton *rbCSEqualProb, *rbCSEqualWidth;

public slots:
    void reject() override;

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // Controls from the model, and back.
    void ShowModel();
    void TakeControls();
    void UpdateBoundControls();
    void Help();
};
