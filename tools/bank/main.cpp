// rotanik-bank: checks the program folder's question banks and moves questions to and from
// Moodle's Aiken format, by the same rules and through the same save as the editor.
#include <iostream>
#include <string>
#include <vector>

#include "bank/BankTool.h"
#include "bank/ToolPlatform.h"
#include "core/Platform.h"

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    bank::UseUtf8Streams();
    const std::vector<std::string> args = bank::ToolArguments(argc, argv);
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
