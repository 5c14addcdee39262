// rotanik-bank import: an Aiken file as new questions of one level, through the editor's own save.
#include <algorithm>
#include <vector>

#include "bank/BankTool.h"
#include "bank/PluralForm.h"
#include "banks/AikenImport.h"
#include "banks/CounterAdvice.h"
#include "banks/LevelName.h"
#include "core/Errors.h"
#include "core/SettingsLock.h"
#include "core/TestRun.h"
#include "core/platform/Files.h"
#include "core/platform/Locks.h"
#include "core/platform/Paths.h"

namespace bank {
namespace {

// Gives "5" for one number and "5–7" for a span; int64_t keeps counter plus count minus one from
// overflowing int32 near the top of the range.
std::string NumberRange(int64_t first, int64_t last)
{
    return first == last ? std::to_string(first) : std::to_string(first) + "–" + std::to_string(last);
}

// Joins at most ten names with commas; a longer list ends with the total, so 12 names show ten and
// then " … (усього 12)".
std::string JoinShort(const std::vector<std::string>& names)
{
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < 10; ++i)
        list += (i ? ", " : "") + names[i];
    if (names.size() > 10)
        list += " … (усього " + std::to_string(names.size()) + ")";
    return list;
}

// Why the settings lock could not be had, in the system's words: the same open the lock makes.
std::string LockFileReason(const std::string& lockFileName)
{
    // An empty string when LockFileProblem reports nothing, so the message then carries no
    // parenthesis.
    const TSystemError problem = LockFileProblem(lockFileName);
    return problem ? " (" + SystemReason(problem) + ")" : "";
}

// folder ends with the path separator. Validates the whole file first and, unless skipInvalid is
// set, saves nothing unless every question is sound. Returns the exit status: 0 saved, 1 refused
// or failed, ExitSkipped saved with some questions skipped.
int ImportAikenFile(TLevel level, const std::string& fileName, const std::string& folder, bool replace,
                    bool skipInvalid, std::ostream& out, std::ostream& err)
{
    const TLevelInfo& info = LevelInfo(level);
    // The level folder is checked before the input file is read, so a missing folder is reported
    // even when the file is also bad.
    if (!IsFolder(folder + info.Folder)) {
        err << "У папці програми " << folder << " немає папки " << info.Folder << " рівня «"
            << banks::LevelCaption(level) << "». Нічого не записано.\n";
        return 1;
    }
    std::string bytes;
    if (const TSystemError error = ReadWholeFile(fileName, bytes)) {
        err << "Не вдається прочитати файл " << fileName << ": " << SystemReason(error) << ".\n";
        return 1;
    }
    // Decoding and parsing happen in memory only; the bank is untouched until
    // SaveImportedQuestions.
    const banks::TAikenImport import = banks::ReadAikenImport(bytes);
    const banks::TDecodedText& decoded = import.Decoded;
    if (!decoded.Error.empty()) {
        err << fileName << ": " << decoded.Error << ". Нічого не записано.\n";
        return 1;
    }

    const std::vector<banks::TImportQuestion>& prepared = import.Questions;
    const std::vector<banks::TAikenProblem>& problems = import.Problems;
    // Every problem is listed first, with its line. Without --skip-invalid, a single problem
    // refuses the whole file.
    if (!problems.empty()) {
        for (const banks::TAikenProblem& problem : problems)
            err << fileName << ": рядок " << problem.Line << ": " << problem.Message << "\n";
        if (!skipInvalid) {
            err << "Нічого не записано: виправте файл (питань з помилками: " << problems.size()
                << ") і повторіть імпорт або, щоб записати лише правильні питання, додайте --skip-invalid.\n";
            return 1;
        }
        // With --skip-invalid but no sound question, the refusal gives the error count rather than
        // saying the file holds no questions.
        if (prepared.empty()) {
            err << "Правильних питань у файлі немає (з помилками: " << problems.size()
                << "). Нічого не записано.\n";
            return 1;
        }
        err << "Ці питання (" << problems.size() << ") буде пропущено (--skip-invalid).\n";
    }
    // Reached with nothing prepared only when there were also no problems, e.g. an empty or
    // non-Aiken file.
    if (prepared.empty()) {
        err << fileName << ": у файлі немає жодного питання у форматі Aiken. Нічого не записано.\n";
        return 1;
    }

    out << "Файл " << fileName << " (" << decoded.Encoding << "): ";
    if (problems.empty())
        out << "питань " << prepared.size() << ", усі правильні";
    else
        out << "правильних питань " << prepared.size() << ", з помилками " << problems.size() << " (їх пропущено)";
    out << "; рівень «" << banks::LevelCaption(level) << "».\n";

    // The batch save takes the settings lock and uses the level counter; its Status picks one
    // message below, and Failed indexes the question that stopped it.
    const TBatchSaveResult result = banks::SaveImportedQuestions(folder, level, prepared, replace);
    // notSaved serves failures before any file was written. stopped serves failures after some
    // questions may already be saved, and reports how many of them were.
    const auto notSaved = [&](const std::string& why) {
        err << why << " Нічого не записано.\n";
        return 1;
    };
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
    // SettingsLockFileName is used twice: once to name the file and once to ask the system why
    // opening it failed.
    case bsNoLock:
        return notSaved("Не вдається створити файл блокування " + SettingsLockFileName(folder) +
                        LockFileReason(SettingsLockFileName(folder)) +
                        ", без якого лічильники не можна безпечно змінити. Перевірте, чи маєте право записувати в папку програми.");
    case bsLockBusy:
        return notSaved(result.Error + " Спробуйте ще раз трохи згодом.");
    case bsSettingsNotAFile:
        return notSaved("prog.ini у папці програми " + folder +
                        " — не файл (можливо, папка), тож лічильників не можна ні прочитати, ні записати. "
                        "Приберіть або перейменуйте його.");
    case bsSettingsUnreadable:
        return notSaved("Не вдається прочитати prog.ini (" + result.Error +
                        "), тож невідомо, які номери вільні.");
    // New numbers start at the counter: with counter 7 and three questions, the message names 7–9
    // and the files already holding them. An absent counter is read as 0.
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
            << banks::LevelCounterAdvice(folder, level) << ") або, якщо " << (names.size() == 1 ? "цей файл" : "ці файли")
            << " справді треба замінити, повторіть команду з --replace.\n";
        return 1;
    }
    case bsFileFailed:
        return stopped("не вдалося записати файл (" + result.Error + ").");
    case bsCounterFailed:
        return stopped("його записано у файл " + FileNamePart(QuestionFileName(folder, level, result.Numbers.back())) +
                       ", але лічильник не вдалося записати (" + result.Error + "), тож він і далі вказує на цей файл.");
    }

    const int32_t first = result.Numbers.front();
    const int32_t last = result.Numbers.back();
    // Adding 1 through uint32_t wraps instead of overflowing, so a last number of 2147483647 shows
    // the counter as -2147483648.
    const auto counterAfter = static_cast<int32_t>(static_cast<uint32_t>(last) + 1u);
    // Files are named from the level prefix and numbers: first 7 and last 9 give "<prefix>7.tx …
    // <prefix>9.tx", while a single file omits the range.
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
    // Each entry pairs a replaced file whose own rights could not be carried over with the system
    // error that prevented it.
    for (const auto& [name, why] : result.RightsNotKept)
        out << "Увага: права, задані саме файлу " << FileNamePart(name)
            << ", не вдалося перенести на новий файл (" << SystemReason(why)
            << "); тепер він має лише права своєї папки.\n";
    // Numbers outside 0 up to QuestionNumbersDrawn are saved but not drawn by a test, so they are
    // counted for a warning.
    const auto undrawn = std::count_if(result.Numbers.begin(), result.Numbers.end(), [](int32_t n) {
        return n < 0 || n >= QuestionNumbersDrawn;
    });
    if (undrawn > 0)
        out << "Увага: тест бере лише питання з номерами 0–20, тож " << undrawn
            << " із записаних питань у тестах не " << PluralForm(undrawn, "з'явиться", "з'являться", "з'являться")
            << ".\n";
    // Skipped questions turn a successful save into ExitSkipped, so a script can tell a partial
    // import from a full one.
    if (!problems.empty()) {
        out << "Пропущено питань з помилками: " << problems.size()
            << " (їх перелічено вище з номерами рядків); виправте їх і імпортуйте окремо.\n";
        return ExitSkipped;
    }
    return 0;
}

}  // namespace

int RunImport(const TCall& call)
{
    const std::vector<std::string>& positional = call.Line.Positional;
    // Expects LEVEL FILE [FOLDER]; the optional folder is the third word, hence index 2 for
    // ResolveFolder.
    if (positional.size() < 2)
        return UsageError(call.Err,
                          "команді import потрібні РІВЕНЬ і ФАЙЛ, наприклад: rotanik-bank import Легкі питання.txt");
    if (positional.size() > 3)
        return UsageError(call.Err, "забагато аргументів для команди import");
    TLevel level = lvEasy;
    if (const auto failed = ResolveLevel(positional[0], level, call.Err))
        return *failed;
    std::string folder;
    if (const auto failed = ResolveFolder(positional, 2, call.DefaultFolder, folder, call.Err))
        return *failed;
    // --replace lets the save overwrite files already at the counter's numbers; --skip-invalid
    // saves the sound questions of a file that has errors.
    return ImportAikenFile(level, positional[1], folder, call.Line.Has("--replace"), call.Line.Has("--skip-invalid"),
                           call.Out, call.Err);
}

}  // namespace bank
