/*
 * Sends each character as a key press and then a release, with key code zero and the character as
 * the event's text, straight to the widget.
 */
#include "support/KeyTyping.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &release);
    }
}
