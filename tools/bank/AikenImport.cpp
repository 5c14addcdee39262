/*
 * Imports an Aiken file into a level's question bank. DecodeImportText turns the file's bytes into
 * UTF-8, and ParseAiken splits that text into questions. PrepareQuestions then runs
 * BuildQuestionText on each question, producing the Windows-1251 layout: three text lines, then
 * three answers each followed by a 0/1 flag. SaveNewQuestions writes all the texts in one call and
 * reports a status, and ImportAikenFile turns that status into messages and an exit code. Nothing
 * is saved while any question has a problem unless SkipInvalid is set.
 */
#include "bank/AikenImport.h"

#include <algorithm>
#include <vector>

#include "bank/BankFiles.h"
#include "bank/BankTool.h"
#include "bank/CounterAdvice.h"
#include "bank/LevelName.h"
#include "bank/PluralForm.h"
#include "bank/Utf8Text.h"
#include "core/Cp1251.h"
#include "core/Errors.h"
#include "core/ProgIni.h"
#include "core/QuestionStore.h"
#include "core/SettingsLock.h"
#include "core/TestRun.h"

namespace bank {
namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// Equal ends give one number; otherwise an en-dash range, so 30 and 32 give "30–32".
std::string NumberRange(int64_t first, int64_t last)
{
    return first == last ? std::to_string(first) : std::to_string(first) + "–" + std::to_string(last);
}

struct TPrepared {
    // The question's first source line, kept so a save failure can point the user back into the
    // Aiken file.
    int FirstLine = 0;
    std::string Text;  // Windows-1251
};

// Every question checked and converted, or the problems that refuse the file.
bool PrepareQuestions(const TAikenParse& parsed, std::vector<TPrepared>& prepared,
                      std::vector<TAikenProblem>& problems)
{
    // Parse problems are copied first and conversion problems appended after them. The stable sort
    // by Line then puts all of them in file order, keeping equal lines in the order they were
    // added.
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
    // prepared holds the good questions whether or not this returns true, which is what
    // --skip-invalid relies on.
    return problems.empty();
}

std::string JoinShort(const std::vector<std::string>& names)
{
    std::string list;
    // At most ten names are listed; twelve names give the first ten followed by " … (усього 12)".
    for (std::size_t i = 0; i < names.size() && i < 10; ++i)
        list += (i ? ", " : "") + names[i];
    if (names.size() > 10)
        list += " … (усього " + std::to_string(names.size()) + ")";
    return list;
}

// What to set the counter to so that it stands past every file of the level.
std::string Advice(const std::string& folder, TLevel level)
{
    const TLevelFiles files = ListLevelFiles(folder, level);
    // A level with no question files gets advice with no highest number or name.
    if (files.Questions.empty())
        return CounterAdvice(LevelInfo(level).CounterKey, std::nullopt, "");
    // The last entry of the listing is taken as the highest-numbered file the counter must pass.
    const auto& [highest, name] = *files.Questions.rbegin();
    return CounterAdvice(LevelInfo(level).CounterKey, highest, name);
}

// Why the settings lock could not be had, in the system's words: the same open the lock makes.
std::string LockFileReason(const std::string& lockFileName)
{
    // An empty string when the check finds no problem, so the caller's message simply has no
    // reason in brackets.
    const TSystemError problem = LockFileProblem(lockFileName);
    return problem ? " (" + SystemReason(problem) + ")" : "";
}

}  // namespace

TDecodedText DecodeImportText(std::string_view bytes)
{
    TDecodedText decoded;
    // Files starting with these two-byte marks are refused first. Otherwise they would fall
    // through to the Windows-1251 branch below and be imported as garbled text.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        decoded.Error = "файл у кодуванні UTF-16; збережіть його як UTF-8 або Windows-1251";
        return decoded;
    }
    // With the mark, the rest must be valid UTF-8, with no fallback to Windows-1251, because the
    // mark itself declares UTF-8.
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
        // Any other bytes are taken as Windows-1251; this branch never sets Error.
        decoded.Utf8 = Cp1251ToUtf8(bytes);
        decoded.Encoding = "Windows-1251";
    }
    return decoded;
}

std::optional<std::string> BuildQuestionText(const TAikenQuestion& question, TAikenProblem& problem)
{
    // Text lines and answers go into one list, so answer k is converted[textLines + k].
    std::vector<const TAikenLine*> sources;
    for (const TAikenLine& line : question.TextLines)
        sources.push_back(&line);
    for (const TAikenLine& answer : question.Answers)
        sources.push_back(&answer);

    std::vector<std::string> converted;
    for (const TAikenLine* source : sources) {
        const TCp1251Result result = Utf8ToCp1251(source->Text);
        // Line is set before each check, so whichever check fails, the problem names the line
        // being converted.
        problem.Line = source->Number;
        if (!result.Ok) {
            const char32_t c = result.FirstUnmappable;
            // U+FFFD in the text gets its own message pointing at damage or a wrong encoding,
            // instead of a request to replace the character.
            if (c == 0xFFFD)
                problem.Message = "незрозумілий символ (U+FFFD): файл пошкоджено або збережено в іншому кодуванні";
            else
                problem.Message = "символ «" + EncodeUtf8(c) + "» (" + CodePointName(c) +
                                  ") не можна записати у Windows-1251 — замініть його";
            return std::nullopt;
        }
        for (const char byte : result.Bytes) {
            const auto b = static_cast<unsigned char>(byte);
            // The bytes are checked after conversion: tab is the only byte below 0x20 allowed, and
            // 0x7F is refused too.
            if ((b < 0x20 && b != '\t') || b == 0x7F) {
                problem.Message = "керувальний символ " + CodePointName(b) + " — такого в питанні бути не може";
                return std::nullopt;
            }
        }
        converted.push_back(result.Bytes);
    }

    const std::size_t textLines = question.TextLines.size();
    std::string text;
    // The question always takes exactly three text lines. With one text line, lines two and three
    // are written empty; text lines past the third are not written.
    for (std::size_t i = 0; i < 3; ++i)
        text += (i < textLines ? converted[i] : std::string()) + "\r\n";
    // Three answers are read, each followed by its flag. Correct = 1 gives flags 0, 1, 0. The
    // question must carry at least three answers for these indexes to exist.
    for (std::size_t k = 0; k < 3; ++k) {
        text += converted[textLines + k] + "\r\n";
        text += (static_cast<int>(k) == question.Correct ? "1" : "0") + std::string("\r\n");
    }
    return text;
}

int ImportAikenFile(TLevel level, const std::string& fileName, const std::string& folder,
                    const TImportOptions& options, std::ostream& out, std::ostream& err)
{
    const TLevelInfo& info = LevelInfo(level);
    // The level folder is checked before the import file is read, so a wrong folder is reported
    // even for an unreadable file.
    if (!IsFolder(folder + info.Folder)) {
        err << "У папці програми " << folder << " немає папки " << info.Folder << " рівня «"
            << LevelCaption(level) << "». Нічого не записано.\n";
        return 1;
    }
    std::string bytes;
    if (const TSystemError error = ReadWholeFile(fileName, bytes)) {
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
    // Every problem is printed with its line before deciding whether to stop, so the user sees the
    // full list either way.
    if (!PrepareQuestions(ParseAiken(decoded.Utf8), prepared, problems)) {
        for (const TAikenProblem& problem : problems)
            err << fileName << ": рядок " << problem.Line << ": " << problem.Message << "\n";
        if (!options.SkipInvalid) {
            err << "Нічого не записано: виправте файл (питань з помилками: " << problems.size()
                << ") і повторіть імпорт або, щоб записати лише правильні питання, додайте --skip-invalid.\n";
            return 1;
        }
        // --skip-invalid still refuses when no question survived, so an all-bad file writes
        // nothing.
        if (prepared.empty()) {
            err << "Правильних питань у файлі немає (з помилками: " << problems.size()
                << "). Нічого не записано.\n";
            return 1;
        }
        err << "Ці питання (" << problems.size() << ") буде пропущено (--skip-invalid).\n";
    }
    // Reached when parsing found no questions and no problems at all.
    if (prepared.empty()) {
        err << fileName << ": у файлі немає жодного питання у форматі Aiken. Нічого не записано.\n";
        return 1;
    }

    out << "Файл " << fileName << " (" << decoded.Encoding << "): ";
    if (problems.empty())
        out << "питань " << prepared.size() << ", усі правильні";
    else
        out << "правильних питань " << prepared.size() << ", з помилками " << problems.size() << " (їх пропущено)";
    out << "; рівень «" << LevelCaption(level) << "».\n";

    std::vector<std::string> texts;
    for (const TPrepared& question : prepared)
        texts.push_back(question.Text);
    const TBatchSaveResult result = SaveNewQuestions(folder, level, texts, options.Replace);
    const auto notSaved = [&](const std::string& why) {
        err << why << " Нічого не записано.\n";
        return 1;
    };
    // For statuses after which some questions may already be on disk: result.Failed indexes the
    // question that failed, and Numbers holds those saved before it.
    const auto stopped = [&](const std::string& why) {
        err << "Питання з рядка " << prepared[result.Failed].FirstLine << ": " << why << "\n"
            << "Записано питань: " << result.Numbers.size() << " з " << prepared.size()
            << "; решту не записано. Перевірте банк командою «rotanik-bank check».\n";
        return 1;
    };
    switch (result.Status) {
    case bsSaved:
        break;
    case bsInvalid:
        return notSaved("Питання з рядка " + std::to_string(prepared[result.Failed].FirstLine) +
                        ": програма не прийняла його текст.");
    case bsNoLock:
        return notSaved("Не вдається створити файл блокування " + SettingsLockFileName(folder) +
                        LockFileReason(SettingsLockFileName(folder)) +
                        ", без якого лічильники не можна безпечно змінити. Перевірте, чи маєте право записувати в папку програми.");
    case bsSettingsNotAFile:
        return notSaved("prog.ini у папці програми " + folder +
                        " — не файл (можливо, папка), тож лічильників не можна ні прочитати, ні записати. "
                        "Приберіть або перейменуйте його.");
    case bsSettingsUnreadable:
        return notSaved("Не вдається прочитати prog.ini (" + result.Error +
                        "), тож невідомо, які номери вільні.");
    // With counter 30 and 3 questions, the new numbers would be 30–32. The sum is taken in
    // int64_t, so a counter near the int32_t limit cannot overflow.
    case bsInTheWay: {
        std::vector<std::string> names;
        for (const std::string& name : result.InTheWay)
            names.push_back(FileNamePart(name));
        const int32_t counter = result.FirstNumber;
        if (result.CounterPresent)
            err << "Лічильник " << info.CounterKey << " = " << counter << " у prog.ini";
        else
            err << "Лічильника " << info.CounterKey << " у prog.ini немає, тобто він дорівнює 0";
        err << ", тож нові питання отримали б " << (prepared.size() == 1 ? "номер " : "номери ")
            << NumberRange(counter, counter + static_cast<int64_t>(prepared.size()) - 1)
            << (names.size() == 1 ? ", але такий файл уже є: " : ", але такі файли вже є: ") << JoinShort(names)
            << ".\n"
            << "Імпорт не замінює наявних питань, тому нічого не записано. Виправте лічильник у prog.ini ("
            << Advice(folder, level) << ") або, якщо " << (names.size() == 1 ? "цей файл" : "ці файли")
            << " справді треба замінити, повторіть команду з --replace.\n";
        return 1;
    }
    case bsFileFailed:
        return stopped("не вдалося записати файл (" + result.Error + ").");
    case bsCounterFailed:
        // Numbers.back() is the file just written whose counter update failed.
        return stopped("його записано у файл " + FileNamePart(QuestionFileName(folder, level, result.Numbers.back())) +
                       ", але лічильник не вдалося записати (" + result.Error + "), тож він і далі вказує на цей файл.");
    }

    const int32_t first = result.Numbers.front();
    const int32_t last = result.Numbers.back();
    // The counter after the import is last + 1, computed in unsigned arithmetic so a last of
    // INT32_MAX wraps instead of overflowing signed arithmetic. A last of 22 gives 23.
    const auto counterAfter = static_cast<int32_t>(static_cast<uint32_t>(last) + 1u);
    out << "Записано питань: " << result.Numbers.size() << (result.Numbers.size() > 1 ? " — файли " : " — файл ")
        << info.Prefix << first << ".tx"
        << (result.Numbers.size() > 1 ? " … " + info.Prefix + std::to_string(last) + ".tx" : std::string())
        << "; лічильник " << info.CounterKey << " = " << counterAfter << ".\n";
    if (!result.Replaced.empty()) {
        std::vector<std::string> names;
        for (const std::string& name : result.Replaced)
            names.push_back(FileNamePart(name));
        out << (names.size() > 1 ? "Замінено наявні файли (--replace): " : "Замінено наявний файл (--replace): ")
            << JoinShort(names) << ".\n";
    }
    // Counts saved numbers the test never draws: negative numbers, or numbers at or above
    // QuestionNumbersDrawn.
    const auto undrawn = std::count_if(result.Numbers.begin(), result.Numbers.end(), [](int32_t n) {
        return n < 0 || n >= QuestionNumbersDrawn;
    });
    if (undrawn > 0)
        out << "Увага: тест бере лише питання з номерами 0–20, тож " << undrawn
            << " із записаних питань у тестах не " << PluralForm(undrawn, "з'явиться", "з'являться", "з'являться")
            << ".\n";
    if (!problems.empty()) {
        out << "Пропущено питань з помилками: " << problems.size()
            << " (їх перелічено вище з номерами рядків); виправте їх і імпортуйте окремо.\n";
        // ExitSkipped tells callers that the prepared questions were saved but some questions from
        // the file were left out.
        return ExitSkipped;
    }
    return 0;
}

}  // namespace bank
