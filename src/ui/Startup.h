#pragma once
// Start-up: the windows are created once, in this order: Form1, Form2, Form3, Form4, Form6, Form7.
// Each window's creation handler runs while it is created, so Form1's runs before the others exist.
void CreateForms();

// One per window, defined in the window's own unit.
void CreateForm1();
void CreateForm2();
void CreateForm3();
void CreateForm4();
void CreateForm6();
void CreateForm7();
