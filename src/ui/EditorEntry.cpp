// Placeholder until the editor windows land.
#include "ui/EditorEntry.h"
#include "ui/Startup.h"

void RunEditorEntry(const std::string&) {}
void CreateForm2() {}
void CreateForm3() {}
void CreateForm7() {}
