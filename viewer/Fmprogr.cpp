#include "viewer/Fmprogr.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "services/LangDef.h"

TfProgr* fProgr = nullptr;
TProgrBar* GlobalProgress = nullptr;

TfProgr::TfProgr(QWidget* parent)
    : QDialog(parent), labelText(new QLabel(this)), bar(new QProgressBar(this)), btnCancel(new QPushButton(this))
{
    setWindowModality(Qt::ApplicationModal);
    bar->setRange(0, 100);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(labelText);
    layout->addWidget(bar);
    layout->addWidget(btnCancel, 0, Qt::AlignHCenter);
    connect(btnCancel, &QPushButton::clicked, this, [this] { CancelRequest = true; });
    setMinimumWidth(360);
    ApplyLanguage();
}

void TfProgr::ApplyLanguage()
{
    btnCancel->setText(QString::fromStdString(LangDef.GetText("Buttons", "CANCEL", "")));
}

void TfProgr::SetText(const QString& text)
{
    labelText->setText(text);
}

void TfProgr::SetPercent(int percent)
{
    bar->setValue(percent);
}

void TfProgr::showEvent(QShowEvent* event)
{
    bar->setValue(0);
    CancelRequest = false;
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

void TProgrBar::Init(const char* stage, const char* detail)
{
    if (!fProgr)
        return;
    const QString stageText = QString::fromUtf8(stage ? stage : "");
    const QString detailText = QString::fromUtf8(detail ? detail : "");
    if (!stageText.isEmpty())
        fProgr->setWindowTitle(stageText);
    if (!detailText.isEmpty())
        fProgr->SetText(detailText);
    fProgr->CancelRequest = false;
    if (!stageText.isEmpty() || !detailText.isEmpty())
        fProgr->show();
    QCoreApplication::processEvents();
}

void TProgrBar::Done()
{
    if (fProgr)
        fProgr->hide();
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
    return fProgr && fProgr->CancelRequest;
}
