// The progress window of long operations, and the program's progress object that drives it.
#pragma once

#include <QDialog>
#include <functional>

#include "numerics/Progress.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TfProgr final : public QDialog {
    Q_OBJECT
public:
    // A window of its own, the child of none: a window that is switched off switches off its
    // child windows too.
    TfProgr();

    void ApplyLanguage();
    // An empty text keeps the one shown. Withdraws a cancel that the operation has already seen.
    void SetTexts(const QString& stage, const QString& detail);
    void ShowProgress();
    void HideProgress();
    void SetPercent(int percent);
    int Percent() const;
    QString DetailText() const;

    // The Cancel button: the request holds until the running operation has read it.
    void btnCancelClick();
    // Read by the operation; a pending cancel counts as seen from then on.
    bool TakeCancel();

    // Asked to switch the other windows off while the window is shown, and on again.
    std::function<void(bool)> OnSetEnabled;

    bool CancelPressed = false;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Widens the window to show its whole caption, in every language.
    void FitCaption();

    bool CancelSeen = false;
    QLabel* lText;
    QProgressBar* Progress;
};

extern TfProgr* fProgr;

// The program's one progress object; it reports through fProgr.
class TProgrBar final : public TProgress {
public:
    void Init(const char* stage, const char* detail) override;
    void Done() override;
    void Update(int percent) override;
    bool Canceled() override;
};

extern TProgrBar* GlobalProgress;
