#pragma once
// The mouse as the platform delivers it: to the window, which hands each event to the control
// under the pointer, or, while a button is held, to the control that took the press. QTest's
// widget overloads send an event straight to the widget given, even at a point outside it.
#include <QPoint>
#include <QTest>

class QWidget;

// Presses, moves or releases the left button, or clicks with it, at `point` in the coordinates
// of `widget`; the point may lie outside the widget.
void PointerAt(QTest::MouseAction action, QWidget* widget, QPoint point);
