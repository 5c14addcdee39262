#pragma once
// The main window's editor command: reads [ENTER] Ent from prog.ini and opens the new-password
// dialog or the password check, which in turn show the question editor.
#include <string>

void RunEditorEntry(const std::string& exeDir);
