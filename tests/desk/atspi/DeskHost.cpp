// The desk on a program folder with the easy level's bank, left running for a screen reader's look
// at it over the accessibility bus. It ends by itself after a minute, or when it is told to.
#include <QTimer>
#include <cstdio>

#include "desk/DeskWindow.h"
#include "support/ProgramFolderFixture.h"
#include "ui/Application.h"

int main(int argc, char** argv)
{
    Application application(argc, argv);
    TProgramFolderFixture folder;
    folder.MakeLevelFolders();
    folder.WriteBank(lvEasy);
    desk::TDeskWindow window(folder.ExeDir());
    window.show();
    std::printf("ready\n");
    std::fflush(stdout);
    QTimer::singleShot(60000, &application, &QApplication::quit);
    return application.exec();
}
