#include "bank/BankTool.h"

#include <optional>

#include "bank/AikenExport.h"
#include "bank/AikenImport.h"
#include "bank/BankCheck.h"
#include "bank/BankFiles.h"
#include "bank/CheckOutput.h"
#include "bank/JournalCommands.h"
#include "bank/LevelName.h"

namespace bank {
namespace {

struct TCommandLine {
    std::string Command;
    std::vector<std::string> Positional;
    bool Json = false;
    bool Replace = false;
    bool SkipInvalid = false;
    bool All = false;
    bool Help = false;
    std::string Unknown;  // the first option nobody knows
};

TCommandLine ParseArguments(const std::vector<std::string>& args)
{
    TCommandLine line;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--")
                optionsEnded = true;
            else if (arg == "--help" || arg == "-h")
                line.Help = true;
            else if (arg == "--json")
                line.Json = true;
            else if (arg == "--replace")
                line.Replace = true;
            else if (arg == "--skip-invalid")
                line.SkipInvalid = true;
            else if (arg == "--all")
                line.All = true;
            else if (line.Unknown.empty())
                line.Unknown = arg;
            continue;
        }
        if (line.Command.empty())
            line.Command = arg;
        else
            line.Positional.push_back(arg);
    }
    return line;
}


// An option that the command does not take is a mistake worth saying, not something to ignore.
std::optional<int> RefuseOption(const TCommandLine& line, bool allowed, const char* option, std::ostream& err)
{
    if (!allowed)
        return UsageError(err, std::string("параметр ") + option + " не стосується команди " + line.Command);
    return std::nullopt;
}



int RunCheck(const TCommandLine& line, const std::string& defaultFolder, std::ostream& out, std::ostream& err)
{
    if (line.Replace)
        return *RefuseOption(line, false, "--replace", err);
    if (line.All)
        return *RefuseOption(line, false, "--all", err);
    if (line.SkipInvalid)
        return *RefuseOption(line, false, "--skip-invalid", err);
    if (line.Positional.size() > 1)
        return UsageError(err, "команда check приймає лише одну папку");
    std::string folder;
    if (const auto failed = ResolveFolder(line.Positional, 0, defaultFolder, folder, err))
        return *failed;
    const TBankReport report = CheckBank(folder);
    if (line.Json)
        WriteCheckJson(report, out);
    else
        WriteCheckText(report, out);
    WriteJournalCheck(folder, line.Json ? err : out);
    return report.Ok() ? ExitOk : ExitFindings;
}

int RunImport(const TCommandLine& line, const std::string& defaultFolder, std::ostream& out, std::ostream& err)
{
    if (line.Json)
        return *RefuseOption(line, false, "--json", err);
    if (line.All)
        return *RefuseOption(line, false, "--all", err);
    if (line.Positional.size() < 2)
        return UsageError(err, "команді import потрібні РІВЕНЬ і ФАЙЛ, наприклад: rotanik-bank import Легкі питання.txt");
    if (line.Positional.size() > 3)
        return UsageError(err, "забагато аргументів для команди import");
    TLevel level = lvEasy;
    if (const auto failed = ResolveLevel(line.Positional[0], level, err))
        return *failed;
    std::string folder;
    if (const auto failed = ResolveFolder(line.Positional, 2, defaultFolder, folder, err))
        return *failed;
    return ImportAikenFile(level, line.Positional[1], folder, {line.Replace, line.SkipInvalid}, out, err);
}

int RunExport(const TCommandLine& line, const std::string& defaultFolder, std::ostream& out, std::ostream& err)
{
    if (line.Json)
        return *RefuseOption(line, false, "--json", err);
    if (line.Replace)
        return *RefuseOption(line, false, "--replace", err);
    if (line.SkipInvalid)
        return *RefuseOption(line, false, "--skip-invalid", err);
    if (line.Positional.empty())
        return UsageError(err, "команді export потрібен РІВЕНЬ, наприклад: rotanik-bank export Легкі > легкі.txt");
    if (line.Positional.size() > 2)
        return UsageError(err, "забагато аргументів для команди export");
    TLevel level = lvEasy;
    if (const auto failed = ResolveLevel(line.Positional[0], level, err))
        return *failed;
    std::string folder;
    if (const auto failed = ResolveFolder(line.Positional, 1, defaultFolder, folder, err))
        return *failed;
    return ExportAiken(level, folder, line.All, out, err);
}

}  // namespace

int UsageError(std::ostream& err, const std::string& message)
{
    err << "rotanik-bank: " << message << "\nДокладніше: rotanik-bank --help\n";
    return ExitUsage;
}

std::optional<int> ResolveFolder(const std::vector<std::string>& positional, std::size_t index,
                                 const std::string& defaultFolder, std::string& folder, std::ostream& err)
{
    folder = FolderWithSeparator(positional.size() > index ? positional[index] : defaultFolder);
    if (!IsFolder(folder))
        return UsageError(err, "папки «" + folder + "» немає");
    return std::nullopt;
}

std::optional<int> ResolveLevel(const std::string& name, TLevel& level, std::ostream& err)
{
    if (const auto parsed = ParseLevelName(name)) {
        level = *parsed;
        return std::nullopt;
    }
    return UsageError(err, "невідомий рівень «" + name +
                               "»; можна: Легкі, Середні, Достатні, Складні або Nuz, Ser, Dost, Vus");
}

const std::string& HelpText()
{
    static const std::string text = R"help(rotanik-bank — перевірка банків питань «Ротаніка» та обмін питаннями з Moodle (формат Aiken)

Використання:
  rotanik-bank check [ПАПКА] [--json]
      Перевіряє чотири банки питань: яких файлів 0–20 бракує, які питання
      оформлено неправильно і чому, які файли містять байти, що не є текстом
      Windows-1251, яких файлів (21 і далі) тест ніколи не бере і чи не
      натрапить лічильник у prog.ini на наявний файл. Код завершення 0 — лише
      коли всі чотири банки повні й правильні. З параметром --json виводить звіт
      для скриптів (його описано в посібнику вчителя).
  rotanik-bank import РІВЕНЬ ФАЙЛ [ПАПКА] [--replace] [--skip-invalid]
      Додає питання з файлу у форматі Aiken (UTF-8 або Windows-1251) як нові
      питання рівня — так само, як кнопка «Записати» в редакторі. Спершу
      перевіряється весь файл; якщо хоч одне питання має помилки, не записується
      нічого. З параметром --skip-invalid записуються правильні питання, а
      питання з помилками пропускаються й перелічуються з номером рядка та
      причиною (код завершення 3). Наявні файли питань замінюються лише з
      параметром --replace.
  rotanik-bank export РІВЕНЬ [ПАПКА] [--all]
      Виводить питання 0–20 рівня (з --all — усі наявні) у форматі Aiken, UTF-8.
  rotanik-bank journal on|off [ПАПКА]
      Вмикає журнал результатів (створює папку Results, а коли Results —
      посилання, як у встановленій програмі, — папку, до якої воно веде) або
      вимикає його (видаляє цю папку, лише коли вона порожня, а інакше
      повідомляє, скільки в ній записів; посилання залишається). У Windows
      команда лише створює чи видаляє папку (Results або ту, до якої веде
      з'єднання Results у встановленій програмі). Режимів доступу й «липкого»
      біта, як у Linux, там немає: папка успадковує права батьківської.
      Інсталятор задає їх так, що кожен учень дописує лише у свій файл; у
      переносній папці задайте права самі (див. посібник учителя).
  rotanik-bank results [ПАПКА] [--since ДАТА] [--level РІВЕНЬ] [--csv]
      Показує журнал: таблицю проходжень у хронологічному порядку й підсумок за
      рівнями (кількість проходжень, середня оцінка, скільки разів поставлено
      кожну оцінку 0–12). --since — лише від дати (РРРР-ММ-ДД або ДД.ММ.РРРР),
      --level — лише один рівень, --csv — один об'єднаний файл CSV у стандартний
      вивід.
  rotanik-bank --help
      Ця довідка.

РІВЕНЬ: Легкі, Середні, Достатні, Складні або назва папки Nuz, Ser, Dost, Vus
(великі чи малі літери — байдуже). ПАПКА — папка програми; без неї береться
папка, де лежить rotanik-bank.

Формат Aiken: від одного до трьох рядків питання, рівно три варіанти
«A.» «B.» «C.» (або «A)» «B)» «C)»; пробіл після позначки не обов'язковий),
потім рядок «ANSWER: X»; питання розділяються порожнім рядком.

Коди завершення: 0 — усе гаразд; 1 — знайдено помилки або нічого не записано;
2 — неправильний виклик; 3 — import --skip-invalid записав правильні питання,
а питання з помилками пропустив.

---

rotanik-bank — checks Rotanik's question banks and moves questions to and from Moodle (Aiken format)

Usage:
  rotanik-bank check [FOLDER] [--json]
      Checks the four question banks: which of the files 0-20 are missing, which
      files are not valid questions and why, which hold bytes that are no
      Windows-1251 text, which files (21 and above) a test never draws, and
      whether a counter in prog.ini would meet an existing file. Exits 0 only when
      all four banks are complete and valid. --json prints a report for scripts.
  rotanik-bank import LEVEL FILE [FOLDER] [--replace] [--skip-invalid]
      Adds the questions of an Aiken file (UTF-8 or Windows-1251) as new questions
      of the level, exactly as the editor's save does. The whole file is checked
      first; if any question is wrong, nothing is saved. With --skip-invalid the
      valid questions are saved and each wrong one is listed with its line and
      reason (exit status 3). Existing question files are not replaced unless
      --replace is given.
  rotanik-bank export LEVEL [FOLDER] [--all]
      Prints the level's questions 0-20 (with --all, every existing one) as Aiken
      text in UTF-8.
  rotanik-bank journal on|off [FOLDER]
      Switches the results journal on (creates the Results folder or, where
      Results is a link as in the installed program, the folder it points to) or
      off (removes that folder only when it is empty; otherwise says how many
      records it holds and leaves it; a link stays). On Windows it only creates
      or removes the folder (Results, or where the installed program's junction
      Results leads). Windows has no access modes or sticky bit as Linux has:
      the folder inherits the rights of its parent. The installer sets them so
      that each student appends only to their own file; in a portable folder set
      them yourself (see the teacher's guide).
  rotanik-bank results [FOLDER] [--since DATE] [--level LEVEL] [--csv]
      Shows the journal: a table of the runs in the order of time and a summary
      per level (runs, mean grade, how many runs got each grade 0-12). --since
      keeps runs from that date on (YYYY-MM-DD or DD.MM.YYYY), --level one
      level, --csv prints one merged CSV file to standard output.
  rotanik-bank --help
      This help.

LEVEL: Легкі, Середні, Достатні, Складні or the folder name Nuz, Ser, Dost, Vus,
in any letter case. FOLDER is the program folder; without it, the folder that
holds rotanik-bank is used.

Aiken format: one to three question lines, exactly three options "A." "B." "C."
(or "A)" "B)" "C)"; the blank after the mark may be left out), then "ANSWER: X";
a blank line between questions.

Exit status: 0 done; 1 findings, or nothing saved; 2 bad usage; 3 import
--skip-invalid saved the valid questions and skipped the wrong ones.
)help";
    return text;
}

int RunBankTool(const std::vector<std::string>& args, const std::string& defaultFolder, std::ostream& out,
                std::ostream& err)
{
    if (const auto status = RunJournalCommands(args, defaultFolder, out, err))
        return *status;
    const TCommandLine line = ParseArguments(args);
    if (line.Help || line.Command == "help") {
        out << HelpText();
        return ExitOk;
    }
    if (!line.Unknown.empty())
        return UsageError(err, "невідомий параметр «" + line.Unknown + "»");
    if (line.Command.empty())
        return UsageError(err, "не вказано команду: check, import, export, journal або results");
    if (line.Command == "check")
        return RunCheck(line, defaultFolder, out, err);
    if (line.Command == "import")
        return RunImport(line, defaultFolder, out, err);
    if (line.Command == "export")
        return RunExport(line, defaultFolder, out, err);
    return UsageError(err, "невідома команда «" + line.Command + "»; можна: check, import, export, journal, results");
}

}  // namespace bank
