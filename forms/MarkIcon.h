// Tool-bar pictures drawn from a short mark, for actions that have no picture of their own.
#pragma once

#include <QIcon>

class QColor;
class QString;

// A short mark on a light tile: a single letter in italics, three or more characters small.
QIcon MarkIcon(const QString& mark, const QColor& color);
// The picture of a graph type's command (density, distribution, survival, hazard, cumulative
// hazard, P-P, Q-Q, difference), the same in every window.
QIcon GraphTypeIcon(int graphType);
