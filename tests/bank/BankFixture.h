#pragma once
// A throw-away program folder for the tool's tests, and a way to run the tool on it.
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "FileFixture.h"
#include "bank/BankTool.h"
#include "core/Cp1251.h"
#include "core/Questions.h"

namespace banktest {

namespace fs = std::filesystem;

inline std::string Cp(std::string_view utf8) { return Utf8ToCp1251(utf8).Bytes; }

// A nine-line question as the editor stores it; correct is 1, 2 or 3.
inline std::string QuestionText(int number, int correct = 1)
{
    std::string text = Cp("Питання номер " + std::to_string(number)) + "\r\n\r\n\r\n";
    for (int k = 1; k <= 3; ++k)
        text += Cp("Відповідь " + std::to_string(k)) + "\r\n" + (k == correct ? "1" : "0") + "\r\n";
    return text;
}

struct TRun {
    int Status = 0;
    std::string Out;
    std::string Err;
};

// A program folder with the four (empty) level folders, at `inside` in a temporary folder when
// given; the path ends with a separator.
class TBankFolder : public TTempFolder {
public:
    explicit TBankFolder(const std::string& inside = "") : TTempFolder(inside)
    {
        for (const TLevel level : AllLevels)
            fs::create_directory(PathFromUtf8(Path() + LevelInfo(level).Folder));
    }

    std::string File(TLevel level, int number) const { return QuestionFileName(Path(), level, number); }

    void Put(TLevel level, int number, std::string_view bytes) const
    {
        WriteBytes(File(level, number), std::string(bytes));
    }

    // Questions 0..20 of every level, each valid, and counters that meet no file.
    void FillAll() const
    {
        for (const TLevel level : AllLevels)
            for (int n = 0; n <= 20; ++n)
                Put(level, n, QuestionText(n, n % 3 + 1));
        WriteIni("[NUMBERS]\r\nNumber1=21\r\nNumber2=21\r\nNumber3=21\r\nNumber4=21\r\n");
    }

    void WriteIni(std::string_view text) const { WriteBytes(Path() + "prog.ini", std::string(text)); }

    TRun Run(std::vector<std::string> args) const
    {
        std::ostringstream out;
        std::ostringstream err;
        TRun run;
        run.Status = bank::RunBankTool(args, Path(), out, err);
        run.Out = out.str();
        run.Err = err.str();
        return run;
    }
};

}  // namespace banktest
