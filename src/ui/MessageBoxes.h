#pragma once
// The program's message boxes: modal, centred on the screen, the message word-wrapped, with the
// caption, icon and buttons of their kind.
#include <QString>
#include <exception>

class QWidget;

// Caption "Warning", exclamation icon, button "OK".
void ShowWarningBox(const QString& text);
// Caption "Error", stop icon, button "OK".
void ShowErrorBox(const QString& text);
// Caption "Confirm", question icon, buttons "&Yes" (default) and "&No" (Esc); true on Yes.
bool ConfirmBox(const QString& text);

// The box for settings that another held too long: what it says, then what was not done, then
// what the teacher can do.
QString SettingsBusyBoxText(const std::exception& busy, const QString& notDone);

// The application title: the executable's file name without its folder, cut at its first full
// stop, every letter after the first in lower case (the executable "rotanik" gives "rotanik",
// "ROTANIK.EXE" would give "Rotanik").
QString ApplicationTitle();

// The text of the application-level error box: the message, with a full stop added when its last
// character sorts after ".".
QString ApplicationErrorText(const QString& message);

// The application-level error box for a failure that no handler caught: stop icon, one OK button,
// ApplicationTitle() as caption.
void ShowApplicationError(const QString& message);
