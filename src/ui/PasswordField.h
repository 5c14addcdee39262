#pragma once
// What the two password dialogs share: a masked field that shows each character as "*", and the
// keys of a dialog without a default or a cancel button.
#include <QString>

class QKeyEvent;
class QLineEdit;
class QRect;
class QWidget;

// A masked single-line field; its accessible name is the text of the label above it.
QLineEdit* MakePasswordField(QWidget* parent, const QRect& place, const QString& accessibleName);

// Esc does nothing, Enter presses the focused push button only. True when the key was taken.
bool HandlePasswordDialogKey(QWidget* dialog, QKeyEvent* event);
