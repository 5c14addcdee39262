// The program entry: the application object, the windows created once in their order, and the
// message loop, which shows the main window only.
#include "DesktopIdentity.h"
#include "ui/Application.h"
#include "ui/Forms.h"
#include "ui/Startup.h"

int main(int argc, char** argv)
{
    Application application(argc, argv);
    ApplyDesktopIdentity(application);
    CreateMainFormAndShowIt();
    if (!Form1)
        return 1;
    return application.exec();
}
