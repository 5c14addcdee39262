// The results journal's core: the row's text form, the file's name, the locked append and which
// runs give a row.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <mutex>
#include <sstream>
#include <vector>

#include "FileFixture.h"
#include "core/JournalFile.h"
#include "core/JournalRecord.h"
#include "core/JournalWriter.h"
#include "core/RunJournal.h"

namespace fs = std::filesystem;

namespace {

TJournalRecord SampleRecord()
{
    TJournalRecord record;
    record.Time = "2026-12-16T09:05:07+02:00";
    record.Computer = "lab-pc07";
    record.Login = "olena";
    record.Level = "Середні";
    record.Correct = 15;
    record.Wrong = 5;
    record.Grade = "8";
    record.Seconds = 312;
    return record;
}

// Splits on CRLF only, so a CR or LF inside a field stays in its line; a final CRLF adds no empty
// line, and a tail without one is kept: "a\r\nb\r\n" and "a\r\nb" both give {"a", "b"}.
std::vector<std::string> Lines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The UTF-8 byte order mark, which a new journal file starts with before its header.
const std::string Bom = "\xEF\xBB\xBF";

}  // namespace

// Fields go out in record order, joined by ';', with an empty student field still closed by its
// ';' and the line ended by CRLF; parsing the formatted line must give back an equal record.
TEST(JournalLine, FieldsInOrderAndBackAgain)
{
    TJournalRecord record = SampleRecord();
    EXPECT_EQ(FormatJournalLine(record), "2026-12-16T09:05:07+02:00;lab-pc07;olena;Середні;15;5;8;312;\r\n");
    EXPECT_EQ(ParseJournalLine(FormatJournalLine(record)), record);

    // A name with the separator, a quote or outer blanks is quoted and comes back whole.
    record.Login = "o;l\"e";
    record.Computer = " pc ";
    record.Level.clear();  // a run started without a level
    record.Student = "Петренко-Іваненко Олена, 7-Б";
    const std::string line = FormatJournalLine(record);
    EXPECT_EQ(line, "2026-12-16T09:05:07+02:00;\" pc \";\"o;l\"\"e\";;15;5;8;312;Петренко-Іваненко Олена, 7-Б\r\n");
    EXPECT_EQ(ParseJournalLine(line), record);

    EXPECT_EQ(JournalHeader(),
              "Дата і час;Комп'ютер;Користувач;Рівень;Правильні;Неправильні;Оцінка;Секунди;Учень");
    // The header must not parse as a record, so a reader of the file drops it like any other
    // non-record line.
    EXPECT_EQ(ParseJournalLine(JournalHeader()), std::nullopt);
}

// Rows of eight fields, with or without the byte order mark and with or without an empty ninth
// field, all read as the same record with an empty Student.
TEST(JournalLine, RowsWrittenBeforeTheNameWasAskedStillRead)
{
    const std::string oldHeader = "Дата і час;Комп'ютер;Користувач;Рівень;Правильні;Неправильні;Оцінка;Секунди";
    EXPECT_EQ(ParseJournalLine(Bom + oldHeader), std::nullopt);
    // Brace order follows the fields: time, computer, login, level, correct, wrong, grade,
    // seconds, student.
    TJournalRecord expected{"2026-12-16T09:05:07+02:00", "pc", "u", "Легкі", 20, 0, "12", 1, ""};
    EXPECT_EQ(ParseJournalLine(Bom + "2026-12-16T09:05:07+02:00;pc;u;Легкі;20;0;12;1"), expected);
    EXPECT_EQ(ParseJournalLine("2026-12-16T09:05:07+02:00;pc;u;Легкі;20;0;12;1;"), expected);
}

TEST(JournalLine, StudentFieldIsNameCommaClass)
{
    EXPECT_EQ(StudentField("Петренко Олена", "7-Б"), "Петренко Олена, 7-Б");
    struct TCase {
        const char* Field;
        bool Valid;
        const char* Name;
        const char* Class;
    } cases[] = {
        {"Петренко Олена, 7-Б", true, "Петренко Олена", "7-Б"},
        {"Шевчук, Ігор, 10", true, "Шевчук, Ігор", "10"},  // the class is what follows the last comma
        {"", true, "", ""},                                  // the name was not asked
        {"Петренко Олена", false, "", ""},
        {"Петренко Олена, ", false, "", ""},
        {", 7-Б", false, "", ""},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(IsStudentField(c.Field), c.Valid) << c.Field;
        const auto student = SplitStudentField(c.Field);
        // The *c.Field check separates the valid empty field, which must yield no student, from a
        // valid field that must split.
        if (c.Valid && *c.Field) {
            ASSERT_TRUE(student) << c.Field;
            EXPECT_EQ(student->Name, c.Name);
            EXPECT_EQ(student->Class, c.Class);
        } else {
            EXPECT_FALSE(student) << c.Field;
        }
    }
    // A ninth field that is not a valid student field rejects the whole line.
    EXPECT_EQ(ParseJournalLine("2026-12-16T09:05:07+02:00;pc;u;Легкі;20;0;12;1;без класу"), std::nullopt);
}

TEST(JournalLine, DamagedOrForeignLinesAreNoRecords)
{
    // Each line breaks exactly one rule, so each rejection is tested on its own; "more than 20
    // answers" is 15 + 6 = 21, and 15 + 5 = 20 with grade 9 fails only because the grade does not
    // fit the count.
    const char* lines[] = {
        "",
        "hello",
        "2026-12-16T09:05:07+02:00;pc;u;Легкі;15;5;8",          // a field short
        "2026-12-16T09:05:07+02:00;pc;u;Легкі;15;5;8;312;a, 1;x",  // a field too many
        "2026-12-16 09:05:07;pc;u;Легкі;15;5;8;312",            // no offset
        "2026-02-30T09:05:07+02:00;pc;u;Легкі;15;5;8;312",      // no such day
        "2026-12-16T09:05:07+02:00;pc;u;Easy;15;5;8;312",       // unknown level
        "2026-12-16T09:05:07+02:00;pc;u;Легкі;15;5;9;312",      // grade not of the count
        "2026-12-16T09:05:07+02:00;pc;u;Легкі;15;6;8;312",      // more than 20 answers
        "2026-12-16T09:05:07+02:00;pc;u;Легкі;-1;5;;312",       // negative count
        "2026-12-16T09:05:07+02:00;pc;u;Легкі;15;5;8;3s",       // seconds no number
        "2026-12-16T09:05:07+02:00;\"pc;u;Легкі;15;5;8;312",    // quote left open
        "2026-12-16T09:05:07+02:00;p\"c;u;Легкі;15;5;8;312",    // stray quote
        "2026-12-16T09:05:07+02:00;pc;u\x1b[2J;Легкі;15;5;8;312",  // a terminal control sequence
        "2026-12-16T09:05:07+02:00;pc;\xff;Легкі;15;5;8;312",   // broken UTF-8
    };
    for (const char* line : lines)
        EXPECT_EQ(ParseJournalLine(line), std::nullopt) << line;
}

TEST(JournalLine, LocalTimeCarriesItsOffset)
{
    // The zone is given as a POSIX TZ string. Both instants are 09:05:07 local, and they lie
    // 15814800 s apart: 183 days (15811200 s) plus the one hour by which the offset differs.
    SKIP_WITHOUT(sfTimeZoneVariable);
    {
        const TScopedTimeZone kyiv("EET-2EEST,M3.5.0/3,M10.5.0/4");
        EXPECT_EQ(IsoLocalTime(1797404707), "2026-12-16T09:05:07+02:00");  // winter
        EXPECT_EQ(IsoLocalTime(1781589907), "2026-06-16T09:05:07+03:00");  // summer
    }
    const TScopedTimeZone utc("UTC");
    EXPECT_EQ(IsoLocalTime(0), "1970-01-01T00:00:00+00:00");
}

TEST(JournalLine, TimeWithItsOffsetIsOneMoment)
{
    // The offset is subtracted to reach UTC: 09:05:07+02:00 and 02:05:07-05:00 both land on
    // 07:05:07Z. The leap day exists in 2024 and not in 2023, which yields nullopt.
    EXPECT_EQ(JournalTimeToUtc("2026-12-16T09:05:07+02:00"), 1797404707);
    EXPECT_EQ(JournalTimeToUtc("2026-12-16T07:05:07+00:00"), 1797404707);
    EXPECT_EQ(JournalTimeToUtc("2026-12-16T02:05:07-05:00"), 1797404707);
    EXPECT_EQ(JournalTimeToUtc("2024-02-29T00:00:00+00:00"), 1709164800);
    EXPECT_EQ(JournalTimeToUtc("2023-02-29T00:00:00+00:00"), std::nullopt);
}

TEST(JournalFileName, UnsafeCharactersAreReplaced)
{
    // The name is computer, '_', login, ".csv". Path signs, blanks, control characters and each
    // invalid UTF-8 byte become '_' ("pc\n" plus two bad bytes gives "pc" plus three '_' and the
    // joining '_'). An empty part becomes "unknown".
    struct TCase {
        const char* Computer;
        const char* Login;
        const char* Expected;
    } cases[] = {
        {"lab-pc07", "olena", "lab-pc07_olena.csv"},
        {"ПК-учня", "Олена", "ПК-учня_Олена.csv"},
        {"../..", "/etc/passwd", "_._.___etc_passwd.csv"},
        {"pc.school.ua", "a..b", "pc.school.ua_a._b.csv"},
        {".hidden", "user.", "_hidden_user_.csv"},
        {"pc 1", "C:\\x*y?<z>|\"", "pc_1_C__x_y__z___.csv"},
        {"", "", "unknown_unknown.csv"},
        {"pc", "olena.answers", "pc_olena_answers.csv"},  // never another user's answers file
        {"pc\n", "\xff\xfe", "pc____.csv"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(JournalFileName(c.Computer, c.Login), c.Expected) << c.Computer << " " << c.Login;

    // The computer part is cut to 64 characters and the login to 32. Counting in characters means
    // 100 two-byte "я" keep 32 whole letters (64 bytes), with no UTF-8 sequence split.
    std::string ya100, ya32;
    for (int i = 0; i < 100; ++i)
        ya100 += "я";  // two bytes each
    for (int i = 0; i < 32; ++i)
        ya32 += "я";
    const std::string longName = JournalFileName(std::string(300, 'a'), ya100);
    EXPECT_EQ(longName, std::string(64, 'a') + "_" + ya32 + ".csv");
    EXPECT_EQ(longName.find('/'), std::string::npos);
}

// With no Results folder the append reports Off and creates nothing; a plain file named Results
// counts as no folder and keeps its bytes.
TEST(JournalAppend, WithoutResultsFolderNothingIsCreated)
{
    TTempFolder folder;
    WriteBytes(folder / "prog.ini", "[NUMBERS]\r\n");
    EXPECT_EQ(AppendJournalRecord(folder.Path(), SampleRecord()).Outcome, TJournalOutcome::Off);
    EXPECT_EQ(FolderEntries(folder.Path()), std::set<std::string>{"prog.ini"});

    // A file named Results is no journal folder either.
    WriteBytes(folder / "Results", "");
    EXPECT_EQ(AppendJournalRecord(folder.Path(), SampleRecord()).Outcome, TJournalOutcome::Off);
    EXPECT_EQ(ReadBytes(folder / "Results"), "");
}

// The installed program folder holds Results as a link into the teachers' folder, which dangles
// while the journal is off.
TEST(JournalAppend, ALinkToAFolderNotMadeIsOffAndAMadeOneIsWritten)
{
    SKIP_WITHOUT(sfSymlinks);
    TTempFolder program;
    TTempFolder data;
    // The link points at a folder not yet created. While it dangles the append is Off and nothing
    // is made at either end; once the target exists, the file is written through the link.
    fs::create_directory_symlink(data / "Results", program / "Results");
    EXPECT_EQ(AppendJournalRecord(program.Path(), SampleRecord()).Outcome, TJournalOutcome::Off);
    EXPECT_TRUE(FolderEntries(data.Path()).empty());
    EXPECT_EQ(FolderEntries(program.Path()), std::set<std::string>{"Results"});

    ASSERT_TRUE(fs::create_directory(data / "Results"));
    EXPECT_EQ(AppendJournalRecord(program.Path(), SampleRecord()).Outcome, TJournalOutcome::Written);
    EXPECT_EQ(ReadBytes(data / "Results/lab-pc07_olena.csv"),
              Bom + JournalHeader() + "\r\n" + FormatJournalLine(SampleRecord()));
}

// Only the first append into a new file writes the mark and header; the second adds just its row.
TEST(JournalAppend, NewFileGetsMarkAndHeaderThenRows)
{
    TTempFolder folder;
    ASSERT_TRUE(fs::create_directory(folder / "Results"));
    TJournalRecord second = SampleRecord();
    second.Correct = 20;
    second.Wrong = 0;
    second.Grade = "12";
    EXPECT_EQ(AppendJournalRecord(folder.Path(), SampleRecord()).Outcome, TJournalOutcome::Written);
    EXPECT_EQ(AppendJournalRecord(folder.Path(), second).Outcome, TJournalOutcome::Written);

    EXPECT_EQ(FolderEntries(folder / "Results"), std::set<std::string>{"lab-pc07_olena.csv"});
    const std::string bytes = ReadBytes(folder / "Results/lab-pc07_olena.csv");
    EXPECT_EQ(bytes, Bom + JournalHeader() + "\r\n" + FormatJournalLine(SampleRecord()) + FormatJournalLine(second));

    // A last line left open by a hand edit keeps its own line.
    WriteBytes(folder / "Results/lab-pc07_olena.csv", bytes + "note");
    EXPECT_EQ(AppendJournalRecord(folder.Path(), second).Outcome, TJournalOutcome::Written);
    EXPECT_EQ(ReadBytes(folder / "Results/lab-pc07_olena.csv"), bytes + "note\r\n" + FormatJournalLine(second));
}

// The journal file must be created without group or others write bits.
TEST(JournalAppend, NobodyElseMayChangeAUsersRows)
{
    SKIP_WITHOUT(sfPermissionBits);
    TTempFolder folder;
    ASSERT_TRUE(fs::create_directory(folder / "Results"));
    EXPECT_EQ(AppendJournalRecord(folder.Path(), SampleRecord()).Outcome, TJournalOutcome::Written);
    const fs::perms bits = fs::status(folder / "Results/lab-pc07_olena.csv").permissions();
    EXPECT_EQ(bits & (fs::perms::group_write | fs::perms::others_write), fs::perms::none);
}

namespace {

// A journal that cannot be written: the append fails and leaves everything as it was.
class UnwritableJournal : public ::testing::Test {
protected:
    // Every case starts from an existing Results folder; FileName is where the sample record's row
    // would go.
    UnwritableJournal() { fs::create_directory(Folder / "Results"); }

    TTempFolder Folder;
    const std::string FileName = Folder / "Results/lab-pc07_olena.csv";
};

}  // namespace

TEST_F(UnwritableJournal, FolderInTheFilesPlace)
{
    // A folder in the file's place fails with ekIsFolder and is left empty.
    ASSERT_TRUE(fs::create_directory(FileName));
    const TJournalAppend append = AppendJournalRecord(Folder.Path(), SampleRecord());
    EXPECT_EQ(append.Outcome, TJournalOutcome::Failed);
    EXPECT_EQ(append.Error.Kind, ekIsFolder) << "the failure says why";
    EXPECT_TRUE(FolderEntries(FileName).empty());
}

// A pipe in its place refuses at once instead of waiting for a reader.
TEST_F(UnwritableJournal, PipeInTheFilesPlace)
{
    // Opening a FIFO for writing with no reader blocks on POSIX, so this test would hang rather
    // than fail if the append opened it plainly.
    SKIP_WITHOUT(sfFifos);
    MakeFifo(FileName);
    EXPECT_EQ(AppendJournalRecord(Folder.Path(), SampleRecord()).Outcome, TJournalOutcome::Failed);
}

TEST_F(UnwritableJournal, LinkIsNotFollowed)
{
    SKIP_WITHOUT(sfSymlinks);
    WriteBytes(Folder / "elsewhere", "x");
    // A symlink at the file's path makes the append fail, and the file it points to keeps its
    // byte.
    fs::create_symlink(Folder / "elsewhere", FileName);
    EXPECT_EQ(AppendJournalRecord(Folder.Path(), SampleRecord()).Outcome, TJournalOutcome::Failed);
    EXPECT_EQ(ReadBytes(Folder / "elsewhere"), "x");
}

// A full disk: the part of the line that went in is taken back.
TEST_F(UnwritableJournal, FullDisk)
{
    SKIP_WITHOUT(sfFileSizeLimit);
    WriteBytes(FileName, Bom + JournalHeader() + "\r\n");
    const std::string before = ReadBytes(FileName);
    {
        // The limit leaves room for only 10 more bytes, less than the row, so the write stops
        // short. The check after the block shows the file cut back to its old size.
        TFileSizeLimit limit(before.size() + 10);
        const TJournalAppend append = AppendJournalRecord(Folder.Path(), SampleRecord());
        EXPECT_EQ(append.Outcome, TJournalOutcome::Failed);
        EXPECT_TRUE(append.Error) << "a write that stops short is a failure with a reason";
    }
    EXPECT_EQ(ReadBytes(FileName), before);
}

// A read-only folder, for a user whom permissions bind.
TEST_F(UnwritableJournal, ReadOnlyFolder)
{
    // The check runs as an unprivileged user, since a privileged one can pass permission bits. The
    // folder is made writable again before any skip or check, whatever the outcome; an empty
    // string means the lambda did not throw, and nullopt means no such user could be had.
    SKIP_WITHOUT(sfReadOnlyFolder);
    MakeFolderReadOnly(Folder / "Results");
    const auto outcome = RunUnprivileged([&] {
        if (AppendJournalRecord(Folder.Path(), SampleRecord()).Outcome != TJournalOutcome::Failed)
            throw std::runtime_error("written into a read-only folder");
    });
    MakeFolderWritable(Folder / "Results");
    if (!outcome)
        GTEST_SKIP() << "cannot drop to an unprivileged user here";
    EXPECT_EQ(*outcome, "");
    EXPECT_TRUE(FolderEntries(Folder / "Results").empty());
}

TEST(JournalAppend, InTheSharedFolderAnotherUsersFileIsNotWritten)
{
    SKIP_WITHOUT(sfOtherUsers);
    TTempFolder folder;
    ASSERT_TRUE(fs::create_directory(folder / "Results"));
    // A sticky folder writable by all, holding a file that is writable by all but owned by another
    // user: the append still refuses with ekDenied and leaves the file empty.
    fs::permissions(folder / "Results", static_cast<fs::perms>(01777));
    const std::string fileName = folder / "Results/lab-pc07_olena.csv";
    WriteBytes(fileName, "");
    GiveTo(fileName, 65534, 65534);
    fs::permissions(fileName, static_cast<fs::perms>(0666));
    const TJournalAppend append = AppendJournalRecord(folder.Path(), SampleRecord());
    EXPECT_EQ(append.Outcome, TJournalOutcome::Failed);
    EXPECT_EQ(append.Error.Kind, ekDenied);
    EXPECT_EQ(ReadBytes(fileName), "");
}

namespace {

// RowsEach rows per copy; it must stay below 10000 so the Seconds keys of the two copies cannot
// overlap.
constexpr int RowsEach = 500;

// A copy of the program appending its rows: program folder, copy number.
const TChildRole RowAppender("appends-journal-rows", [](const std::vector<std::string>& arguments) {
    int failures = 0;
    for (int i = 0; i < RowsEach; ++i) {
        TJournalRecord record = SampleRecord();
        // Each row's key is copy * 10000 + i, e.g. copy 1, row 3 gives 10003, so every row of both
        // copies differs.
        record.Seconds = std::stoi(arguments.at(1)) * 10000 + i;
        failures += AppendJournalRecord(arguments.at(0), record).Outcome != TJournalOutcome::Written;
    }
    // Any append that is not Written makes the child exit with 1, which the parent sees through
    // Wait.
    return failures == 0 ? 0 : 1;
});

}  // namespace

// Two copies of the program on one computer, each appending 500 rows to the same file.
TEST(JournalAppend, TwoProcessesAppendWholeLines)
{
    TTempFolder folder;
    ASSERT_TRUE(fs::create_directory(folder / "Results"));
    std::vector<TChildProcess> children;
    for (int copy = 0; copy < 2; ++copy) {
        children.emplace_back("appends-journal-rows", std::vector<std::string>{folder.Path(), std::to_string(copy)});
        ASSERT_TRUE(children.back().Started());
    }
    for (TChildProcess& child : children)
        EXPECT_EQ(child.Wait(), 0);

    const std::string bytes = ReadBytes(folder / "Results/lab-pc07_olena.csv");
    ASSERT_TRUE(bytes.starts_with(Bom + JournalHeader() + "\r\n"));
    ASSERT_TRUE(bytes.ends_with("\r\n"));
    // The mark is cut off first so the header is exactly lines[0], which the loop skips by
    // starting at 1.
    const std::vector<std::string> lines = Lines(bytes.substr(Bom.size()));
    ASSERT_EQ(lines.size(), 1u + 2 * RowsEach);
    std::set<int64_t> seen;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto record = ParseJournalLine(lines[i]);
        ASSERT_TRUE(record) << lines[i];
        seen.insert(record->Seconds);
    }
    EXPECT_EQ(seen.size(), 2u * RowsEach);
}

namespace {

// Rows that the run journal hands over, collected for the checks.
struct TCollected {
    std::mutex Mutex;
    std::vector<TJournalRecord> Rows;
};

class RunJournalTest : public ::testing::Test {
protected:
    // The host stubs out sound, warnings and results, so runs here only drive the journal.
    class TSilentHost : public TTestRunHost {
        void StopMusic() override {}
        void StartMusic() override {}
        void PlayAnswerSound(bool) override {}
        void ShowWarning(const std::string&) override {}
        void ShowResults(bool) override {}
    } FHost;
    TTestRun FRun{FHost, "/nonexistent/"};
    std::shared_ptr<TCollected> FCollected = std::make_shared<TCollected>();
    TRunJournal FJournal{std::make_unique<TJournalWriter>([c = FCollected](const TFinishedTest& test) {
        std::lock_guard lock(c->Mutex);
        c->Rows.push_back(test.Journal);
    })};

    // Counts are reset before RunStarted, and the indicator given here is the start mark. A later
    // finish's Seconds is its indicator minus this one: 140 − 40 = 100, and 489 − 1 = 488.
    void Start(int32_t indicator)
    {
        FRun.Level = lvMedium;
        FRun.CorrectCount = 0;
        FRun.WrongCount = 0;
        FRun.Indicator = indicator;
        FJournal.RunStarted(FRun);
    }

    // Waits for the writer to drain first, else rows still queued would be missing from the copy.
    std::vector<TJournalRecord> Rows()
    {
        EXPECT_TRUE(FJournal.Writer().WaitIdle(std::chrono::seconds(5)));
        std::lock_guard lock(FCollected->Mutex);
        return FCollected->Rows;
    }
};

}  // namespace

// Only the first finish after a start gives a row, with that finish's time and counts; later
// finishes, even with a changed count, add nothing.
TEST_F(RunJournalTest, FirstFinishAfterAStartGivesTheRunsOneRow)
{
    Start(40);
    FRun.CorrectCount = 17;
    FRun.WrongCount = 3;
    FRun.Indicator = 140;
    FJournal.RunFinished(FRun, 1797404707);
    FRun.CorrectCount = 18;  // the last answer accepted after the finish
    FJournal.RunFinished(FRun, 1797404799);
    FJournal.RunFinished(FRun, 1797404800);

    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Time, IsoLocalTime(1797404707));
    EXPECT_EQ(rows[0].Level, "Середні");
    EXPECT_EQ(rows[0].Correct, 17);
    EXPECT_EQ(rows[0].Wrong, 3);
    EXPECT_EQ(rows[0].Grade, "9");
    EXPECT_EQ(rows[0].Seconds, 100);
}

// A restart before the finish cancels the run's row, and a finish without a new start gives none.
// A restart after a finish neither removes the row given nor lets a second finish add another.
TEST_F(RunJournalTest, RestartBeforeTheFinishGivesNoRowAndTheNextRunCountsAgain)
{
    Start(1);
    FJournal.RunRestarted();
    FRun.Level.reset();
    FJournal.RunFinished(FRun, 1797404707);  // any key after a restart, with the counts at 0
    EXPECT_TRUE(Rows().empty());

    Start(1);
    FRun.CorrectCount = 20;
    FRun.Indicator = 489;
    FJournal.RunFinished(FRun, 1797404707);
    FJournal.RunRestarted();
    FJournal.RunFinished(FRun, 1797404707);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Grade, "12");
    EXPECT_EQ(rows[0].Seconds, 488);
}

// Rows reach the callback on a thread other than the caller's, in the order they were submitted;
// WaitIdle with zero wait is true when nothing is pending.
TEST(JournalWriter, RowsAreWrittenInOrderOffTheCallersThread)
{
    std::mutex mutex;
    std::vector<int64_t> seen;
    std::thread::id writerThread;
    TJournalWriter writer([&](const TFinishedTest& test) {
        std::lock_guard lock(mutex);
        seen.push_back(test.Journal.Seconds);
        writerThread = std::this_thread::get_id();
    });
    EXPECT_TRUE(writer.WaitIdle(std::chrono::milliseconds(0)));  // nothing handed over yet
    for (int i = 0; i < 50; ++i) {
        TFinishedTest test;
        test.Journal.Seconds = i;
        writer.Submit(test);
    }
    ASSERT_TRUE(writer.WaitIdle(std::chrono::seconds(5)));
    std::lock_guard lock(mutex);
    ASSERT_EQ(seen.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
    EXPECT_NE(writerThread, std::this_thread::get_id());
}

// The release flag is shared so the abandoned worker still reads a live flag after the test ends;
// setting it lets that worker finish.
TEST(JournalWriter, AWriteThatHangsHoldsNeitherTheCallerNorTheEnd)
{
    auto release = std::make_shared<std::atomic<bool>>(false);
    const auto begun = std::chrono::steady_clock::now();
    {
        TJournalWriter writer([release](const TFinishedTest&) {
            while (!release->load())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
        writer.Submit(TFinishedTest{});
        writer.Submit(TFinishedTest{});
        // Both submits return at once, well under 500 ms, although the first write never ends
        // while the flag is false.
        EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(500));
        EXPECT_FALSE(writer.WaitIdle(std::chrono::milliseconds(20)));
    }  // the end waits ExitWait at most, then leaves the worker behind
    // Destruction waits at most ExitWait for the hung write, then returns; the two seconds are
    // slack for scheduling.
    EXPECT_LT(std::chrono::steady_clock::now() - begun, TJournalWriter::ExitWait + std::chrono::seconds(2));
    release->store(true);
}
