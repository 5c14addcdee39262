// The program entry: the application object, the windows created once in their order, and the
// message loop, which shows the main window only.
#include "ui/Application.h"
#include "ui/Forms.h"
#include "ui/Startup.h"

int main(int argc, char** argv)
{
    Application application(argc, argv);
    CreateMainFormAndShowIt();
    if (!Form1)
        return 1;
    return application.exec();
}
