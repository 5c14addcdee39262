#pragma once
// How the desktop knows the program: the icon of its windows, the same as the menu entry's, and
// the menu entry's name, by which a desktop shell groups the windows under that entry.
class QGuiApplication;

void ApplyDesktopIdentity(QGuiApplication& application);
