#include "ui/BevelPanel.h"

#include <QPainter>
#include <QPalette>

TBevelPanel::TBevelPanel(QWidget* parent) : QWidget(parent) {}

namespace {
// Light on the top and left edges, dark on the bottom and right edges: raised; swapped: lowered.
void DrawBevel(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    painter.setPen(topLeft);
    painter.drawLine(r.left(), r.top(), r.right(), r.top());
    painter.drawLine(r.left(), r.top(), r.left(), r.bottom());
    painter.setPen(bottomRight);
    painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
}
}  // namespace

void TBevelPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    const QRect outer = rect();
    DrawBevel(painter, outer, light, dark);
    DrawBevel(painter, outer.adjusted(1, 1, -1, -1), dark, light);
}
