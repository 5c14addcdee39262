/*
 * Draws the tool-button icons at run time. A shared helper gives each drawing a transparent
 * 16-pixel pixmap with antialiasing, runs the caller's painting on it and wraps the result in a
 * QIcon. The public functions supply only the shapes and colours.
 */
#include "ui/ToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {

constexpr int IconSize = 16;

QIcon DrawIcon(const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(IconSize, IconSize);
    pixmap.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap becomes an icon.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing, true);
        draw(painter);
    }
    QIcon icon(pixmap);
    // A disabled look is never needed: the tool buttons are always clickable.
    return icon;
}

}  // namespace

QIcon StartTestIcon()
{
    return DrawIcon([](QPainter& p) {
        QPainterPath triangle;
        triangle.moveTo(4, 2);
        triangle.lineTo(13.5, 8);
        triangle.lineTo(4, 14);
        triangle.closeSubpath();
        p.setPen(QPen(QColor(0, 100, 0), 1));
        p.setBrush(QColor(40, 180, 40));
        p.drawPath(triangle);
    });
}

QIcon RestartTestIcon()
{
    return DrawIcon([](QPainter& p) {
        const QColor blue(30, 80, 190);
        p.setPen(QPen(blue, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Three quarters of a circle, open at the top right, with an arrow head at its end.
        p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 280 * 16);
        // The head sits at the arc's 60-degree start, near (10.75, 3.24) on the radius-5.5 circle
        // round (8, 8). With the pen off, it is a solid triangle.
        QPainterPath head;
        head.moveTo(9.5, 0.5);
        head.lineTo(14.5, 3.5);
        head.lineTo(9.5, 7.0);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawPath(head);
    });
}

QIcon EditorIcon()
{
    return DrawIcon([](QPainter& p) {
        // The origin moves to the centre and turns 45 degrees clockwise. The pencil is drawn
        // upright round (0, 0), so its point at (0, 8) lands at the bottom left.
        p.translate(8, 8);
        p.rotate(45);
        // The pencil lies diagonally with its point at the bottom left.
        p.setPen(QPen(QColor(90, 60, 0), 1));
        p.setBrush(QColor(240, 190, 40));
        p.drawRect(QRectF(-2.5, -7, 5, 10));
        p.setBrush(QColor(230, 120, 140));
        p.drawRect(QRectF(-2.5, -8.5, 5, 2));
        QPainterPath point;
        point.moveTo(-2.5, 3);
        point.lineTo(2.5, 3);
        point.lineTo(0, 8);
        point.closeSubpath();
        p.setBrush(QColor(245, 220, 180));
        p.drawPath(point);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QPointF(0, 7), 1, 1);
    });
}

QIcon CloseTestIcon()
{
    return DrawIcon([](QPainter& p) {
        // The round caps reach 1.3 pixels past each end, to 2.2 and 13.8, which is still inside
        // the square.
        p.setPen(QPen(QColor(200, 20, 20), 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    });
}
