// rotanik-bank: checks the program folder's question banks and moves questions to and from
// Moodle's Aiken format, by the same rules and through the same save as the editor.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "bank/BankTool.h"

namespace {

// The program folder is where the executable lies, as for the program itself.
std::string ExecutableFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "./";
    return exe.parent_path().string() + '/';
}

}  // namespace

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        const int status = bank::RunBankTool(args, ExecutableFolder(), std::cout, std::cerr);
        std::cout.flush();
        return status;
    } catch (const std::exception& error) {
        std::cerr << "rotanik-bank: непередбачена помилка: " << error.what() << "\n";
        return 1;
    }
}
