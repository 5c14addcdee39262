// The main window in a test at the first question of the easy bank, with the second option
// marked, left running for a screen reader's look at it over the accessibility bus. It ends by
// itself after a minute, or when its standard input closes.
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

#include "support/ProgramFolderFixture.h"
#include "ui/Application.h"
#include "ui/Forms.h"
#include "ui/Startup.h"
#include "ui/Unit1.h"

int main(int argc, char** argv)
{
    Application application(argc, argv);
    TProgramFolderFixture folder;
    folder.WriteBanner();
    folder.WriteMusic();
    folder.WriteAnswerSounds();
    folder.WriteBank(lvEasy);
    CreateForms();
    Form1->show();
    Form1->N3->trigger();
    Form1->N11->trigger();
    Form1->OptionClick(2);
    std::printf("ready\n");
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        char byte;
        if (read(STDIN_FILENO, &byte, 1) <= 0)
            application.quit();
    });
    QTimer::singleShot(60000, &application, &QApplication::quit);
    return application.exec();
}
