// A running program's question editor, for the desk's race test: the student program's own editor
// window saving new questions of level Легкі one after another, each by a click on «Записати», in
// the program folder given, while the desk saves into the same level.
//
//   desk_race_editor_host FOLDER COUNT
//
// Says "ready" once the window is up, waits for a line on its standard input, saves, then says
// "done <boxes>": how many message boxes came up, which a save that goes through never shows.
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <iostream>
#include <string>

#include "support/ModalHelpers.h"
#include "ui/Application.h"
#include "ui/Forms.h"
#include "ui/Startup.h"
#include "ui/ProgramFolder.h"
#include "ui/Unit2.h"

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    Application application(argc, argv);
    SetProgramFolder(argv[1]);
    const int count = std::stoi(argv[2]);
    CreateForm2();
    Form2->FormCreate();
    Form2->show();
    TMessageBoxAnswerer boxes;
    std::printf("ready\n");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);
    for (int i = 0; i < count; ++i) {
        Form2->SetMemoText(QStringLiteral("Питання з редактора %1\r\n\r\n\r\nтак\r\n1\r\nні\r\n0\r\nможливо\r\n0").arg(i));
        QTest::mouseClick(Form2->Button1, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    std::printf("done %d\n", static_cast<int>(boxes.Seen().size()));
    std::fflush(stdout);
    return 0;
}
