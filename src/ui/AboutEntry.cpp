// The main window's way into the About window, and the About window's creation at start-up.
#include "ui/AboutEntry.h"

#include "ui/Forms.h"
#include "ui/ProgramFolder.h"
#include "ui/Startup.h"
#include "ui/Unit6.h"

void ShowAboutWindow()
{
    if (Form6)
        Form6->exec();
}

void CreateForm6()
{
    Form6 = new TForm6();
    Form6->ExeDir = ProgramFolder();
    Form6->FormCreate();
}
