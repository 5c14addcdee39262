#include "ui/Startup.h"

#include <QTimer>

#include "ui/Application.h"
#include "ui/Forms.h"
#include "ui/Unit1.h"

void CreateForms()
{
    // A window whose creation fails is reported at once; start-up goes on with the next one.
    RunHandler(CreateForm1);
    CreateHiddenForms();
}

void CreateHiddenForms()
{
    RunHandler(CreateForm2);
    RunHandler(CreateForm3);
    RunHandler(CreateForm4);
    RunHandler(CreateForm6);
    RunHandler(CreateForm7);
}

void CreateMainFormAndShowIt()
{
    RunHandler(CreateForm1);
    if (!Form1)
        return;
    Form1->show();
    QTimer::singleShot(0, Form1, [] { CreateHiddenForms(); });
}
