#pragma once
// A throw-away program folder for the tool's tests, and a way to run the tool on it.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "bank/BankTool.h"
#include "core/Cp1251.h"
#include "core/Questions.h"

namespace banktest {

namespace fs = std::filesystem;

inline std::string Cp(std::string_view utf8) { return Utf8ToCp1251(utf8).Bytes; }

inline std::string ReadBytes(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& fileName, std::string_view bytes)
{
    std::ofstream(fileName, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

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

// A program folder with the four (empty) level folders; the path ends with a separator.
class TBankFolder {
public:
    TBankFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "rotanik-bank-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        FPath = pattern + "/";
        for (const TLevel level : AllLevels)
            fs::create_directory(FPath + LevelInfo(level).Folder);
    }
    ~TBankFolder()
    {
        std::error_code ignored;
        fs::remove_all(FPath, ignored);
    }
    TBankFolder(const TBankFolder&) = delete;
    TBankFolder& operator=(const TBankFolder&) = delete;

    const std::string& Path() const { return FPath; }
    std::string File(TLevel level, int number) const { return QuestionFileName(FPath, level, number); }

    void Put(TLevel level, int number, std::string_view bytes) const { WriteBytes(File(level, number), bytes); }

    // Questions 0..20 of every level, each valid, and counters that meet no file.
    void FillAll() const
    {
        for (const TLevel level : AllLevels)
            for (int n = 0; n <= 20; ++n)
                Put(level, n, QuestionText(n, n % 3 + 1));
        WriteIni("[NUMBERS]\r\nNumber1=21\r\nNumber2=21\r\nNumber3=21\r\nNumber4=21\r\n");
    }

    void WriteIni(std::string_view text) const { WriteBytes(FPath + "prog.ini", text); }

    TRun Run(std::vector<std::string> args) const
    {
        std::ostringstream out;
        std::ostringstream err;
        TRun run;
        run.Status = bank::RunBankTool(args, FPath, out, err);
        run.Out = out.str();
        run.Err = err.str();
        return run;
    }

private:
    std::string FPath;
};

}  // namespace banktest
