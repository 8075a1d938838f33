// Colour values of the engine (red in the low byte, system colours flagged) as Qt colours.
#pragma once

#include <QColor>

#include "services/ReportHtml.h"

inline QColor QColorOf(int color)
{
    const int rgb = ColorToRgb(color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

inline int EngineColorOf(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}
