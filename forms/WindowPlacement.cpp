#include "forms/WindowPlacement.h"

#include <QRect>
#include <QWidget>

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
        Window.setGeometry(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    if (placement.ShowCmd == ShowCmdMaximized)
        Window.setWindowState(Window.windowState() | Qt::WindowMaximized);
}
