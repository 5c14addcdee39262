// Takes the README's and the store metadata's pictures from the real windows: a test in progress,
// the results window, the question editor and the About window. tools/screenshots.sh runs it
// under Xvfb on a program folder with the sample banks, and with --windows the Windows build under
// Wine:
//   rotanik-screenshots PROGRAM_FOLDER OUTPUT_FOLDER
#include <QApplication>
#include <QPixmap>
#include <QRadioButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>

#include "core/TestRun.h"
#include "ui/AboutEntry.h"
#include "ui/Application.h"
#include "ui/Forms.h"
#include "ui/ProgramFolder.h"
#include "ui/Startup.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

namespace {

QString OutputFolder;
int Failures = 0;

// Lets the window system paint what changed, the clip's next frames included.
void Settle(int ms = 400)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    while (timer.isActive())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

void Save(QWidget* window, const char* name)
{
    const QString file = OutputFolder + "/" + name;
    if (!window->grab().save(file)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
        ++Failures;
        return;
    }
    std::printf("%s\n", qPrintable(file));
}

// A modal window runs its own event loop: the picture is taken from inside it, then it is closed.
void WhenModal(const char* name, std::function<void(QWidget*)> close)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, name, close] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        Settle(800);
        Save(modal, name);
        close(modal);
    });
    poll->start(100);
}

// Marks an option, the correct one or a wrong one, accepts it and goes on with Enter.
void Answer(bool correct, bool goOn = true)
{
    const TQuestion& question = Form1->TestRun().Current;
    int option = 0;
    while (option < 2 && question.Correct[static_cast<std::size_t>(option)] != correct)
        ++option;
    Form1->OptionClick(option + 1);
    Form1->Button1Click();
    if (goOn)
        Form1->FormKeyPress(U'\r');
}

}  // namespace

int main(int argc, char** argv)
{
    Application application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM_FOLDER OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    // Qt's own reading of the command line: on Windows it comes from the wide one, so folder
    // names in any language arrive whole; the program folder is kept in UTF-8.
    const QStringList arguments = QCoreApplication::arguments();
    SetProgramFolder(arguments[1].toStdString());
    OutputFolder = arguments[2];
    CreateForms();
    Form1->show();
    Settle();

    // Fourteen questions into an easy test: eleven right, three wrong, the fifteenth shown.
    Form1->N3Click();
    Form1->N11Click();
    for (int i = 0; i < 14; ++i)
        Answer(i % 5 != 2);
    for (int second = 0; second < 95; ++second)
        Form1->Timer1Timer();
    Form1->Timer2Timer();
    Settle();
    Save(Form1, "main-window.png");

    for (int i = 14; i < 20; ++i)
        Answer(i != 17, i < 19);
    WhenModal("results-window.png", [](QWidget* window) { window->close(); });
    Form1->FormKeyPress(U' ');
    Settle();

    // The editor as a teacher composes a new question, without the password dialogs before it.
    Form2->SetMemoText(QStringLiteral("Яка річка найдовша в Україні?\r\n\r\n\r\n"
                                      "Дніпро\r\n1\r\nДністер\r\n0\r\nДесна\r\n0"));
    Form2->RadioButton2->setChecked(true);
    Form2->show();
    Settle();
    Save(Form2, "editor-window.png");
    Form2->hide();

    WhenModal("about-window.png", [](QWidget* window) { window->close(); });
    ShowAboutWindow();
    return Failures == 0 ? 0 : 1;
}
