/*
 * Maps a point in the widget to its top-level window and sends the left-button action to that
 * window.
 */
#include "support/PointerAt.h"

#include <QWidget>
#include <QWindow>

void PointerAt(QTest::MouseAction action, QWidget* widget, QPoint point)
{
    QWindow* window = widget->window()->windowHandle();
    QTEST_ASSERT(window);
    const QPoint at = window->mapFromGlobal(widget->mapToGlobal(point));
    QTest::mouseEvent(action, window, Qt::LeftButton, Qt::NoModifier, at);
}
