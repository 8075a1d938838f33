/*
 * Draws 20-pixel square tool-bar icons: a rounded light tile with a bold serif mark centred on it.
 * GraphTypeIcon turns a graph-type index into its mark and one fixed colour, and returns an empty
 * icon for an index outside the table.
 */
#include "forms/MarkIcon.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <iterator>

QIcon GraphTypeIcon(int graphType)
{
    // Indexed by graph type, so the order must follow the type numbering; std::size below widens
    // the accepted range when an entry is added.
    static const char* const Marks[] = {"f", "F", "S", "h", "H", "PP", "QQ", "D"};
    if (graphType < 0 || graphType >= static_cast<int>(std::size(Marks)))
        return {};
    return MarkIcon(QString::fromLatin1(Marks[graphType]), QColor(26, 85, 178));
}

QIcon MarkIcon(const QString& mark, const QColor& color)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(150, 160, 180));
    painter.setBrush(QColor(240, 244, 250));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 19, 19), 3, 3);
    QFont font("DejaVu Serif");
    // Only a single letter is italic, so two-letter marks such as "PP" stay upright; only marks of
    // three or more characters drop to 8 pixels.
    font.setItalic(mark.size() == 1 && mark[0].isLetter());
    font.setBold(true);
    font.setPixelSize(mark.size() > 2 ? 8 : 14);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, mark);
    return QIcon(pixmap);
}
