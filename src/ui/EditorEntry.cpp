// The editor command and the creation of the editor's three windows.
#include "ui/EditorEntry.h"

#include <QLineEdit>

#include "core/ProgIni.h"
#include "ui/Forms.h"
#include "ui/Startup.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit7.h"

void RunEditorEntry(const std::string& exeDir)
{
    const std::optional<std::string> enter = TProgIni(exeDir + "prog.ini").ReadText("ENTER", "Ent");
    // Compared exactly: any other value (another case, blanks, empty) leaves the editor shut.
    // A window whose creation failed at start-up was reported then; the command does nothing.
    if (!enter || *enter == "No") {
        if (Form7)
            Form7->ShowModal();
    } else if (*enter == "Yes") {
        if (Form3) {
            Form3->Edit1->clear();
            Form3->ShowModal();
        }
    }
}

void CreateForm2()
{
    Form2 = new TForm2;
    Form2->FormCreate();
}

void CreateForm3()
{
    Form3 = new TForm3;
}

void CreateForm7()
{
    Form7 = new TForm7;
    Form7->FormCreate();
}
