/*
 * Checks a program folder's question bank for what would break or mislead the test and the editor.
 * CheckBank first judges prog.ini, then runs CheckLevel for each level. CheckLevel reports a
 * missing or unlistable folder and missing drawn numbers, runs CheckFile on every numbered file
 * (encoding, then nine-line structure), lists undrawn and misnamed files, and ends with
 * CheckCounter. Problems with drawn files are errors, with undrawn files warnings, and the lists
 * are info; a level is Ok only without errors. Whether prog.ini could be read is decided once and
 * passed down, so counter findings are withheld when the counters are unknown.
 */
#include "banks/BankCheck.h"

#include <algorithm>
#include <cstdio>

#include "banks/BankFiles.h"
#include "banks/CounterAdvice.h"
#include "core/Cp1251.h"
#include "core/Errors.h"
#include "core/ProgIni.h"
#include "core/StaleTemporaries.h"
#include "core/TestRun.h"
#include "core/Utf8.h"
#include "core/platform/Files.h"
#include "core/platform/Paths.h"

namespace banks {
namespace {

constexpr int32_t LastDrawn = QuestionNumbersDrawn - 1;  // numbers 0 .. 20 are drawn

bool IsDrawn(int32_t number) { return number >= 0 && number <= LastDrawn; }

// The prefix runs up to and including the byte at offset, so a byte right after a line break
// counts in the new line and not the previous one.
int LineOrdinalAt(std::string_view bytes, std::size_t offset)
{
    return CountLines(bytes.substr(0, offset + 1));
}

// A Ukrainian ordinal suffix, e.g. 5 becomes "5-й".
std::string Ordinal(int number) { return std::to_string(number) + "-й"; }

// A Windows-1251 line as a short printable UTF-8 text for messages: control bytes appear as \xNN,
// and a long line is cut with an ellipsis.
std::string ShowLine(std::string_view cp1251, std::size_t maxCharacters = 40)
{
    // Windows-1251 is one byte per character, so counting bytes counts characters. A 41st byte is
    // replaced by "…", while a line of exactly 40 gets no ellipsis.
    std::string out;
    std::size_t shown = 0;
    for (const char byte : cp1251) {
        if (shown == maxCharacters) {
            out += "…";
            break;
        }
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x20 || value == 0x7F) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned>(value));
            out += buffer;
        } else {
            // Each byte is converted on its own; in a single-byte encoding every byte is a whole
            // character.
            out += Cp1251ToUtf8(std::string_view(&byte, 1));
        }
        ++shown;
    }
    return out;
}

// The answer whose flag stands on a line: lines 4, 6, 8 flag answers 1, 2, 3.
std::string FlagName(int line)
{
    static const char* const names[] = {"першої", "другої", "третьої"};
    return std::string("позначка ") + names[(line - 4) / 2] + " відповіді";
}

TFinding InvalidFinding(TQuestionCheck check, std::string_view bytes)
{
    TFinding finding;
    finding.Kind = "invalid";
    const std::vector<std::string> lines = SplitQuestionText(bytes);
    // Count is the number of lines the file holds, used both for the "file ends early" case and in
    // every message's tail.
    const int count = CountLines(bytes);
    finding.Lines = count;
    const std::string tail = " (рядків у файлі: " + std::to_string(count) + ")";
    switch (check) {
    case qcBadFlag4:
    case qcBadFlag6:
    case qcBadFlag8: {
        const int line = check == qcBadFlag4 ? 4 : check == qcBadFlag6 ? 6 : 8;
        finding.Reason = "badFlag";
        finding.Line = line;
        // Line is a zero-based index. With count 6, the flag at index 6 (the 7th line) does not
        // exist, so the message says the file ends early instead of indexing lines.
        if (line >= count) {
            finding.Message = FlagName(line) + " (" + Ordinal(line + 1) +
                              " рядок) відсутня: файл закінчується раніше" + tail;
        } else {
            // Ordinal(line + 1) shows the index as a one-based line, e.g. index 4 is the 5th line.
            finding.Message = FlagName(line) + " (" + Ordinal(line + 1) +
                              " рядок) має бути «0» або «1», а записано «" +
                              ShowLine(lines[static_cast<std::size_t>(line)]) + "»" + tail;
        }
        break;
    }
    case qcTwoCorrect:
        finding.Reason = "twoCorrect";
        finding.Message = "«1» позначено дві відповіді, а правильна має бути рівно одна" + tail;
        break;
    case qcThreeCorrect:
        finding.Reason = "threeCorrect";
        finding.Message = "«1» позначено всі три відповіді, а правильна має бути рівно одна" + tail;
        break;
    case qcNoCorrect:
    // CheckFile calls this only for checks other than qcValid; qcValid shares the last branch so
    // the switch handles every value.
    case qcValid:
        finding.Reason = "noCorrect";
        finding.Message = "жодну відповідь не позначено «1» як правильну" + tail;
        break;
    }
    return finding;
}

void CheckFile(const std::string& path, const std::string& name, int32_t number,
               TLevelReport& report)
{
    // Only numbers 0..20 are ever shown by the test, so a fault in any other file is a warning,
    // not an error.
    const TSeverity severity = IsDrawn(number) ? TSeverity::Error : TSeverity::Warning;
    auto add = [&](TFinding finding) {
        finding.Severity = severity;
        finding.Number = number;
        finding.File = name;
        // Every finding of the file gets its name, number and severity here, and its message is
        // prefixed with the file name.
        finding.Message = name + ": " + finding.Message;
        report.Findings.push_back(std::move(finding));
    };

    std::string bytes;
    if (const TSystemError error = ReadWholeFile(path, bytes)) {
        TFinding finding;
        finding.Kind = "unreadable";
        finding.Message = "не вдається прочитати (" + SystemReason(error) +
                          ") — тест зупиниться з помилкою, коли випаде це питання";
        add(std::move(finding));
        // Nothing more can be judged without the bytes, so the file yields just this one finding.
        return;
    }
    // A non-text byte and the UTF-8 suspicion exclude each other, but the structure check below
    // runs in either case.
    if (const auto offset = FirstNonTextByte(bytes)) {
        const auto value = static_cast<unsigned char>(bytes[*offset]);
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(value));
        TFinding finding;
        finding.Kind = "encoding";
        finding.Offset = *offset;
        finding.Byte = value;
        // 0x98 is not a control byte but has no character in Windows-1251, so it gets the plain
        // "byte" wording.
        finding.Message = std::string(value == 0x98 ? "байт " : "керувальний байт ") + hex + " у " +
                          std::to_string(LineOrdinalAt(bytes, *offset)) + "-му рядку (зсув " +
                          std::to_string(*offset) + ") — це не текст Windows-1251";
        add(std::move(finding));
    } else if (LooksLikeUtf8(bytes)) {
        TFinding finding;
        finding.Kind = "utf8";
        finding.Message =
            "файл, схоже, збережено в UTF-8, а не в Windows-1251 — тест покаже замість літер "
            "незрозумілі знаки";
        add(std::move(finding));
    }
    if (const TQuestionCheck check = CheckQuestionText(bytes); check != qcValid)
        add(InvalidFinding(check, bytes));
}

// settingsReadable is false when prog.ini stands there but cannot be read: the counters are then
// unknown, and the folder-wide finding says why.
void CheckCounter(const std::string& folder, const TLevelFiles& files, bool settingsReadable, TLevelReport& report)
{
    const TLevelInfo& info = LevelInfo(report.Level);
    // The counter text and number are read even when prog.ini is unreadable, so the report can
    // still show them. Only the findings below depend on settingsReadable.
    const TProgIni ini(folder + "prog.ini");
    const std::optional<std::string> text = ini.ReadText("NUMBERS", info.CounterKey);
    if (text)
        report.CounterText = Cp1251ToUtf8(*text);
    // Text that is no number reads as the default 0, which is what the "not a number" message
    // tells the user.
    report.Counter = ini.ReadNumber("NUMBERS", info.CounterKey, 0);
    if (!settingsReadable)
        return;

    // In a wider type: one past a file numbered 2147483647 is no counter value at all.
    const std::optional<int32_t> suggested = CounterPastFiles(report.Highest);
    const std::string shown = info.CounterKey + " = " + std::to_string(report.Counter);
    const std::string advice =
        "; " + CounterAdvice(info.CounterKey, report.Highest,
                             report.Highest ? files.Questions.at(*report.Highest) : std::string());
    auto add = [&](std::string reason, std::string message) {
        TFinding finding;
        finding.Severity = TSeverity::Warning;
        finding.Kind = "counter";
        finding.Reason = std::move(reason);
        finding.Message = std::move(message) + advice;
        finding.Suggested = suggested;
        finding.Number = report.Counter;
        report.Findings.push_back(std::move(finding));
    };

    // Reported on its own, besides any finding from the chain below, since Counter then is 0.
    if (text && !ParseIniNumber(*text)) {
        add("notNumber", "лічильник " + info.CounterKey + " у prog.ini («" + ShowLine(*text) +
                             "») не є числом, тож редактор вважає його нулем");
    }
    const std::string next = info.Prefix + std::to_string(report.Counter) + ".tx";
    // The chain yields at most one finding, and an existing file wins. Files 0..20 with counter 5
    // give nextExists. Files 0..20 without 7 and counter 7 give belowHighest. Counter 21 with
    // highest 20 gives nothing.
    if (files.Questions.contains(report.Counter)) {
        add("nextExists", "лічильник " + shown + ", а файл " + next +
                              " уже є — наступне збереження в редакторі запропонує замінити його");
    } else if (report.Counter < 0) {
        add("negative", "лічильник " + shown + " від'ємний — нове питання отримає файл " + next +
                            ", якого тест ніколи не бере");
    } else if (report.Highest && report.Counter < *report.Highest) {
        add("belowHighest", "лічильник " + shown + " менший за найбільший номер файлу (" +
                                std::to_string(*report.Highest) +
                                ") — згодом редактор натрапить на наявний файл");
    }
}

std::string FileList(const std::vector<std::string>& names)
{
    // At most ten names are shown; with 12 names the list ends in " … (усього 12)".
    constexpr std::size_t shownAtMost = 10;
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < shownAtMost; ++i)
        list += (i ? ", " : "") + names[i];
    if (names.size() > shownAtMost)
        list += " … (усього " + std::to_string(names.size()) + ")";
    return list;
}

TLevelReport CheckLevel(const std::string& folder, TLevel level, bool settingsReadable)
{
    TLevelReport report;
    report.Level = level;
    const TLevelInfo& info = LevelInfo(level);
    const std::string levelFolder = folder + info.Folder;

    if (!IsFolder(levelFolder)) {
        TFinding finding;
        finding.Kind = "folder";
        finding.File = info.Folder;
        finding.Message = "немає папки " + info.Folder +
                          " — тест цього рівня не знайде жодного питання";
        std::vector<std::string> names;
        // Only a case-different name that is itself a folder gets the hint, e.g. a "NUZ" folder
        // where the level expects another case.
        FolderNames(folder, names);  // the program folder was listed when it was chosen
        for (const std::string& name : names) {
            if (name != info.Folder && FoldCase(name) == FoldCase(info.Folder) && IsFolder(folder + name))
                finding.Message += " (є папка " + name + ", але назва має бути саме " + info.Folder + ")";
        }
        report.Findings.push_back(std::move(finding));
    }

    const TLevelFiles files = ListLevelFiles(folder, level);
    // The last key is the highest number, since the map is ordered.
    if (!files.Questions.empty())
        report.Highest = files.Questions.rbegin()->first;
    // A folder that is there but cannot be listed hides which files it holds: nothing can be said
    // to be missing.
    const bool listed = IsFolder(levelFolder) && !files.Error;
    if (IsFolder(levelFolder) && files.Error) {
        TFinding finding;
        finding.Kind = "folder";
        finding.Reason = "unreadable";
        finding.File = info.Folder;
        finding.Message = "не вдається переглянути папку " + info.Folder + " (" + SystemReason(files.Error) +
                          ") — перевірка не бачить, які питання в ній є";
        report.Findings.push_back(std::move(finding));
    }

    // Missing is filled even when the folder could not be listed, but findings are added only when
    // the listing can be trusted.
    for (int32_t number = 0; number <= LastDrawn; ++number) {
        if (files.Questions.contains(number)) {
            ++report.Present;
            continue;
        }
        report.Missing.push_back(number);
        if (listed) {
            TFinding finding;
            finding.Kind = "missing";
            finding.Number = number;
            finding.File = info.Prefix + std::to_string(number) + ".tx";
            finding.Message = "бракує файлу " + finding.File +
                              " — тест зупиниться з помилкою, коли випаде це питання";
            report.Findings.push_back(std::move(finding));
        }
    }

    std::vector<std::string> undrawn;
    // Undrawn files are checked too; CheckFile gives their faults warning severity.
    for (const auto& [number, name] : files.Questions) {
        CheckFile(levelFolder + PathSeparator + name, name, number, report);
        if (!IsDrawn(number))
            undrawn.push_back(name);
    }
    if (!undrawn.empty()) {
        TFinding finding;
        finding.Severity = TSeverity::Info;
        finding.Kind = "undrawn";
        finding.Files = undrawn;
        finding.Message = "тест бере лише питання 0–20, тож ніколи не покаже: " + FileList(undrawn);
        report.Findings.push_back(std::move(finding));
    }
    if (!files.Misnamed.empty()) {
        TFinding finding;
        finding.Severity = TSeverity::Info;
        finding.Kind = "misnamed";
        finding.Files = files.Misnamed;
        finding.Message = "назви не за правилом " + info.Prefix + "<номер>.tx, тест їх не читає: " +
                          FileList(files.Misnamed);
        report.Findings.push_back(std::move(finding));
    }

    CheckCounter(folder, files, settingsReadable, report);
    return report;
}

// prog.ini that is there but is no file, or cannot be read: the editor cannot save a question and
// an import writes nothing until it is put right. What is no file is not opened: a named pipe
// would block the read.
std::optional<TFinding> CheckSettingsFile(const std::string& folder)
{
    const std::string fileName = folder + "prog.ini";
    TFinding finding;
    finding.Severity = TSeverity::Warning;
    finding.Kind = "settings";
    finding.File = "prog.ini";
    // The kind is judged before any read, so a folder or other non-file is never opened.
    const TPathKind kind = PathKindOf(fileName);
    if (kind == pkNone)
        return std::nullopt;  // missing, or not to be looked at: the read below would say no more
    if (kind != pkFile) {
        finding.Reason = "notAFile";
        const bool folder = kind == pkFolder;
        finding.Message = std::string("prog.ini — не файл, а ") + (folder ? "папка" : "щось інше") +
                          ": лічильників не можна ні прочитати, ні записати, тож редактор не збереже жодного "
                          "питання, а імпорт нічого не запише. Приберіть або перейменуйте " +
                          (folder ? "цю папку" : "його");
        return finding;
    }
    std::string bytes;
    // A readable prog.ini yields no finding here. Whether its counters are numbers is judged per
    // level in CheckCounter.
    if (const TSystemError readError = ReadWholeFile(fileName, bytes)) {
        finding.Reason = "unreadable";
        finding.Message = "prog.ini не вдається прочитати (" + SystemReason(readError) +
                          "): лічильники невідомі, редактор не збереже жодного питання, а імпорт нічого не запише";
        return finding;
    }
    return std::nullopt;
}

}  // namespace

// Bytes the test would show as no letter at all: 0x98 has no character in Windows-1251, and
// control bytes other than tab and line breaks show as boxes or nothing.
std::optional<std::size_t> FirstNonTextByte(std::string_view bytes)
{
    // Carriage return, line feed and tab are the only control bytes allowed. DEL and 0x98 are
    // refused as well.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 0x98 || b == 0x7F || (b < 0x20 && b != '\r' && b != '\n' && b != '\t'))
            return i;
    }
    return std::nullopt;
}

// A file saved as UTF-8 by mistake: Ukrainian text in Windows-1251 is practically never valid
// UTF-8 once it holds a letter outside ASCII, so valid multi-byte UTF-8 gives it away.
bool LooksLikeUtf8(std::string_view bytes)
{
    // Pure ASCII is valid in both encodings, so only a high byte makes the UTF-8 test meaningful.
    const bool hasHighByte = std::any_of(bytes.begin(), bytes.end(),
                                         [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return hasHighByte && IsValidUtf8(bytes);
}

int CountLines(std::string_view text)
{
    // The piece after a final line break is not counted as a line, and empty text has no lines.
    const auto lines = static_cast<int>(SplitQuestionText(text).size());
    const bool endsWithBreak = !text.empty() && (text.back() == '\r' || text.back() == '\n');
    return endsWithBreak ? lines - 1 : (text.empty() ? 0 : lines);
}

// Warnings and info never make a level fail.
bool TLevelReport::Ok() const { return Count(TSeverity::Error) == 0; }

int TLevelReport::Count(TSeverity severity) const
{
    return static_cast<int>(std::count_if(Findings.begin(), Findings.end(),
                                          [&](const TFinding& f) { return f.Severity == severity; }));
}

bool TBankReport::Ok() const
{
    // The bank-wide prog.ini finding is a warning, so only the levels decide.
    return std::all_of(Levels.begin(), Levels.end(), [](const TLevelReport& l) { return l.Ok(); });
}

TBankReport CheckBank(const std::string& folder)
{
    TBankReport report;
    report.Folder = folder;
    if (auto settings = CheckSettingsFile(folder))
        report.Findings.push_back(std::move(*settings));
    // At this point Findings can hold only the settings finding, so empty means prog.ini is absent
    // or readable.
    const bool settingsReadable = report.Findings.empty();
    for (const TLevel level : AllLevels)
        report.Levels[static_cast<std::size_t>(level)] = CheckLevel(folder, level, settingsReadable);
    report.StaleTemporaries = FindStaleTemporaries(folder);
    return report;
}

}  // namespace banks
