#include "bank/AikenImport.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "bank/BankFiles.h"
#include "bank/LevelName.h"
#include "bank/Utf8Text.h"
#include "core/Cp1251.h"
#include "core/Errors.h"
#include "core/ProgIni.h"
#include "core/QuestionStore.h"
#include "core/TestRun.h"

namespace bank {
namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

bool QuestionFileExists(const std::string& fileName)
{
    std::error_code error;
    return std::filesystem::exists(fileName, error) && !std::filesystem::is_directory(fileName, error);
}

std::string FileNameOnly(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

std::string NumberRange(int64_t first, int64_t last)
{
    return first == last ? std::to_string(first) : std::to_string(first) + "–" + std::to_string(last);
}

struct TPrepared {
    int FirstLine = 0;
    std::string Text;  // Windows-1251
};

// Every question checked and converted, or the problems that refuse the file.
bool PrepareQuestions(const TAikenParse& parsed, std::vector<TPrepared>& prepared,
                      std::vector<TAikenProblem>& problems)
{
    problems = parsed.Problems;
    for (const TAikenQuestion& question : parsed.Questions) {
        TAikenProblem problem;
        if (auto text = BuildQuestionText(question, problem))
            prepared.push_back({question.FirstLine, std::move(*text)});
        else
            problems.push_back(std::move(problem));
    }
    std::stable_sort(problems.begin(), problems.end(),
                     [](const TAikenProblem& a, const TAikenProblem& b) { return a.Line < b.Line; });
    return problems.empty();
}

// The counter names the files the import will write; any of them that exists would be replaced.
std::vector<std::string> FilesInTheWay(const std::string& folder, TLevel level, int32_t counter,
                                       std::size_t count)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        const int64_t number = static_cast<int64_t>(counter) + static_cast<int64_t>(i);
        if (number > INT32_MAX)
            break;
        const std::string name = QuestionFileName(folder, level, static_cast<int32_t>(number));
        if (QuestionFileExists(name))
            names.push_back(FileNameOnly(name));
    }
    return names;
}

std::string JoinShort(const std::vector<std::string>& names)
{
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < 10; ++i)
        list += (i ? ", " : "") + names[i];
    if (names.size() > 10)
        list += " … (усього " + std::to_string(names.size()) + ")";
    return list;
}

int32_t SuggestedCounter(const std::string& folder, TLevel level)
{
    const TLevelFiles files = ListLevelFiles(folder, level);
    return files.Questions.empty() ? 0 : std::max(files.Questions.rbegin()->first + 1, 0);
}

}  // namespace

TDecodedText DecodeImportText(std::string_view bytes)
{
    TDecodedText decoded;
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        decoded.Error = "файл у кодуванні UTF-16; збережіть його як UTF-8 або Windows-1251";
        return decoded;
    }
    if (bytes.starts_with(Utf8Bom)) {
        bytes.remove_prefix(Utf8Bom.size());
        if (!IsValidUtf8(bytes)) {
            decoded.Error = "файл починається позначкою UTF-8 (BOM), але містить байти, що не є UTF-8";
            return decoded;
        }
        decoded.Utf8 = bytes;
        decoded.Encoding = "UTF-8 з позначкою BOM";
    } else if (IsValidUtf8(bytes)) {
        decoded.Utf8 = bytes;
        decoded.Encoding = "UTF-8";
    } else {
        decoded.Utf8 = Cp1251ToUtf8(bytes);
        decoded.Encoding = "Windows-1251";
    }
    return decoded;
}

std::optional<std::string> BuildQuestionText(const TAikenQuestion& question, TAikenProblem& problem)
{
    std::vector<const TAikenLine*> sources;
    for (const TAikenLine& line : question.TextLines)
        sources.push_back(&line);
    for (const TAikenLine& answer : question.Answers)
        sources.push_back(&answer);

    std::vector<std::string> converted;
    for (const TAikenLine* source : sources) {
        const TCp1251Result result = Utf8ToCp1251(source->Text);
        problem.Line = source->Number;
        if (!result.Ok) {
            const char32_t c = result.FirstUnmappable;
            if (c == 0xFFFD)
                problem.Message = "незрозумілий байт (U+FFFD): файл пошкоджено або він в іншому кодуванні";
            else
                problem.Message = "символ «" + EncodeUtf8(c) + "» (" + CodePointName(c) +
                                  ") не можна записати у Windows-1251 — замініть його";
            return std::nullopt;
        }
        for (const char byte : result.Bytes) {
            const auto b = static_cast<unsigned char>(byte);
            if ((b < 0x20 && b != '\t') || b == 0x7F) {
                problem.Message = "керівний символ " + CodePointName(b) + " — такого в питанні бути не може";
                return std::nullopt;
            }
        }
        converted.push_back(result.Bytes);
    }

    const std::size_t textLines = question.TextLines.size();
    std::string text;
    for (std::size_t i = 0; i < 3; ++i)
        text += (i < textLines ? converted[i] : std::string()) + "\r\n";
    for (std::size_t k = 0; k < 3; ++k) {
        text += converted[textLines + k] + "\r\n";
        text += (static_cast<int>(k) == question.Correct ? "1" : "0") + std::string("\r\n");
    }
    return text;
}

int ImportAikenFile(TLevel level, const std::string& fileName, const std::string& folder, bool replace,
                    std::ostream& out, std::ostream& err)
{
    const TLevelInfo& info = LevelInfo(level);
    if (!IsFolder(folder + info.Folder)) {
        err << "У папці програми " << folder << " немає папки " << info.Folder << " рівня «"
            << LevelCaption(level) << "». Нічого не записано.\n";
        return 1;
    }
    std::string bytes;
    if (const int error = ReadFileBytes(fileName, bytes); error != 0) {
        err << "Не вдається прочитати файл " << fileName << ": " << SystemReason(error) << ".\n";
        return 1;
    }
    const TDecodedText decoded = DecodeImportText(bytes);
    if (!decoded.Error.empty()) {
        err << fileName << ": " << decoded.Error << ". Нічого не записано.\n";
        return 1;
    }

    std::vector<TPrepared> prepared;
    std::vector<TAikenProblem> problems;
    if (!PrepareQuestions(ParseAiken(decoded.Utf8), prepared, problems)) {
        for (const TAikenProblem& problem : problems)
            err << fileName << ": рядок " << problem.Line << ": " << problem.Message << "\n";
        err << "Нічого не записано: виправте файл (питань з помилками: " << problems.size()
            << ") і повторіть імпорт.\n";
        return 1;
    }
    if (prepared.empty()) {
        err << fileName << ": у файлі немає жодного питання у форматі Aiken. Нічого не записано.\n";
        return 1;
    }

    const TProgIni ini(folder + "prog.ini");
    const int32_t counter = ini.ReadNumber("NUMBERS", info.CounterKey, 0);
    if (!replace) {
        const std::vector<std::string> inTheWay = FilesInTheWay(folder, level, counter, prepared.size());
        if (!inTheWay.empty()) {
            if (ini.ReadText("NUMBERS", info.CounterKey))
                err << "Лічильник " << info.CounterKey << " = " << counter << " у prog.ini";
            else
                err << "Лічильника " << info.CounterKey << " у prog.ini немає, тобто він 0";
            err << ", тож нові питання отримали б " << (prepared.size() == 1 ? "номер " : "номери ")
                << NumberRange(counter, counter + static_cast<int64_t>(prepared.size()) - 1)
                << (inTheWay.size() == 1 ? ", але такий файл уже є: " : ", але такі файли вже є: ") << JoinShort(inTheWay) << ".\n"
                << "Імпорт не замінює наявних питань, тому нічого не записано. Виправте лічильник у prog.ini "
                << "(порада: " << info.CounterKey << "=" << SuggestedCounter(folder, level)
                << ") або, якщо ці файли справді треба замінити, повторіть команду з --replace.\n";
            return 1;
        }
    }

    out << "Файл " << fileName << " (" << decoded.Encoding << "): питань " << prepared.size()
        << ", усі правильні. Записую в рівень «" << LevelCaption(level) << "».\n";
    std::vector<std::string> replaced;
    std::vector<int32_t> saved;
    // A save may be asked about a file and then, when another copy saved meanwhile, write a
    // different number; only a file that was asked about and then written counts as replaced.
    std::set<std::string> askedThisSave;
    const auto confirm = [&](const std::string& name) {
        askedThisSave.insert(name);
        return replace;
    };
    for (const TPrepared& question : prepared) {
        const auto stop = [&](const std::string& why) {
            err << "Питання з рядка " << question.FirstLine << ": " << why << "\n"
                << "Записано питань: " << saved.size() << " з " << prepared.size()
                << "; решту не записано. Перевірте банк командою «rotanik-bank check».\n";
            return 1;
        };
        try {
            askedThisSave.clear();
            const TSaveResult result = SaveNewQuestion(folder, level, question.Text, confirm);
            if (result.Status == ssDeclined)
                return stop("файл " + FileNameOnly(result.FileName) +
                            " уже є (його щойно записала інша програма?), а заміну без --replace не виконано.");
            if (result.Status != ssSaved)
                return stop("програма не прийняла текст питання.");
            saved.push_back(result.Number);
            if (askedThisSave.count(result.FileName) > 0)
                replaced.push_back(FileNameOnly(result.FileName));
        } catch (const EIniWriteError& error) {
            return stop(std::string("не вдалося записати лічильник (") + error.what() +
                        "); файл питання міг залишитися записаним без оновлення лічильника.");
        } catch (const std::exception& error) {
            return stop(std::string("не вдалося записати файл (") + error.what() + ").");
        }
    }

    const int32_t first = saved.front();
    const int32_t last = saved.back();
    out << "Записано питань: " << saved.size() << " — файли " << info.Prefix << first << ".tx"
        << (saved.size() > 1 ? " … " + info.Prefix + std::to_string(last) + ".tx" : std::string())
        << "; лічильник " << info.CounterKey << " = " << ini.ReadNumber("NUMBERS", info.CounterKey, 0) << ".\n";
    if (!replaced.empty())
        out << "Замінено наявні файли (--replace): " << JoinShort(replaced) << ".\n";
    const auto undrawn = std::count_if(saved.begin(), saved.end(), [](int32_t n) {
        return n < 0 || n >= QuestionNumbersDrawn;
    });
    if (undrawn > 0)
        out << "Увага: тест бере лише питання з номерами 0–20, тож " << undrawn
            << " із записаних питань у тестах не з'являться.\n";
    return 0;
}

}  // namespace bank
