/*
 * Stores the image and repaints; a left-button release inside the widget emits clicked(), so a
 * press released outside it does not.
 */
#include "ui/Picture.h"

#include <QMouseEvent>
#include <QPainter>

TPicture::TPicture(QWidget* parent) : QWidget(parent) {}

void TPicture::SetImage(const QImage& image)
{
    FImage = image;
    update();
}

void TPicture::paintEvent(QPaintEvent*)
{
    if (FImage.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, FImage);
}

void TPicture::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
