#pragma once
// The main window's About command and the click on its picture: show Form6 modally.
void ShowAboutWindow();
