#include "ui/Shape.h"

#include <QPainter>
#include <algorithm>

TShape::TShape(TShapeKind kind, const QColor& fill, QWidget* parent)
    : QWidget(parent), FKind(kind), FFill(fill)
{
    setFocusPolicy(Qt::NoFocus);
}

void TShape::SetFill(const QColor& fill)
{
    if (fill == FFill)
        return;
    FFill = fill;
    update();
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(FOutline, 1));
    painter.setBrush(FFill);
    // A one-pixel outline on the outermost pixels, the fill inside it.
    const QRect outline(0, 0, width() - 1, height() - 1);
    if (FKind == stRoundRect) {
        // Corner curves a quarter of the shorter side across, as rounded shapes are usually drawn.
        const qreal corner = std::min(width(), height()) / 4 / 2.0;
        painter.drawRoundedRect(outline, corner, corner, Qt::AbsoluteSize);
    } else {
        painter.drawRect(outline);
    }
}
