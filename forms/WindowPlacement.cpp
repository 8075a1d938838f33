#include "forms/WindowPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

TWindowPlacement TWidgetPlacement::GetPlacement() const
{
    TWindowPlacement placement;
    placement.ShowCmd = Window.isMaximized() ? ShowCmdMaximized : ShowCmdNormal;
    const QRect r = Window.isMaximized() || Window.isMinimized() ? Window.normalGeometry() : Window.geometry();
    placement.NormalPosition = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return placement;
}

void TWidgetPlacement::SetPlacement(const TWindowPlacement& placement)
{
    const TRect& r = placement.NormalPosition;
    if (r.Right > r.Left && r.Bottom > r.Top)
        Window.setGeometry(
            OntoVisibleScreen(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), FrameMargins(Window)));
    if (placement.ShowCmd == ShowCmdMaximized)
        Window.setWindowState(Window.windowState() | Qt::WindowMaximized);
}

QRect OntoWorkArea(const QRect& client, const QMargins& frame, const QList<QRect>& workAreas)
{
    if (workAreas.isEmpty())
        return client;
    const QRect outer = client.marginsAdded(frame);
    const QRect* best = &workAreas.front();
    long long bestOverlap = -1;
    for (const QRect& area : workAreas) {
        const QRect common = area.intersected(outer);
        const long long overlap = common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = &area;
        }
    }
    const int left = std::max(std::min(outer.left(), best->right() + 1 - outer.width()), best->left());
    const int top = std::max(std::min(outer.top(), best->bottom() + 1 - outer.height()), best->top());
    return client.translated(left - outer.left(), top - outer.top());
}

QRect OntoVisibleScreen(const QRect& client, const QMargins& frame)
{
    QList<QRect> workAreas;
    for (const QScreen* screen : QGuiApplication::screens())
        workAreas.append(screen->availableGeometry());
    return OntoWorkArea(client, frame, workAreas);
}

QMargins FrameMargins(const QWidget& window)
{
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

TOwnedWhileShown::TOwnedWhileShown(QWidget& dialog, QWidget& owner) : Dialog(&dialog), Parent(dialog.parentWidget())
{
    if (Parent != &owner)
        dialog.setParent(&owner, dialog.windowFlags());
}

TOwnedWhileShown::~TOwnedWhileShown()
{
    if (Dialog && Dialog->parentWidget() != Parent)
        Dialog->setParent(Parent, Dialog->windowFlags());
}
