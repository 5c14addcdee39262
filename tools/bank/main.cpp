// rotanik-bank: checks the program folder's question banks and moves questions to and from
// Moodle's Aiken format, by the same rules and through the same save as the editor, and switches
// and reports the results journal.
#include <iostream>
#include <string>
#include <vector>

#include "bank/BankTool.h"
#include "core/platform/Console.h"
#include "core/platform/Processes.h"

int main(int argc, char** argv)
{
    // Before anything can load a DLL: none from the current folder or PATH.
    HardenLibrarySearch();
    std::ios::sync_with_stdio(false);
    UseUtf8Console();
    const std::vector<std::string> args = ProgramArguments(argc, argv);
    try {
        // The program folder is where the executable lies, as for the program itself.
        const int status = bank::RunBankTool(args, ExecutableFolder(), std::cout, std::cerr);
        std::cout.flush();
        return status;
    } catch (const std::exception& error) {
        std::cerr << "rotanik-bank: непередбачена помилка: " << error.what() << "\n";
        return 1;
    }
}
