// The parameter frame: one row of symbol, value and fix button per parameter of a distribution.
#pragma once

#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;
class TDist;

class TfrmDistParams final : public QWidget {
    Q_OBJECT
public:
    explicit TfrmDistParams(QWidget* owner);

    // Shows the parameters of dist, which the owner keeps alive while it is shown.
    void SetDist(TDist* dist);
    // Reads the edits into dist; false, dist unchanged, when a value is missing or refused.
    bool ApplyParams(TDist& dist);
    // The number typed in row i; throws when it is no number.
    double GetValue(int i) const;
    void LoadTexts();
    void UpdateFixButtons();
    void UpdateFixHints();

    std::array<QLabel*, 6> Labels{};
    std::array<QLineEdit*, 6> Edits{};
    std::array<QToolButton*, 6> Buttons{};
    TDist* Dist = nullptr;
    std::function<void()> OnModified;
    bool AllowFix = false;
    int ParamCount = 0;
    int NeededHeight = 0;
    int LeftMargin = 10;
    int RightMargin = 11;
    int Gap = 7;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FrameResize();
    void btn0Click(int index);
};
