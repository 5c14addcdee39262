#pragma once
// Start-up: the windows are created once, in this order: Form1, Form2, Form3, Form4, Form6, Form7.
// Each window's creation handler runs while it is created, so Form1's runs before the others exist.
void CreateForms();

// The same, split for the program's start: the main window is created and shown first, and the
// hidden windows are created, in their order, as soon as the message loop runs, so the main window
// comes on screen without waiting for windows that no one sees yet. No event of the main window can
// come before them: they are made in the loop's first round.
void CreateMainFormAndShowIt();
void CreateHiddenForms();

// One per window, defined in the window's own unit.
void CreateForm1();
void CreateForm2();
void CreateForm3();
void CreateForm4();
void CreateForm6();
void CreateForm7();
