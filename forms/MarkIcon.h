// Tool-bar pictures drawn from a short mark, for actions that have no picture of their own.
#pragma once

#include <QIcon>

class QColor;
class QString;

// A short mark on a light tile: a single letter in italics, three or more characters small.
QIcon MarkIcon(const QString& mark, const QColor& color);
