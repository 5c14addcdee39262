// The long run: whole tests through the real windows, one after another, with the About window
// and the editor opened and closed along the way, and the resident memory taken every 50 tests.
//   rotanik_longrun PROGRAM_FOLDER [TESTS]
// Every modal window that opens (results, About, editor, password dialog, a message box) is
// answered the way a user would close it.
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/TestRun.h"
#include "ui/Application.h"
#include "ui/Forms.h"
#include "ui/ProgramFolder.h"
#include "ui/Startup.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit4.h"
#include "ui/Unit6.h"

namespace {

// What was closed, so the run can show that every test really reached its results.
int GResultsClosed = 0;
int GAboutClosed = 0;
int GOthersClosed = 0;

long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

void Settle()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Closes whatever modal window is open: the About window by its "Ok!", the others as their
// close box would.
void CloseModalWindows()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    if (auto* about = qobject_cast<TForm6*>(modal)) {
        ++GAboutClosed;
        about->Button1Click();
        return;
    }
    if (qobject_cast<TForm4*>(modal))
        ++GResultsClosed;
    else
        ++GOthersClosed;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

void OneTest(int number)
{
    TForm1& form = *Form1;
    if (number > 0)
        form.N12Click();  // restart: the level menu opens again and the music starts
    switch (number % 4) {
    case 0: form.N3Click(); break;
    case 1: form.N4Click(); break;
    case 2: form.N5Click(); break;
    default: form.N6Click(); break;
    }
    form.N11Click();
    Settle();
    for (int question = 1; question <= QuestionsPerRun; ++question) {
        form.OptionClick(1 + (number + question) % 3);
        form.Button1Click();
        form.FormKeyPress(13);  // the next question; after the twentieth, the results window
        Settle();
    }
    if (number % 10 == 5)
        form.N10Click();  // About, closed by "Ok!"
    if (number % 25 == 12) {
        form.N7Click();  // the editor's password dialog
        if (Form2)
            Form2->ShowModal();
    }
    Settle();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: rotanik_longrun PROGRAM_FOLDER [TESTS]\n");
        return 2;
    }
    Application application(argc, argv);
    SetProgramFolder(argv[1]);
    const int tests = argc > 2 ? std::atoi(argv[2]) : 300;

    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &CloseModalWindows);
    closer.start(2);

    CreateForms();
    if (!Form1)
        return 1;
    Form1->show();
    Settle();

    long first = -1;
    long last = -1;
    std::printf("tests  resident_kb\n");
    for (int test = 1; test <= tests; ++test) {
        OneTest(test - 1);
        if (test % 50 == 0) {
            last = ResidentKb();
            if (test == 50)
                first = last;
            std::printf("%5d  %ld\n", test, last);
            std::fflush(stdout);
        }
    }
    std::printf("results windows closed: %d, About: %d, editor and others: %d\n", GResultsClosed,
                GAboutClosed, GOthersClosed);
    if (first >= 0 && last >= 0)
        std::printf("growth over the last %d tests: %ld kB\n", tests - 50, last - first);
    return 0;
}
