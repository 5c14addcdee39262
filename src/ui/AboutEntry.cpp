// Placeholder until the About window lands.
#include "ui/AboutEntry.h"
#include "ui/Startup.h"

void ShowAboutWindow() {}
void CreateForm6() {}
