#include "ui/Startup.h"

#include "ui/Application.h"

void CreateForms()
{
    // A window whose creation fails is reported at once; start-up goes on with the next one.
    RunHandler(CreateForm1);
    RunHandler(CreateForm2);
    RunHandler(CreateForm3);
    RunHandler(CreateForm4);
    RunHandler(CreateForm6);
    RunHandler(CreateForm7);
}
