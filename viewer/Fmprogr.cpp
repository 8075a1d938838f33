/*
 * Shows a stay-on-top, application-modal progress window for long operations and passes calls from
 * TProgrBar to it through the global fProgr. TProgrBar does nothing when fProgr is null, except
 * that Done and Update still process pending events. Cancel is a handshake: the button sets
 * CancelPressed, TakeCancel reports it and marks it as seen, and only a seen cancel is cleared by
 * the next SetTexts. Showing the window resets the bar and the cancel flag and asks OnSetEnabled
 * to switch other windows off, and hiding it switches them back on.
 */
#include "viewer/Fmprogr.h"

#include <algorithm>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/AccessKeys.h"
#include "services/LangDef.h"

TfProgr* fProgr = nullptr;
TProgrBar* GlobalProgress = nullptr;

TfProgr::TfProgr()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      btnCancel(new QPushButton(this)), lText(new QLabel(this)), Progress(new QProgressBar(this))
{
    setWindowTitle("Fitting Distribution");
    // The window switches the others off while it shows; modal over every window, it stays the
    // one that the user can reach, even above a modal dialog that started the operation.
    setWindowModality(Qt::ApplicationModal);
    lText->setAlignment(Qt::AlignCenter);
    lText->setMinimumWidth(257);
    Progress->setRange(0, 100);
    Progress->setMinimumWidth(257);
    btnCancel->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addWidget(lText);
    layout->addWidget(Progress);
    layout->addWidget(btnCancel, 0, Qt::AlignHCenter);
    connect(btnCancel, &QPushButton::clicked, this, &TfProgr::btnCancelClick);
    ApplyLanguage();
}

void TfProgr::ApplyLanguage()
{
    QFont font = lText->font();
    // Bold text is used unless the language uses Shift JIS.
    font.setBold(!LangDef.IsShiftJis());
    lText->setFont(font);
    btnCancel->setText(QString::fromStdString(LangDef.GetText("Buttons", "CANCEL", "Cancel")));
    AssignAccessKeys(*this);
}

void TfProgr::SetTexts(const QString& stage, const QString& detail)
{
    if (!stage.isEmpty()) {
        setWindowTitle(stage);
        FitCaption();
    }
    if (!detail.isEmpty())
        lText->setText(detail);
    // A cancel that the operation has not yet taken through TakeCancel stays pending across a
    // change of texts, so it is not lost.
    if (CancelSeen)
        CancelPressed = false;
}

void TfProgr::FitCaption()
{
    // The title bar elides a caption wider than the window; the title-bar font is the window
    // manager's, so a bold font of the window's size stands in, with room for the frame's icon
    // and buttons.
    QFont titleFont = font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    // Eight line heights are added for the frame; for example, a 200-pixel title with a 16-pixel
    // line height needs 328 pixels.
    const int captionWidth = metrics.horizontalAdvance(windowTitle()) + 8 * metrics.height();
    setMinimumWidth(std::max(layout()->minimumSize().width(), captionWidth));
    if (width() < minimumWidth())
        resize(minimumWidth(), height());
}

void TfProgr::ShowProgress()
{
    show();
    raise();
}

void TfProgr::HideProgress()
{
    hide();
}

void TfProgr::SetPercent(int percent)
{
    Progress->setValue(percent);
}

int TfProgr::Percent() const
{
    return Progress->value();
}

QString TfProgr::DetailText() const
{
    return lText->text();
}

void TfProgr::btnCancelClick()
{
    CancelPressed = true;
    CancelSeen = false;
}

bool TfProgr::TakeCancel()
{
    if (CancelPressed)
        CancelSeen = true;
    return CancelPressed;
}

void TfProgr::showEvent(QShowEvent* event)
{
    // Each showing starts at 0 percent with no pending cancel.
    Progress->setValue(0);
    CancelPressed = false;
    if (OnSetEnabled)
        OnSetEnabled(false);
    QDialog::showEvent(event);
}

void TfProgr::hideEvent(QHideEvent* event)
{
    if (OnSetEnabled)
        OnSetEnabled(true);
    QDialog::hideEvent(event);
}

void TfProgr::closeEvent(QCloseEvent* event)
{
    // The window has no close box; only Done hides it.
    event->ignore();
}

void TfProgr::keyPressEvent(QKeyEvent* event)
{
    // These keys are consumed whether or not Cancel is enabled, so Escape never reaches QDialog,
    // whose handling would reject and hide the window.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (btnCancel->isEnabled())
            btnCancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TProgrBar::Init(const char* stage, const char* detail)
{
    if (!fProgr)
        return;
    // A null stage or detail becomes an empty string, which SetTexts leaves unchanged.
    fProgr->SetTexts(QString::fromUtf8(stage ? stage : ""), QString::fromUtf8(detail ? detail : ""));
    if (stage || detail) {
        fProgr->ShowProgress();
        // Processing events lets the window appear and repaint before the caller's work continues.
        QCoreApplication::processEvents();
    }
}

void TProgrBar::Done()
{
    if (fProgr)
        fProgr->HideProgress();
    QCoreApplication::processEvents();
}

void TProgrBar::Update(int percent)
{
    if (fProgr)
        fProgr->SetPercent(percent);
    QCoreApplication::processEvents();
}

bool TProgrBar::Canceled()
{
    // Reading a pending cancel here marks it as seen, so the next Init that sets texts clears it.
    return fProgr && fProgr->TakeCancel();
}
