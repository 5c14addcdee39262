// rotanik-layout: the installer's helper (LayoutTool.h). It ships inside the installer and the
// uninstaller only, never in the program folder.
#include <iostream>
#include <string>
#include <vector>

#include "core/platform/Console.h"
#include "core/platform/Processes.h"
#include "layout/LayoutTool.h"

int main(int argc, char** argv)
{
    // Before anything can load a DLL: none from the current folder or PATH.
    HardenLibrarySearch();
    // The installer reads what it says as UTF-16.
    UseUtf16Output();
    try {
        const int status = layout::RunLayoutTool(ProgramArguments(argc, argv), std::cout);
        std::cout.flush();
        return status;
    } catch (const std::exception& error) {
        std::cout << "rotanik-layout: непередбачена помилка: " << error.what() << "\n";
        return 1;
    }
}
