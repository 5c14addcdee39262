#pragma once
// Typing into a window as a user would, for texts QTest cannot type.
#include <QString>

class QWidget;

// Types a text key by key into the widget, any characters (QTest::keyClicks takes Latin-1 only).
void TypeText(QWidget* widget, const QString& text);
