// rotanik-bank.exe itself on Windows, run as a teacher runs it from a program folder whose path
// holds Cyrillic letters and blanks: its command line reaches it whole, the questions land in that
// folder, and what it prints is UTF-8, line feeds unchanged, when it goes to a file. Built only for
// Windows.
#include <gtest/gtest.h>

#include "core/platform/WindowsApi.h"

#include "BankFixture.h"
#include "core/ProgIni.h"

using namespace banktest;

namespace {

const std::string Aiken = "Столиця України?\nA. Київ\nB. Львів\nC. Одеса\nANSWER: A\n\n"
                          "Скільки днів у тижні?\nA. 5\nB. 7\nC. 10\nANSWER: B\n";

struct TToolRun {
    DWORD Status = 1;
    std::string Output;
};

// Runs the tool with the arguments, which hold no quotes; its output and errors go to one file.
TToolRun RunTool(const std::string& tool, const std::vector<std::string>& arguments, const std::string& outputFile)
{
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE output = ::CreateFileW(WideFromUtf8(outputFile).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    TToolRun run;
    if (output == INVALID_HANDLE_VALUE)
        return run;
    std::wstring commandLine = L"\"" + WideFromUtf8(tool) + L"\"";
    for (const std::string& argument : arguments)
        commandLine += L" \"" + WideFromUtf8(argument) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION child{};
    const bool started = ::CreateProcessW(WideFromUtf8(tool).c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                          nullptr, nullptr, &startup, &child);
    ::CloseHandle(output);
    if (!started)
        return run;
    ::WaitForSingleObject(child.hProcess, 120000);
    ::GetExitCodeProcess(child.hProcess, &run.Status);
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
    run.Output = ReadBytes(outputFile);
    return run;
}

}  // namespace

TEST(BankToolWindows, ImportsIntoAProgramFolderWithCyrillicLettersAndBlanks)
{
    const TBankFolder folder("Вчитель/Робочий стіл/Тести 5-А");
    // The program folder is the tool's own.
    const std::string tool = folder / "rotanik-bank.exe";
    ASSERT_TRUE(::CopyFileW(WideFromUtf8(ROTANIK_BANK_TOOL).c_str(), WideFromUtf8(tool).c_str(), FALSE));
    WriteBytes(folder / "Питання для 5-А.txt", Aiken);

    const TToolRun import = RunTool(tool, {"import", "Легкі", folder / "Питання для 5-А.txt"}, folder / "вивід.txt");
    EXPECT_EQ(import.Status, 0u) << import.Output;
    EXPECT_EQ(ReadBytes(folder.File(lvEasy, 0)), Cp("Столиця України?\r\n\r\n\r\nКиїв\r\n1\r\nЛьвів\r\n0\r\nОдеса\r\n0\r\n"));
    EXPECT_EQ(ReadBytes(folder.File(lvEasy, 1)), Cp("Скільки днів у тижні?\r\n\r\n\r\n5\r\n0\r\n7\r\n1\r\n10\r\n0\r\n"));
    EXPECT_EQ(TProgIni(folder / "prog.ini").ReadNumber("NUMBERS", "Number1", -1), 2);

    const TToolRun check = RunTool(tool, {"check"}, folder / "вивід.txt");
    EXPECT_NE(check.Output.find("Папка програми: " + folder.Path() + "\n"), std::string::npos) << check.Output;
    EXPECT_EQ(check.Output.find('\r'), std::string::npos) << check.Output;
}
