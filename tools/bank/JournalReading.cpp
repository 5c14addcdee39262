/*
 * Gathers what the results and report commands share: OpenJournal reads --since, --level and the
 * folder argument, loads the Results folder once into a TOpenedJournal and filters its tests, and
 * the two writers then describe the rows kept out of the figures. OpenJournal must succeed before
 * either writer runs. The writers only read the loaded TResults: its Apart rows, its Unreadable
 * list and its per-file owner checks. The local Places helper collects where the rows of chosen
 * reasons lie, naming a capped number of them while still counting all of their lines.
 */
#include "bank/JournalReading.h"

#include <algorithm>

#include "core/Errors.h"
#include "core/JournalFile.h"
#include "core/PluralForm.h"
#include "core/platform/Files.h"
#include "results/TextForms.h"

namespace bank {
namespace {

using namespace results;

// The most places named in one note; any further matching rows are shown only as ", …".
constexpr std::size_t PlacesShown = 10;

// "pc07_olena.csv:4, pc07_olena.csv:9, …": where the rows of the reasons lie, the first few.
std::string Places(const TResults& data, std::initializer_list<TApartReason> reasons, long& lines)
{
    std::string places;
    std::size_t shown = 0;
    bool more = false;
    // lines is reset on each call because WriteApartNotes reuses one variable for three separate
    // notes.
    lines = 0;
    for (const TApartRow& row : data.Apart) {
        if (std::find(reasons.begin(), reasons.end(), row.Reason) == reasons.end())
            continue;
        lines += row.Lines;
        if (shown == PlacesShown) {
            more = true;
            continue;
        }
        // shown is zero only for the first place, so no comma is put in front of it.
        places += (shown++ ? ", " : "") + row.Where();
    }
    return places + (more ? ", …" : "");
}

}  // namespace

// The steps run in order: --since, then --level, then the folder, then the disk. The first failure
// returns its exit status, and nothing after it is read.
std::optional<int> OpenJournal(const TCall& call, TOpenedJournal& journal)
{
    std::ostream& err = call.Err;
    // An empty value means the option is absent, so Since stays empty and no date limit applies.
    if (const std::string since = call.Line.Value("--since"); !since.empty()) {
        const auto parsed = ParseReportDate(since);
        if (!parsed)
            return UsageError(err, "дата «" + since + "» не розпізнана; пишіть РРРР-ММ-ДД або ДД.ММ.РРРР");
        journal.Filter.Since = *parsed;
    }
    if (const std::string levelName = call.Line.Value("--level"); !levelName.empty()) {
        TLevel level{};
        // ResolveLevel gives an exit status only when the name is not accepted, and its message
        // has already gone to err.
        if (const auto failed = ResolveLevel(levelName, level, err))
            return *failed;
        journal.Filter.Level = level;
    }
    if (const auto failed = ResolveLastFolder(call.Line.Positional, 0, call.DefaultFolder, journal.Folder, err))
        return *failed;
    journal.ResultsFolder = ResultsFolderName(journal.Folder);
    // A missing Results folder is how a switched-off journal shows, so it is reported as findings
    // rather than as a usage error.
    if (!IsFolder(journal.ResultsFolder)) {
        err << "rotanik-bank: журнал результатів вимкнено: у папці «" << journal.Folder
            << "» немає папки Results. Увімкнути: rotanik-bank journal on\n";
        return ExitFindings;
    }
    journal.Data = LoadResults(journal.ResultsFolder);
    // Only a folder that cannot be listed stops here. Single files that fail to read end up in
    // Unreadable and are reported by WriteApartNotes.
    if (journal.Data.FolderError) {
        err << "rotanik-bank: не вдалося прочитати папку «" << journal.ResultsFolder
            << "»: " << SystemReason(journal.Data.FolderError) << "\n";
        return ExitFindings;
    }
    // The filter narrows only Tests. Data keeps the whole folder, so the notes about set-apart
    // rows ignore --since and --level.
    journal.Tests = FilterTests(journal.Data.Tests, journal.Filter);
    return std::nullopt;
}

void WriteForgedRows(const TResults& data, std::ostream& out)
{
    const long forged = data.ForgedLines();
    // No forged rows means no output at all, so callers can call this unconditionally.
    if (forged == 0)
        return;
    out << "Увага: чужі або підроблені рядки — " << forged
        << " (не враховано). Програма пише кожен тест лише у файл свого комп'ютера й користувача, тож ці рядки "
           "дописано вручну:\n";
    for (const TApartRow& row : data.Apart) {
        // Only forged reasons are listed here; the other reasons are summed up by WriteApartNotes.
        if (!IsForged(row.Reason))
            continue;
        out << "  " << row.Where();
        // When the row parsed as a record, its claimed time, level, grade and student are printed
        // before the reason.
        if (row.Record) {
            const TJournalRecord& r = *row.Record;
            out << "  " << ShownMoment(r.Time) << ", " << (r.Level.empty() ? "без рівня" : r.Level) << ", оцінка "
                << r.Grade << (r.Student.empty() ? "" : ", " + r.Student);
        }
        out << " — " << row.Detail << "\n";
    }
}

void WriteApartNotes(const TResults& data, std::ostream& out)
{
    long lines = 0;
    std::string places = Places(data, {arDamaged}, lines);
    if (lines > 0)
        out << "Примітка: пропущено рядків, що не є записами журналу (пошкоджені або чужі): " << lines << " ("
            << places << ").\n";
    places = Places(data, {arDuplicate}, lines);
    if (lines > 0)
        out << "Примітка: " << PluralForm(lines, "рядок повторює", "рядки повторюють", "рядків повторюють")
            << " уже врахований тест, і " << PluralForm(lines, "його", "їх", "їх") << " не враховано: " << lines
            << " (" << places << ").\n";
    // The three kinds of answer rows that do not fit their test are merged into one note with one
    // count.
    places = Places(data, {arAnswersWithoutTest, arAnswersIncomplete, arAnswersDisagree}, lines);
    if (lines > 0)
        out << "Примітка: рядків відповідей, що не пасують до свого тесту в журналі, — " << lines
            << "; у статистиці питань їх не враховано (" << places << ").\n";
    for (const std::string& file : data.Unreadable)
        out << "Примітка: не вдалося прочитати файл " << file << ".\n";
    for (const TFileCheck& file : data.Files) {
        // Only failed and unnamed owners get a note; any other owner state says nothing.
        if (file.Owner == ocFailed)
            out << "Примітка: не вдалося дізнатися власника файлу " << file.File << " (" << SystemReason(file.Error)
                << "); його рядки з власником не звірено.\n";
        else if (file.Owner == ocUnnamed)
            out << "Примітка: файл " << file.File
                << " належить обліковому запису, якого цей комп'ютер не знає; його рядки з власником не звірено.\n";
    }
}

}  // namespace bank
