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
    explicit TfProgr(QWidget* parent = nullptr);

    void ApplyLanguage();
    // Asked to switch the other windows off while the window is shown, and on again.
    std::function<void(bool)> OnSetEnabled;

    void SetText(const QString& text);
    void SetPercent(int percent);

    bool CancelRequest = false;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLabel* labelText;
    QProgressBar* bar;
    QPushButton* btnCancel;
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
