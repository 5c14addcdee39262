/*
 * Turns rotanik-bank's arguments into one command run. RunBankTool parses the line, answers help
 * first, looks the command up in the static table, and rejects bad options before running the
 * command with a TCall. Each table entry names the options it takes and those of its own kind it
 * refuses, and OptionProblem works out unknown and refused options from these lists. The shared
 * helpers turn positional arguments into a checked folder or a level. They report failures through
 * UsageError, which always yields ExitUsage.
 */
#include "bank/BankTool.h"

#include <algorithm>

#include "banks/LevelName.h"
#include "core/platform/Files.h"
#include "core/platform/Paths.h"

namespace bank {
namespace {

// The options of the commands that work on the banks, and of those that work on the journal. A
// command refuses an option of its own kind that it does not take with a word of why; an option of
// the other kind is unknown to it, as is any option to a command that does not exist.
const std::vector<std::string_view> BankOptions = {"--json", "--replace", "--all", "--skip-invalid"};
// The journal-kind options. Every one is taken by at least one of results and report, so no option
// here is unknown to all commands.
const std::vector<std::string_view> JournalOptions = {"--csv", "--since", "--level", "--questions", "--html"};

// The refusal wording used by every command except journal; it names both the option and the
// command.
std::string NotForCommand(std::string_view option, std::string_view command)
{
    return "параметр " + std::string(option) + " не стосується команди " + std::string(command);
}

// Ignores both arguments: journal takes no options at all, so any journal-kind option given to it
// gets this one fixed message.
std::string JournalTakesOnlyOnOff(std::string_view, std::string_view)
{
    return "команда journal приймає лише on, off або ask-name [on|off] і папку";
}

// Linear search of the table. An empty or unlisted name gives nullptr, which callers treat as "no
// command".
const TCommand* FindCommand(std::string_view name)
{
    for (const TCommand& command : CommandTable())
        if (command.Name == name)
            return &command;
    return nullptr;
}

bool Contains(const std::vector<std::string_view>& options, std::string_view option)
{
    return std::find(options.begin(), options.end(), option) != options.end();
}

// Whether the option belongs to the kind of the command: what it takes or refuses. Without a
// command, or for one that does not exist, the banks' options are the ones known.
bool KnownTo(const TCommand* command, const TGivenOption& option)
{
    // An option the command-line reader did not mark Known is unknown to every command, whatever
    // its name.
    if (!option.Known)
        return false;
    // With no command found, only the bank options count as known. So "rotanik-bank --csv" alone
    // reports --csv as unknown, not as refused.
    if (!command)
        return Contains(BankOptions, option.Name);
    // For check, "--json" is taken, "--replace" is refused, and "--csv" is in neither list, so it
    // is unknown.
    return Contains(command->Takes, option.Name) || Contains(command->Refuses, option.Name);
}

// What is wrong with the options given to the command, if anything: an option that takes a value
// and got none, an unknown option, or one the command refuses.
std::optional<std::string> OptionProblem(const TCommandLine& line, const TCommand* command)
{
    // Checks run in a fixed order, and only the first problem is reported: missing values, then
    // unknown options, then refused ones. A value is asked for only for an option this command
    // knows, so an unknown option without a value is reported as unknown.
    for (const TGivenOption& option : line.Options)
        if (option.Missing && KnownTo(command, option))
            return "параметрові " + option.Name + " потрібне значення";
    for (const TGivenOption& option : line.Options)
        if (!KnownTo(command, option))
            return "невідомий параметр «" + option.Text + "»";
    // Refused options are checked in the table's Refuses order, not the order they were typed. For
    // example, "check --all --replace" is refused for --replace, because that entry comes first.
    if (command)
        for (const std::string_view refused : command->Refuses)
            if (line.Has(refused))
                return command->Refusal(refused, command->Name);
    return std::nullopt;
}

}  // namespace

// Built once, on the first call. The order is the one the help uses. Journal takes nothing and
// refuses every journal-kind option; doctor refuses nothing, so it treats every option it does not
// take as unknown.
const std::vector<TCommand>& CommandTable()
{
    static const std::vector<TCommand> table = {
        {"check", "rotanik-bank check [ПАПКА] [--json]", {"--json"}, {"--replace", "--all", "--skip-invalid"},
         NotForCommand, RunCheck},
        {"import", "rotanik-bank import РІВЕНЬ ФАЙЛ [ПАПКА] [--replace] [--skip-invalid]",
         {"--replace", "--skip-invalid"}, {"--json", "--all"}, NotForCommand, RunImport},
        {"export", "rotanik-bank export РІВЕНЬ [ПАПКА] [--all]", {"--all"}, {"--json", "--replace", "--skip-invalid"},
         NotForCommand, RunExport},
        {"journal", "rotanik-bank journal on|off [ПАПКА]", {}, JournalOptions, JournalTakesOnlyOnOff, RunJournal},
        {"results", "rotanik-bank results [ПАПКА] [--since ДАТА] [--level РІВЕНЬ] [--csv | --questions [--json]]",
         {"--csv", "--since", "--level", "--questions", "--json"}, {"--html"}, NotForCommand, RunResults},
        {"report", "rotanik-bank report [ПАПКА] --html ФАЙЛ [--since ДАТА] [--level РІВЕНЬ]",
         {"--html", "--since", "--level"}, {"--csv", "--questions", "--json"}, NotForCommand, RunReport},
        {"doctor", "rotanik-bank doctor [ПАПКА] [--role РОЛЬ]", {"--role"}, {}, NotForCommand, RunDoctor},
    };
    return table;
}

int UsageError(std::ostream& err, const std::string& message)
{
    // Every usage error ends with a pointer to --help.
    err << "rotanik-bank: " << message << "\nДокладніше: rotanik-bank --help\n";
    return ExitUsage;
}

std::optional<int> ResolveFolder(const std::vector<std::string>& positional, std::size_t index,
                                 const std::string& defaultFolder, std::string& folder, std::ostream& err)
{
    // The folder is filled in even when the check below fails, so the message can show the exact
    // path that was tried.
    folder = FolderWithSeparator(positional.size() > index ? positional[index] : defaultFolder);
    // nullopt means success with folder set; a value is the exit status the caller should return
    // at once.
    if (!IsFolder(folder))
        return UsageError(err, "папки «" + folder + "» немає");
    return std::nullopt;
}

std::optional<int> ResolveLastFolder(const std::vector<std::string>& positional, std::size_t index,
                                     const std::string& defaultFolder, std::string& folder, std::ostream& err)
{
    // index is where the folder would be, so any positional past index+1 is extra. For example,
    // with index 1 and three positionals, the call is refused before the folder is looked at.
    if (positional.size() > index + 1)
        return UsageError(err, "забагато аргументів");
    return ResolveFolder(positional, index, defaultFolder, folder, err);
}

std::optional<int> ResolveLevel(const std::string& name, TLevel& level, std::ostream& err)
{
    // level is written only on success; on failure the caller's value is left untouched.
    if (const auto parsed = banks::ParseLevelName(name)) {
        level = *parsed;
        return std::nullopt;
    }
    return UsageError(err, "невідомий рівень «" + name +
                               "»; можна: Легкі, Середні, Достатні, Складні або Nuz, Ser, Dost, Vus");
}

const std::string& HelpText()
{
    // The Ukrainian help comes first, then the English, in one raw literal. Its exit statuses and
    // command lines must match ExitOk..ExitSkipped and the table.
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
  rotanik-bank journal ask-name [on|off] [ПАПКА]
      Показує або змінює, чи запитує програма на початку тесту прізвище та
      ім'я учня і клас ([Journal] AskName у prog.ini; без налаштування — не
      запитує). Ім'я потрапляє в журнал і у файл відповідей. Змінювати може
      той, хто має право записувати prog.ini (учитель).
  rotanik-bank results [ПАПКА] [--since ДАТА] [--level РІВЕНЬ] [--csv | --questions [--json]]
      Показує журнал: таблицю проходжень у хронологічному порядку й підсумок за
      рівнями (кількість проходжень, середня оцінка, скільки разів поставлено
      кожну оцінку 0–12). --since — лише від дати (РРРР-ММ-ДД або ДД.ММ.РРРР),
      --level — лише один рівень, --csv — один об'єднаний файл CSV у стандартний
      вивід. З --questions — статистика питань: скільки разів на кожне питання
      відповідали, легкість (частка правильних відповідей), розрізнення (чи
      частіше відповідають правильно ті, хто краще склав решту тесту), скільки
      разів вибрано кожен варіант і позначки з порадою, що робити; з --json —
      те саме для скриптів. Рядки, у яких комп'ютер чи користувач не збігаються
      з назвою файлу або з його власником, не враховуються й перелічуються як
      чужі або підроблені.
  rotanik-bank report [ПАПКА] --html ФАЙЛ [--since ДАТА] [--level РІВЕНЬ]
      Записує звіт для браузера й друку (один файл HTML): оцінки за рівнями з
      діаграмами, учнів, питання — ті, що потребують уваги, спершу — і рядки,
      не враховані у звіті.
  rotanik-bank doctor [ПАПКА] [--role РОЛЬ]
      Перевіряє права на цьому комп'ютері для облікового запису, під яким
      запущено: що він може в папці програми, у папці даних, у кожному банку
      й з його питаннями, з prog.ini, з файлом блокування, у Results і зі
      своїм файлом журналу (переглядати, читати, записувати, видаляти,
      змінювати права), і чи належить це його ролі. Роль (учень, учитель,
      адміністратор) визначається за групами облікового запису; --role задає
      роль, яку цей обліковий запис повинен мати. Нічого не змінює. Код
      завершення 1 — є відхилення.
  rotanik-bank --help
      Ця довідка.

РІВЕНЬ: Легкі, Середні, Достатні, Складні або назва папки Nuz, Ser, Dost, Vus
(великі чи малі літери — байдуже). ПАПКА — папка програми; без неї береться
папка, де лежить rotanik-bank.

Формат Aiken: від одного до трьох рядків питання, рівно три варіанти
«A.» «B.» «C.» (або «A)» «B)» «C)»; пробіл після позначки не обов'язковий),
потім рядок «ANSWER: X»; питання розділяються порожнім рядком.

Коди завершення: 0 — усе гаразд; 1 — знайдено помилки чи відхилення прав
або нічого не записано; 2 — неправильний виклик; 3 — import --skip-invalid
записав правильні питання, а питання з помилками пропустив.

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
  rotanik-bank journal ask-name [on|off] [FOLDER]
      Shows or changes whether a test starts by asking the student's name and
      class ([Journal] AskName in prog.ini; without it, nothing is asked). The
      name goes into the journal and the answers file. Whoever may write
      prog.ini (a teacher) may change it.
  rotanik-bank results [FOLDER] [--since DATE] [--level LEVEL] [--csv | --questions [--json]]
      Shows the journal: a table of the runs in the order of time and a summary
      per level (runs, mean grade, how many runs got each grade 0-12). --since
      keeps runs from that date on (YYYY-MM-DD or DD.MM.YYYY), --level one
      level, --csv prints one merged CSV file to standard output. --questions
      shows each question's statistics instead: answers, facility (the share
      answered right), discrimination (whether those who did better on the rest
      of the test got it right more often), how often each option was chosen,
      and flags that say what to do; --json prints them for scripts. Rows whose
      computer or login does not match their file's name or owner are not
      counted and are listed as foreign or forged.
  rotanik-bank report [FOLDER] --html FILE [--since DATE] [--level LEVEL]
      Writes a report for a browser and for paper (one HTML file): the grades
      per level with charts, the students, the questions (those that need
      attention first) and the rows the report does not count.
  rotanik-bank doctor [FOLDER] [--role ROLE]
      Checks the rights on this computer for the account it runs as: what it
      may do in the program folder, the data folder, each bank and its
      questions, prog.ini, the lock file, Results and its own journal file
      (list, read, write, remove, change rights), and whether that is what its
      role should have. The role (учень, учитель, адміністратор: student,
      teacher, administrator) comes from the account's groups; --role states
      the role the account should have. Changes nothing. Exits 1 on any
      deviation.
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
    const TCommandLine line = ReadCommandLine(args);
    // Help wins over everything, so "--help" prints the help even alongside unknown options or
    // commands.
    if (line.Help || line.Command == "help") {
        out << HelpText();
        return ExitOk;
    }
    const TCommand* command = FindCommand(line.Command);
    // Options are checked before the command name. With no command or an unknown one, a non-bank
    // option is reported as unknown in place of the missing-command message.
    if (const std::optional<std::string> problem = OptionProblem(line, command))
        return UsageError(err, *problem);
    if (line.Command.empty())
        return UsageError(err, "не вказано команду: check, import, export, journal, results, report або doctor");
    if (!command)
        return UsageError(err, "невідома команда «" + line.Command +
                                   "»; можна: check, import, export, journal, results, report, doctor");
    // TCall holds only references to line, defaultFolder and the streams, all of which outlive
    // this call.
    return command->Run({line, defaultFolder, out, err});
}

}  // namespace bank
