/*
 * Window pointers stay null until each window's creation at start-up sets them.
 */
#include "ui/Forms.h"

TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;
TForm3* Form3 = nullptr;
TForm4* Form4 = nullptr;
TForm6* Form6 = nullptr;
TForm7* Form7 = nullptr;
