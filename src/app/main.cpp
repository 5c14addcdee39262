// The program entry: the application object, the windows created once in their order, and the
// message loop, which shows the main window only.
#include "DesktopIdentity.h"
#include "core/platform/Processes.h"
#include "ui/Application.h"
#include "ui/Forms.h"
#include "ui/Startup.h"

int main(int argc, char** argv)
{
    // Before anything can load a DLL: none from the current folder or PATH.
    HardenLibrarySearch();
    Application application(argc, argv);
    ApplyDesktopIdentity(application);
    CreateMainFormAndShowIt();
    if (!Form1)
        return 1;
    return application.exec();
}
