/*
 * Catches every tooltip request in the application and lets Show take the hint found on the widget
 * or its parents.
 */
#include "forms/StatusLineHints.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <utility>

TStatusLineHints::TStatusLineHints(QObject& owner, std::function<bool(const QString&)> show)
    : QObject(&owner), Show(std::move(show))
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool TStatusLineHints::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return false;
    QString hint;
    for (auto* widget = static_cast<const QWidget*>(watched); widget && hint.isEmpty();
         widget = widget->isWindow() ? nullptr : widget->parentWidget())
        hint = widget->statusTip().isEmpty() ? widget->toolTip() : widget->statusTip();
    // A true answer consumes the ToolTip event, so no tip pops up.
    return Show(hint);
}
