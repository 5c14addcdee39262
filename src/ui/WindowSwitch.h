#pragma once
// Which of the program's own windows the user works in. Only a move from one of the program's
// windows to another counts as a switch: coming back from another application, or to the window
// under a message box that has just closed, leaves the user where they were.
class QWidget;

// Starts watching the activations of the program's windows; later calls do nothing. Call it
// before the windows that ask below are shown.
void WatchWindowSwitches();

// Asked while `window` takes its activation event: true when the user has switched to it from
// another window of the program (or it is the first window of the program to be active), false
// when the program only became active again with this window in front.
bool IsSwitchTo(const QWidget* window);
