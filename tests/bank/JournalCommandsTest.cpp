// rotanik-bank journal on|off, results and the check's note on the journal, over fixture folders.
#include <gtest/gtest.h>

#include "BankFixture.h"
#include "core/JournalFile.h"
#include "core/JournalRecord.h"
#include "core/platform/Machine.h"
#include "results/JournalSwitch.h"

using namespace banktest;

namespace {

// UTF-8 byte order mark; it opens every journal file written here and the merged CSV output.
const std::string Bom = "\xEF\xBB\xBF";
// The header of journal files begun before the student's name was asked, and of today's.
const std::string Header = "Дата і час;Комп'ютер;Користувач;Рівень;Правильні;Неправильні;Оцінка;Секунди\r\n";
// Merged CSV output always uses this nine-column header, and rows from eight-column files get an
// empty last field.
const std::string CurrentHeader =
    "Дата і час;Комп'ютер;Користувач;Рівень;Правильні;Неправильні;Оцінка;Секунди;Учень\r\n";

// Two computers' journals with rows out of time order across the files, a damaged line and a
// file that is no journal.
void WriteFixtureJournal(const TBankFolder& folder)
{
    // A Results folder in the bank folder is what the commands below treat as the journal being
    // on.
    fs::create_directory(folder / "Results");
    WriteBytes(folder / "Results/pc07_olena.csv",
               Bom + Header +
                   "2026-12-16T09:05:07+02:00;pc07;olena;Середні;15;5;8;312\r\n"
                   "2026-12-15T10:00:00+02:00;pc07;olena;Легкі;20;0;12;200\r\n"
                   "2026-12-15T10:20:00+02:00;pc07;olena;Легкі;9;11;5;;\r\n");  // damaged
    // This row uses a +01:00 offset, so in the report it sorts by the actual moment, not by its
    // text.
    WriteBytes(folder / "Results/pc08_taras.csv",
               Bom + Header + "2026-12-16T08:30:00+01:00;pc08;taras;Середні;10;10;6;488\r\n");
    // A file that is not a .csv journal; "journal off" counts it as another file, not as a skipped
    // line.
    WriteBytes(folder / "Results/notes.txt", "not a journal\n");
}

}  // namespace

TEST(ResultsReport, TableInTimeOrderAndSummaryPerLevel)
{
    TBankFolder folder;
    WriteFixtureJournal(folder);
    const TRun run = folder.Run({"results"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The row at 09:05:07+02:00 is 07:05 UTC and the row at 08:30:00+01:00 is 07:30 UTC, so the
    // first comes first. The level "Середні" has grades 8 and 6, averaging 7,00 with a decimal
    // comma. The damaged row is left out of every count.
    EXPECT_EQ(run.Out,
              "Журнал результатів: " + folder.Path() + "Results\n\n"
              "Дата і час                 Комп'ютер  Користувач  Рівень   Правильні  Неправильні  Оцінка  Секунди\n"
              "2026-12-15 10:00:00+02:00  pc07       olena       Легкі           20            0      12      200\n"
              "2026-12-16 09:05:07+02:00  pc07       olena       Середні         15            5       8      312\n"
              "2026-12-16 08:30:00+01:00  pc08       taras       Середні         10           10       6      488\n"
              "\n"
              "Підсумок за рівнями (скільки разів поставлено кожну оцінку 0–12):\n"
              "Рівень   Кількість проходжень  Середня оцінка  0  1  2  3  4  5  6  7  8  9  10  11  12\n"
              "Легкі                       1           12,00  0  0  0  0  0  0  0  0  0  0   0   0   1\n"
              "Середні                     2            7,00  0  0  0  0  0  0  1  0  1  0   0   0   0\n"
              "\n"
              "Примітка: пропущено рядків, що не є записами журналу (пошкоджені або чужі): 1 (pc07_olena.csv:4).\n");
}

TEST(ResultsReport, FiltersAndMergedCsv)
{
    TBankFolder folder;
    WriteFixtureJournal(folder);
    // JournalFileName builds the file name from computer and login. The login "=1+1" is text a
    // spreadsheet would take for a formula.
    WriteBytes(folder / ("Results/" + JournalFileName("pc09", "=1+1")),
               Bom + Header + "2026-12-17T08:00:00+02:00;pc09;=1+1;Складні;0;20;0;5\r\n");

    // The level is given as the prefix "ser", and --since in day.month.year form as a separate
    // argument. Rows before that day, all of level "Легкі", drop out.
    const TRun medium = folder.Run({"results", "--level", "ser", "--since", "16.12.2026"});
    EXPECT_EQ(medium.Status, 0);
    EXPECT_NE(medium.Out.find("pc07       olena       Середні"), std::string::npos);
    EXPECT_EQ(medium.Out.find("Легкі"), std::string::npos);

    // --since can also be joined by "=" and written year-month-day.
    const TRun csv = folder.Run({"results", "--csv", "--since=2026-12-16"});
    EXPECT_EQ(csv.Status, 0);
    // Rows of files begun before the student's name was asked come out with an empty name.
    EXPECT_EQ(csv.Out, Bom + CurrentHeader +
                           "2026-12-16T09:05:07+02:00;pc07;olena;Середні;15;5;8;312;\r\n"
                           "2026-12-16T08:30:00+01:00;pc08;taras;Середні;10;10;6;488;\r\n"
                           "2026-12-17T08:00:00+02:00;pc09;'=1+1;Складні;0;20;0;5;\r\n");
    // In --csv mode the note about skipped lines goes to stderr, so stdout holds only CSV.
    EXPECT_NE(csv.Err.find("пропущено рядків"), std::string::npos);

    // Status 2 for arguments that cannot be used: a day that does not exist, --since with no
    // value, a level name the command does not accept, an unknown option, and a folder that does
    // not exist.
    struct TBad {
        std::vector<std::string> Args;
        int Status;
    } bad[] = {
        {{"results", "--since", "2026-02-30"}, 2},
        {{"results", "--since"}, 2},
        {{"results", "--level", "Easy"}, 2},
        {{"results", "--json"}, 2},
        {{"results", "/no/such/folder"}, 2},
    };
    for (const TBad& b : bad)
        EXPECT_EQ(folder.Run(b.Args).Status, b.Status) << b.Args.back();
}

TEST(ResultsReport, WithoutResultsTheJournalIsOff)
{
    TBankFolder folder;
    const TRun run = folder.Run({"results"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("немає папки Results"), std::string::npos);
    fs::create_directory(folder / "Results");
    // An empty Results folder gives a report that says there are no records.
    EXPECT_EQ(folder.Run({"results"}).Out, "Журнал результатів: " + folder.Path() + "Results\n\nЗаписів немає.\n");
}

TEST(JournalCommand, OnCreatesAndOffRemovesOnlyAnEmptyFolder)
{
    TBankFolder folder;
    const TRun on = folder.Run({"journal", "on"});
    EXPECT_EQ(on.Status, 0) << on.Err;
    EXPECT_TRUE(fs::is_directory(folder / "Results"));
    if (RunsAsRoot()) {
        // Only for root is the new folder created with mode 01777, world-writable with the sticky
        // bit.
        EXPECT_EQ(fs::status(folder / "Results").permissions(), static_cast<fs::perms>(01777));  // root's folder is shared
    }
    EXPECT_EQ(folder.Run({"journal", "on"}).Status, 0);  // already on

    WriteFixtureJournal(folder);
    const TRun refused = folder.Run({"journal", "off"});
    EXPECT_EQ(refused.Status, 1);
    // "off" refuses while the folder holds anything. Three rows are records, the damaged line is
    // another line, and notes.txt is another file.
    EXPECT_NE(refused.Out.find("записів у ній — 3, інших рядків — 1, інших файлів — 1. "
                               "Її залишено без змін, і журнал ведеться далі.\n"),
              std::string::npos)
        << refused.Out;
    // The refusal leaves all three entries in place.
    EXPECT_EQ(FolderEntries(folder / "Results").size(), 3u);

    fs::remove_all(folder / "Results");
    fs::create_directory(folder / "Results");
    // Only once the folder is empty does "off" remove it; a second "off" then still exits 0.
    EXPECT_EQ(folder.Run({"journal", "off"}).Status, 0);
    EXPECT_FALSE(fs::exists(folder / "Results"));
    EXPECT_EQ(folder.Run({"journal", "off"}).Status, 0);  // already off

    // A plain file named Results makes both "on" and "off" exit 1 and leaves the file's content as
    // it was.
    WriteBytes(folder / "Results", "a file");
    EXPECT_EQ(folder.Run({"journal", "on"}).Status, 1);
    EXPECT_EQ(folder.Run({"journal", "off"}).Status, 1);
    EXPECT_EQ(ReadBytes(folder / "Results"), "a file");
    // A missing or unknown subcommand exits 2.
    EXPECT_EQ(folder.Run({"journal"}).Status, 2);
    EXPECT_EQ(folder.Run({"journal", "maybe"}).Status, 2);
}

// The installed layout: Results in the program folder is a link into the teachers' folder, and
// dangles while the journal is off.
struct TLinkedResults {
    TBankFolder Program;
    TTempFolder Data;
    // Members initialize in declaration order, so Data exists before Target is built from it.
    std::string Target = Data / "Results";

    explicit TLinkedResults(bool relative = false)
    {
        Program.FillAll();
        // Data.Path() ends in a slash, so parent_path then filename yields the temporary folder's
        // own name. The relative link "../name/Results" works only if both temporary folders share
        // one parent.
        const std::string dataName = fs::path(Data.Path()).parent_path().filename().string();
        fs::create_directory_symlink(relative ? "../" + dataName + "/Results" : Target, Program / "Results");
    }

    // symlink_status does not follow the link, so a link whose target is missing still counts as
    // kept.
    bool LinkKept() const { return fs::is_symlink(fs::symlink_status(Program / "Results")); }
};

TEST(JournalCommand, ThroughTheInstalledLinkOnMakesItsTargetAndOffKeepsTheLink)
{
    SKIP_WITHOUT(sfLinkedResults);
    for (const bool relative : {false, true}) {
        SCOPED_TRACE(relative ? "relative link" : "absolute link");
        TLinkedResults layout(relative);
        const TBankFolder& folder = layout.Program;

        // Off: nobody reports a journal the program does not keep.
        EXPECT_EQ(folder.Run({"check"}).Out.find("Журнал"), std::string::npos);
        EXPECT_EQ(folder.Run({"results"}).Status, 1);
        EXPECT_EQ(folder.Run({"journal", "off"}).Status, 0);
        EXPECT_TRUE(layout.LinkKept());

        const TRun on = folder.Run({"journal", "on"});
        EXPECT_EQ(on.Status, 0) << on.Err;
        const std::string dataName = fs::path(layout.Data.Path()).parent_path().filename().string();
        // "on" reports the link together with the target it points to.
        EXPECT_NE(on.Out.find("Results → "), std::string::npos) << on.Out;
        EXPECT_NE(on.Out.find(dataName + "/Results\n"), std::string::npos) << on.Out;
        // symlink_status on Target itself shows that "on" made a real folder there, not another
        // link.
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(layout.Target)));
        if (RunsAsRoot()) {
            EXPECT_EQ(fs::symlink_status(layout.Target).permissions(), static_cast<fs::perms>(01777));  // the real folder is shared
        }
        EXPECT_TRUE(layout.LinkKept());
        EXPECT_EQ(folder.Run({"journal", "on"}).Status, 0);  // already on
        EXPECT_NE(folder.Run({"check"}).Out.find("Журнал результатів: увімкнено"), std::string::npos);

        WriteFixtureJournal(folder);
        const TRun report = folder.Run({"results"});
        EXPECT_EQ(report.Status, 0);
        EXPECT_NE(report.Out.find("pc08       taras"), std::string::npos) << report.Out;

        const TRun refused = folder.Run({"journal", "off"});
        EXPECT_EQ(refused.Status, 1);
        EXPECT_NE(refused.Out.find("записів у ній — 3"), std::string::npos) << refused.Out;
        EXPECT_EQ(FolderEntries(layout.Target).size(), 3u);

        fs::remove_all(layout.Target);
        fs::create_directory(layout.Target);
        const TRun off = folder.Run({"journal", "off"});
        EXPECT_EQ(off.Status, 0);
        // After removing the empty target, "off" says the link stays and names the command that
        // turns the journal back on.
        EXPECT_NE(off.Out.find(" Посилання Results залишається: знову ввімкнути журнал можна командою "
                               "rotanik-bank journal on.\n"),
                  std::string::npos)
            << off.Out;
        EXPECT_FALSE(fs::exists(fs::symlink_status(layout.Target)));
        EXPECT_TRUE(layout.LinkKept());
        EXPECT_EQ(folder.Run({"journal", "off"}).Status, 0);  // already off
    }
}

TEST(JournalCommand, ThroughALinkNothingIsFollowedBeyondItsTarget)
{
    SKIP_WITHOUT(sfLinkedResults);
    TLinkedResults layout;
    const TBankFolder& folder = layout.Program;
    const std::string elsewhere = layout.Data / "elsewhere";

    // The target's parent is missing: nothing is made on the way.
    fs::remove(folder / "Results");
    // The link points into a folder "gone" that does not exist, and "on" must create nothing on
    // the way, so Data stays empty.
    fs::create_directory_symlink(layout.Data / "gone/Results", folder / "Results");
    const TRun noParent = folder.Run({"journal", "on"});
    EXPECT_EQ(noParent.Status, 1);
    EXPECT_NE(noParent.Err.find("немає"), std::string::npos) << noParent.Err;
    EXPECT_TRUE(FolderEntries(layout.Data.Path()).empty());

    // A link to a link: neither is made nor removed.
    fs::remove(folder / "Results");
    fs::create_directory_symlink(layout.Target, folder / "Results");
    // Results points to Target, which is itself a link to elsewhere; "on" refuses the chain and
    // does not create elsewhere.
    fs::create_directory_symlink(elsewhere, layout.Target);
    const TRun chained = folder.Run({"journal", "on"});
    EXPECT_EQ(chained.Status, 1);
    EXPECT_NE(chained.Err.find("посилання"), std::string::npos) << chained.Err;
    EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere)));
    // Even with elsewhere present, both commands still refuse.
    ASSERT_TRUE(fs::create_directory(elsewhere));
    EXPECT_EQ(folder.Run({"journal", "on"}).Status, 1);
    EXPECT_EQ(folder.Run({"journal", "off"}).Status, 1);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(layout.Target)));
    // elsewhere keeps its mode, so "on" neither shared it nor removed it.
    EXPECT_EQ(fs::status(elsewhere).permissions(), static_cast<fs::perms>(0755));  // not shared, not removed

    // A file in the target's place.
    fs::remove(layout.Target);
    // A plain file where the target folder should be is refused by both commands and stays
    // unchanged.
    WriteBytes(layout.Target, "a file");
    EXPECT_EQ(folder.Run({"journal", "on"}).Status, 1);
    EXPECT_EQ(folder.Run({"journal", "off"}).Status, 1);
    EXPECT_EQ(ReadBytes(layout.Target), "a file");
    EXPECT_TRUE(layout.LinkKept());
}

// As the package sets it up: the teachers' folder belongs to their group, with group write and the
// set-group-ID bit, and the program folder to root. A teacher of the group switches the journal
// on and gets the real folder as their own, shared with the sticky bit; another teacher can
// switch it on again and off; a student writes their row but can switch nothing.
TEST(JournalCommand, ATeacherOfTheGroupSwitchesTheInstalledJournal)
{
    SKIP_WITHOUT(sfLinkedResults);
    SKIP_WITHOUT(sfOtherUsers);
    // A group ID and three user IDs for RunAsUser and GiveTo.
    constexpr unsigned Teachers = 64990;
    constexpr unsigned FirstTeacher = 64991, SecondTeacher = 64992, Student = 64993;
    TLinkedResults layout;
    GiveTo(layout.Data.Path(), 0, Teachers);
    // Group write plus the set-group-ID bit, so folders created inside inherit the group.
    fs::permissions(layout.Data.Path(), static_cast<fs::perms>(02775));
    const TBankFolder& folder = layout.Program;
    // Failures are thrown, not reported with EXPECT, because this runs inside RunAsUser, whose
    // result is compared with an empty string.
    auto expect = [&](std::vector<std::string> args, int status, const std::string& part) {
        const TRun run = folder.Run(args);
        if (run.Status != status || (run.Out + run.Err).find(part) == std::string::npos)
            throw std::runtime_error(args[0] + " " + args[1] + ": " + std::to_string(run.Status) + " " + run.Out +
                                     run.Err);
    };

    auto teacherOn = RunAsUser(FirstTeacher, FirstTeacher, {Teachers},
                               [&] { expect({"journal", "on"}, 0, "режим 1777"); });
    if (!teacherOn)
        GTEST_SKIP() << "the machine forbids taking another identity";
    EXPECT_EQ(*teacherOn, "");
    // The new target has exactly mode 01777 and is owned by the first teacher with the teachers'
    // group.
    EXPECT_EQ(fs::symlink_status(layout.Target).permissions(), static_cast<fs::perms>(01777));  // the inherited set-group-ID bit is not kept
    EXPECT_EQ(OwnerOf(layout.Target), std::make_pair(FirstTeacher, Teachers));

    // The student appends a row through AppendJournalRecord directly, as the test program would,
    // not through the command.
    EXPECT_EQ(RunAsUser(Student, Student, {}, [&] {
                  TJournalRecord record;
                  record.Time = "2026-12-16T09:05:07+02:00";
                  record.Computer = "pc07";
                  record.Login = "student";
                  record.Level = "Легкі";
                  record.Correct = 20;
                  record.Grade = "12";
                  if (AppendJournalRecord(folder.Path(), record).Outcome != TJournalOutcome::Written)
                      throw std::runtime_error("the student's row was not written");
              }),
              "");

    EXPECT_EQ(RunAsUser(SecondTeacher, SecondTeacher, {Teachers}, [&] {
                  expect({"journal", "on"}, 0, "уже ввімкнено");
                  // The second teacher finds the journal already on; "off" refuses because the
                  // student's row is there.
                  expect({"journal", "off"}, 1, "записів у ній — 1");
              }),
              "");
    // Removing the student's file as the test's own user empties the folder, so the second
    // teacher's "off" then succeeds.
    fs::remove(layout.Target + "/pc07_student.csv");
    EXPECT_EQ(RunAsUser(SecondTeacher, SecondTeacher, {Teachers}, [&] { expect({"journal", "off"}, 0, "вимкнено"); }),
              "");
    EXPECT_FALSE(fs::exists(fs::symlink_status(layout.Target)));

    // The student, outside the teachers' group, cannot create the target, and the link stays.
    EXPECT_EQ(RunAsUser(Student, Student, {}, [&] { expect({"journal", "on"}, 1, "має право писати"); }), "");
    EXPECT_FALSE(fs::exists(fs::symlink_status(layout.Target)));
    EXPECT_TRUE(layout.LinkKept());
}

TEST(JournalCommand, SharedModeForAForeignGroupOrRoot)
{
    // Only these three argument sets are checked: three equal IDs give false, a first ID that
    // differs gives true, and all zeros give true.
    EXPECT_FALSE(results::SharesResultsFolder(1000, 1000, 1000));  // a teacher's own folder
    EXPECT_TRUE(results::SharesResultsFolder(120, 1000, 1000));    // the installed layout's group
    EXPECT_TRUE(results::SharesResultsFolder(0, 0, 0));            // root
}

TEST(JournalCommand, CheckNotesAJournalThatCannotBeWritten)
{
    TBankFolder folder;
    folder.FillAll();
    const TRun without = folder.Run({"check"});
    EXPECT_EQ(without.Out.find("Журнал"), std::string::npos);

    fs::create_directory(folder / "Results");
    EXPECT_NE(folder.Run({"check"}).Out.find("Журнал результатів: увімкнено"), std::string::npos);

    // A folder in the place of this user's own file.
    fs::create_directory(folder / ("Results/" + JournalFileName(CurrentComputerName(), CurrentLoginName())));
    const TRun blocked = folder.Run({"check"});
    EXPECT_EQ(blocked.Status, 0);  // the banks are fine; the journal is no bank
    EXPECT_NE(blocked.Out.find("не можна дописувати"), std::string::npos) << blocked.Out;

    fs::remove_all(folder / "Results");
    // Results as an empty file. With --json the warning goes to stderr, so stdout stays one JSON
    // object.
    WriteBytes(folder / "Results", "");
    const TRun file = folder.Run({"check", "--json"});
    EXPECT_NE(file.Err.find("не папка"), std::string::npos);
    EXPECT_TRUE(file.Out.ends_with("]}\n"));  // the report for scripts stays one JSON object
}
