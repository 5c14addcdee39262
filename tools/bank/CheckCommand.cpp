// rotanik-bank check: the banks' report in two forms, lines for a person and JSON for a script,
// and a line about the journal.
#include <cstdio>

#include "bank/BankTool.h"
#include "bank/JournalCommands.h"
#include "bank/JsonText.h"
#include "banks/BankCheck.h"
#include "banks/LevelName.h"
#include "core/TestRun.h"
#include "core/Utf8.h"

namespace bank {
namespace {

using banks::TBankReport;
using banks::TFinding;
using banks::TLevelReport;
using banks::TSeverity;

// JSON severity word. Info, and any value the switch does not list, falls through to "info".
const char* SeverityName(TSeverity severity)
{
    switch (severity) {
    case TSeverity::Error:
        return "error";
    case TSeverity::Warning:
        return "warning";
    case TSeverity::Info:
        break;
    }
    return "info";
}

// The Ukrainian mark that opens each text line; it follows the same fallthrough to "до відома".
const char* SeverityMark(TSeverity severity)
{
    switch (severity) {
    case TSeverity::Error:
        return "помилка";
    case TSeverity::Warning:
        return "попередження";
    case TSeverity::Info:
        break;
    }
    return "до відома";
}

template <typename Number>
std::string JsonNumbers(const std::vector<Number>& numbers)
{
    // A comma goes before every element but the first; for example, {3, 7} gives "[3,7]" and an
    // empty vector gives "[]".
    std::string out = "[";
    for (std::size_t i = 0; i < numbers.size(); ++i)
        out += (i ? "," : "") + std::to_string(numbers[i]);
    return out + "]";
}

std::string JsonStrings(const std::vector<std::string>& texts)
{
    std::string out = "[";
    // Each text is quoted by JsonString, unlike the numbers above.
    for (std::size_t i = 0; i < texts.size(); ++i)
        out += (i ? "," : "") + JsonString(texts[i]);
    return out + "]";
}

template <typename Number>
std::string JsonOptional(const std::optional<Number>& value)
{
    // An empty optional becomes the JSON literal null.
    return value ? std::to_string(*value) : "null";
}

void WriteFindingJson(const TFinding& f, std::ostream& out)
{
    // The three keys always present. The rest are written only when set or non-empty, so a reader
    // must treat a missing key as not applying.
    out << "{\"severity\":" << JsonString(SeverityName(f.Severity))
        << ",\"kind\":" << JsonString(f.Kind) << ",\"message\":" << JsonString(f.Message);
    if (!f.Reason.empty())
        out << ",\"reason\":" << JsonString(f.Reason);
    if (f.Number)
        out << ",\"number\":" << *f.Number;
    if (!f.File.empty())
        out << ",\"file\":" << JsonString(f.File);
    if (f.Line)
        out << ",\"line\":" << *f.Line;
    if (f.Lines)
        out << ",\"lines\":" << *f.Lines;
    if (f.Offset)
        out << ",\"offset\":" << *f.Offset;
    if (f.Byte)
        out << ",\"byte\":" << *f.Byte;
    if (!f.Files.empty())
        out << ",\"files\":" << JsonStrings(f.Files);
    if (f.Suggested)
        out << ",\"suggested\":" << *f.Suggested;
    out << "}";
}

// Findings about prog.ini first, then one line per finding, each starting with the level
// ("Легкі (Nuz): ..."), a summary line per level and a closing verdict. UTF-8.
void WriteCheckText(const TBankReport& report, std::ostream& out)
{
    out << "Папка програми: " << report.Folder << "\n";
    for (const TFinding& finding : report.Findings)
        out << SeverityMark(finding.Severity) << ": " << finding.Message << "\n";
    // Collects the captions of the levels that are not ready, joined by ", ", for the closing
    // verdict.
    std::string failed;
    for (const TLevelReport& level : report.Levels) {
        const std::string label = banks::LevelLabel(level.Level);
        for (const TFinding& finding : level.Findings)
            out << label << ": " << SeverityMark(finding.Severity) << ": " << finding.Message << "\n";

        out << label << ": підсумок: ";
        if (level.Ok())
            out << "банк повний і правильний";
        else
            out << "банк НЕ готовий";
        // The denominator is QuestionNumbersDrawn, the count of numbers a test draws from. For
        // example, a level with 18 of them present reads "18 з …".
        out << ", файлів 0–20: " << level.Present << " з " << QuestionNumbersDrawn
            << "; лічильник " << LevelInfo(level.Level).CounterKey << " = " << level.Counter
            << "; помилок: " << level.Count(TSeverity::Error)
            << ", попереджень: " << level.Count(TSeverity::Warning) << "\n";
        if (!level.Ok())
            failed += (failed.empty() ? "" : ", ") + banks::LevelCaption(level.Level);
    }
    // Leftover temporary files are listed as information only; they do not affect report.Ok().
    for (const std::string& name : report.StaleTemporaries)
        out << "до відома: " << name
            << " — залишок перерваного збереження; наступне збереження питання його прибере\n";
    if (report.Ok())
        out << "Усі чотири банки повні й правильні.\n";
    else
        out << "Не всі банки готові до тестування (" << failed << ").\n";
}

// One JSON object, described in the teacher's guide; the top-level "findings" are about prog.ini
// and have the same fields as a level's:
// {"folder", "ok", "findings", "levels": [{"level", "folder", "counterKey", "ok", "present", "missing",
//   "highest", "counter", "counterText", "errors", "warnings", "findings": [{"severity", "kind",
//   "message", and where they apply "reason", "number", "file", "line", "lines", "offset",
//   "byte", "files", "suggested"}]}], "staleTemporaries": ["Nuz/.nuz3.tx.tmp-...", ...]}
void WriteCheckJson(const TBankReport& report, std::ostream& out)
{
    out << "{\"folder\":" << JsonString(report.Folder) << ",\"ok\":" << (report.Ok() ? "true" : "false")
        << ",\"findings\":[";
    // Report-level findings use the index to place commas, while levels and their findings use
    // first-item flags; both give valid JSON arrays.
    for (std::size_t i = 0; i < report.Findings.size(); ++i) {
        out << (i ? "," : "") << "\n  ";
        WriteFindingJson(report.Findings[i], out);
    }
    out << "],\"levels\":[";
    bool firstLevel = true;
    for (const TLevelReport& level : report.Levels) {
        const TLevelInfo& info = LevelInfo(level.Level);
        out << (firstLevel ? "" : ",") << "\n {\"level\":" << JsonString(banks::LevelCaption(level.Level))
            << ",\"folder\":" << JsonString(info.Folder) << ",\"counterKey\":" << JsonString(info.CounterKey)
            << ",\"ok\":" << (level.Ok() ? "true" : "false") << ",\"present\":" << level.Present
            << ",\"missing\":" << JsonNumbers(level.Missing) << ",\"highest\":" << JsonOptional(level.Highest)
            << ",\"counter\":" << level.Counter << ",\"counterText\":"
            << (level.CounterText ? JsonString(*level.CounterText) : "null")
            << ",\"errors\":" << level.Count(TSeverity::Error)
            << ",\"warnings\":" << level.Count(TSeverity::Warning) << ",\"findings\":[";
        bool firstFinding = true;
        for (const TFinding& finding : level.Findings) {
            out << (firstFinding ? "" : ",") << "\n  ";
            WriteFindingJson(finding, out);
            firstFinding = false;
        }
        out << "]}";
        firstLevel = false;
    }
    // The stale temporaries close the object, followed by a single newline.
    out << "\n],\"staleTemporaries\":" << JsonStrings(report.StaleTemporaries) << "}\n";
}

}  // namespace

int RunCheck(const TCall& call)
{
    // More than one positional is refused here with a check-specific message, before the folder is
    // resolved.
    if (call.Line.Positional.size() > 1)
        return UsageError(call.Err, "команда check приймає лише одну папку");
    std::string folder;
    if (const auto failed = ResolveFolder(call.Line.Positional, 0, call.DefaultFolder, folder, call.Err))
        return *failed;
    const TBankReport report = banks::CheckBank(folder);
    const bool json = call.Line.Has("--json");
    if (json)
        WriteCheckJson(report, call.Out);
    else
        WriteCheckText(report, call.Out);
    // Under --json the journal line goes to the error stream, so standard output holds only the
    // JSON object a script parses.
    WriteJournalCheck(folder, json ? call.Err : call.Out);
    // The exit status follows the banks' report alone; the journal line never changes it.
    return report.Ok() ? ExitOk : ExitFindings;
}

}  // namespace bank
