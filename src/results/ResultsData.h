#pragma once
// Everything the journal's folder holds, read once: the finished tests that the figures are made
// of, each with its twenty answers where the answers file shows them, and every row that is kept
// out of the figures, with where it lies and why. The bank tool's reports, the HTML report and the
// teacher's desk all start here: LoadResults, then FilterTests, then the summaries
// (ResultsReport.h), the item statistics (ItemStatistics.h) or the HTML report (HtmlReport.h).
//
// Who can write what: every user appends to their own files "<computer>_<login>.csv" and
// "<computer>_<login>.answers.csv", and can edit them as they like. So a row is believed only as
// the row of the file it lies in: a row whose computer or login gives another file's name, and a
// row in a file that belongs to another account than its login (where the system can tell), is
// set apart as forged or foreign, named, and never counted.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/JournalRecord.h"
#include "core/Questions.h"
#include "core/platform/SystemError.h"
#include "results/JournalRows.h"

namespace results {

// One version of a question: the text that tests read from one question file. A question edited
// since is another version, with another fingerprint, and gets figures of its own.
struct TQuestionVersion {
    TLevel Level = lvEasy;
    std::string LevelName;    // "Легкі", UTF-8, as the answers file holds it
    std::string File;         // "nuz7.tx"
    int Number = 0;           // 7
    std::string Fingerprint;  // twelve lower-case hexadecimal digits
};

// How one question of a test was answered.
struct TGivenAnswer {
    std::uint32_t Version = 0;  // its index in TResults::Versions
    std::uint8_t Chosen = 0;    // the option chosen, 1 to 3; 0 where no answer was accepted
    bool Correct = false;
};

enum TAnswersState : int {
    asJoined,    // Answers holds the test's 20 answers, the first question first
    asNone,      // the answers file shows nothing of this test: a row written before the program kept
                 // answers, or an answers file that is gone
    asSetApart,  // rows of its answers were found but failed the checks: they are in TResults::Apart
};

// One finished test: a row of the journal that passed every check, and its answers.
struct TTest {
    TJournalRow Journal;
    TAnswersState AnswersState = asNone;
    std::vector<TGivenAnswer> Answers;  // 20 when asJoined, else none
};

// Why rows are kept out of the figures.
enum TApartReason : int {
    arDamaged,             // no row of the journal's or of the answers file's form: damaged, or
                           // written by hand or by another program
    arForeignName,         // the row's computer or login give another file's name than the one it
                           // lies in: forged, or copied from another file
    arForeignOwner,        // the file belongs to another account than the row's login
    arDuplicate,           // the same test (time, computer, login, student) a second time
    arAnswersWithoutTest,  // answers of a test that the journal has no counted row for
    arAnswersIncomplete,   // a test's answers are not the questions 1 to 20 once each, or hold one
                           // question file twice
    arAnswersDisagree,     // a test's answers disagree with its journal row: the level, or the
                           // count of correct answers
};

// A reason as a teacher reads it, short, lower case: "пошкоджений рядок", "чужий або підроблений: не
// той комп'ютер чи користувач", ...
std::string ApartReasonText(TApartReason reason);

// Whether the reason marks rows as forged or foreign (arForeignName, arForeignOwner).
bool IsForged(TApartReason reason);

// Lines of one file kept out of the figures for one reason: a single line, a run of lines with
// the same complaint, or the answers rows of one test.
struct TApartRow {
    TApartReason Reason = arDamaged;
    std::string File;    // the file's name in the folder, printable
    int Line = 0;        // the first line, counted from 1
    int LastLine = 0;    // the last line: Line for a single one
    int Lines = 1;       // how many lines it stands for
    std::string Detail;  // what exactly is wrong, in Ukrainian, printable; may be empty
    // The journal row these lines are, or whose answers they are, where there is one: a forged
    // row shows what it claims.
    std::optional<TJournalRecord> Record;

    // "pc07_olena.csv:4" or "pc07_olena.answers.csv:22–41".
    std::string Where() const;
};

// What was found out about the owner of one journal or answers file.
enum TOwnerCheck : int {
    ocMatched,      // an ordinary account, the login of the file's rows
    ocMismatched,   // another account than the login of (some of) its rows: those are set apart
    ocNoWriter,     // the folder owner's or an administrator's file: whoever copied or made it, its
                    // owner says nothing of who took the tests (a teacher's copy of the folder)
    ocUnnamed,      // an account this computer has no name for
    ocNotKept,      // the system keeps no owners that tell (Wine)
    ocFailed,       // the owner could not be read: Error
};

struct TFileCheck {
    std::string File;  // printable
    bool Answers = false;         // an answers file, else a journal file
    TOwnerCheck Owner = ocNotKept;
    std::string OwnerName;        // the owner's login, where it has one
    TSystemError Error;           // ocFailed
    long Rows = 0;                // its rows that passed every check
};

struct TResults {
    std::vector<TTest> Tests;                // in the order of time: every test the figures may count
    std::vector<TQuestionVersion> Versions;  // every question version that a counted test shows
    std::vector<TApartRow> Apart;            // in the order of file and line
    std::vector<TFileCheck> Files;           // each journal and answers file read, in the order of name
    std::vector<std::string> Unreadable;     // files that could not be read: "name (reason)", printable
    int OtherFiles = 0;                      // entries that are neither journal nor answers file
    TSystemError FolderError;                // the folder could not be listed: nothing is known

    // How many lines were kept out for the reason, and for any reason.
    long ApartLines(TApartReason reason) const;
    long ApartLines() const;
    // Lines kept out as forged or foreign (arForeignName and arForeignOwner).
    long ForgedLines() const;
    // Files whose owner was compared with their rows' login, and files where the system could not
    // tell (ocNoWriter is neither: nothing to tell).
    long OwnersChecked() const;
    long OwnersUnknown() const;
};

// Reads every journal file and answers file of resultsFolder (a path that ends without a
// separator): only regular "*.csv" files, each at most 64 MB. Then:
// - a line that is no row of its file's form is set apart (arDamaged); headers and empty lines are
//   neither rows nor damage;
// - a row whose computer and login do not give the name of the file it lies in (JournalFileName,
//   AnswersFileName; letter case aside) is set apart (arForeignName);
// - a row of a file that belongs to an ordinary account other than the row's login is set apart
//   (arForeignOwner). Where the system cannot tell (Wine; an account without a name; a file of
//   the folder's own owner or of an administrator, as in a teacher's copy), owners are not
//   compared, and Files says so;
// - a journal row that repeats an earlier one's time, computer, login and student is set apart;
// - each test's answers rows (the same time, computer, login and student as its journal row) are
//   joined to it when they are its questions 1 to 20 once each, each question file once, with the
//   journal row's level and, all told, its count of correct answers. Otherwise they are set apart,
//   and the test still counts in the grades, without answers (asSetApart).
// Reading never stops at a bad file or line; FolderError is set only when the folder itself could
// not be listed.
TResults LoadResults(const std::string& resultsFolder);

// The tests that pass the filter, in the same order.
std::vector<TTest> FilterTests(const std::vector<TTest>& tests, const TResultsFilter& filter);

// The journal rows of the tests, for what takes rows (MergedJournalCsv, SummarizeByLevel).
std::vector<TJournalRow> JournalRowsOf(const std::vector<TTest>& tests);

}  // namespace results
