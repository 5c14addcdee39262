#pragma once
// The program's windows, each created once at start-up and living until the program ends.
// Form4 may be replaced by a fresh hidden instance when the time limit shows the old one.
class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm6;
class TForm7;

extern TForm1* Form1;
extern TForm2* Form2;
extern TForm3* Form3;
extern TForm4* Form4;
extern TForm6* Form6;
extern TForm7* Form7;
