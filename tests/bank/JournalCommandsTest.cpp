// rotanik-bank journal on|off, results and the check's note on the journal, over fixture folders.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "BankFixture.h"
#include "bank/JournalCommands.h"
#include "core/JournalFile.h"
#include "core/JournalRecord.h"

using namespace banktest;

namespace {

const std::string Bom = "\xEF\xBB\xBF";
const std::string Header = "Дата і час;Комп'ютер;Користувач;Рівень;Правильні;Неправильні;Оцінка;Секунди\r\n";

// Two computers' journals with rows out of time order across the files, a damaged line and a
// file that is no journal.
void WriteFixtureJournal(const TBankFolder& folder)
{
    fs::create_directory(folder / "Results");
    WriteBytes(folder / "Results/pc07_olena.csv",
               Bom + Header +
                   "2026-12-16T09:05:07+02:00;pc07;olena;Середні;15;5;8;312\r\n"
                   "2026-12-15T10:00:00+02:00;pc07;olena;Легкі;20;0;12;200\r\n"
                   "2026-12-15T10:20:00+02:00;pc07;olena;Легкі;9;11;5;;\r\n");  // damaged
    WriteBytes(folder / "Results/pc08_taras.csv",
               Bom + Header + "2026-12-16T08:30:00+01:00;pc08;taras;Середні;10;10;6;488\r\n");
    WriteBytes(folder / "Results/notes.txt", "not a journal\n");
}

}  // namespace

TEST(ResultsReport, TableInTimeOrderAndSummaryPerLevel)
{
    TBankFolder folder;
    WriteFixtureJournal(folder);
    const TRun run = folder.Run({"results"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out,
              "Журнал результатів: " + folder.Path() + "Results\n\n"
              "Дата й час                 Комп'ютер  Користувач  Рівень   Правильні  Неправильні  Оцінка  Секунди\n"
              "2026-12-15 10:00:00+02:00  pc07       olena       Легкі           20            0      12      200\n"
              "2026-12-16 09:05:07+02:00  pc07       olena       Середні         15            5       8      312\n"
              "2026-12-16 08:30:00+01:00  pc08       taras       Середні         10           10       6      488\n"
              "\n"
              "Підсумок за рівнями (скільки проходжень отримало кожну оцінку 0–12):\n"
              "Рівень   Проходжень  Середня оцінка  0  1  2  3  4  5  6  7  8  9  10  11  12\n"
              "Легкі             1           12,00  0  0  0  0  0  0  0  0  0  0   0   0   1\n"
              "Середні           2            7,00  0  0  0  0  0  0  1  0  1  0   0   0   0\n"
              "\n"
              "Примітка: пропущено рядків, що не є записами журналу (пошкоджені або чужі): 1 (pc07_olena.csv:4).\n");
}

TEST(ResultsReport, FiltersAndMergedCsv)
{
    TBankFolder folder;
    WriteFixtureJournal(folder);
    WriteBytes(folder / "Results/pc09_x.csv", Bom + Header + "2026-12-17T08:00:00+02:00;pc09;=1+1;Складні;0;20;0;5\r\n");

    const TRun medium = folder.Run({"results", "--level", "ser", "--since", "16.12.2026"});
    EXPECT_EQ(medium.Status, 0);
    EXPECT_NE(medium.Out.find("pc07       olena       Середні"), std::string::npos);
    EXPECT_EQ(medium.Out.find("Легкі"), std::string::npos);

    const TRun csv = folder.Run({"results", "--csv", "--since=2026-12-16"});
    EXPECT_EQ(csv.Status, 0);
    EXPECT_EQ(csv.Out, Bom + Header +
                           "2026-12-16T09:05:07+02:00;pc07;olena;Середні;15;5;8;312\r\n"
                           "2026-12-16T08:30:00+01:00;pc08;taras;Середні;10;10;6;488\r\n"
                           "2026-12-17T08:00:00+02:00;pc09;'=1+1;Складні;0;20;0;5\r\n");
    EXPECT_NE(csv.Err.find("пропущено рядків"), std::string::npos);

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
    EXPECT_EQ(folder.Run({"results"}).Out, "Журнал результатів: " + folder.Path() + "Results\n\nЗаписів немає.\n");
}

TEST(JournalCommand, OnCreatesAndOffRemovesOnlyAnEmptyFolder)
{
    TBankFolder folder;
    const TRun on = folder.Run({"journal", "on"});
    EXPECT_EQ(on.Status, 0) << on.Err;
    struct stat info {};
    ASSERT_EQ(::stat((folder / "Results").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    if (::geteuid() == 0) {
        EXPECT_EQ(info.st_mode & 07777, 01777u);  // root's folder is shared
    }
    EXPECT_EQ(folder.Run({"journal", "on"}).Status, 0);  // already on

    WriteFixtureJournal(folder);
    const TRun refused = folder.Run({"journal", "off"});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_NE(refused.Out.find("записів у ній — 3, інших рядків — 1, інших файлів — 1"), std::string::npos)
        << refused.Out;
    EXPECT_EQ(FolderEntries(folder / "Results").size(), 3u);

    fs::remove_all(folder / "Results");
    fs::create_directory(folder / "Results");
    EXPECT_EQ(folder.Run({"journal", "off"}).Status, 0);
    EXPECT_FALSE(fs::exists(folder / "Results"));
    EXPECT_EQ(folder.Run({"journal", "off"}).Status, 0);  // already off

    WriteBytes(folder / "Results", "a file");
    EXPECT_EQ(folder.Run({"journal", "on"}).Status, 1);
    EXPECT_EQ(folder.Run({"journal", "off"}).Status, 1);
    EXPECT_EQ(ReadBytes(folder / "Results"), "a file");
    EXPECT_EQ(folder.Run({"journal"}).Status, 2);
    EXPECT_EQ(folder.Run({"journal", "maybe"}).Status, 2);
}

TEST(JournalCommand, SharedModeForAForeignGroupOrRoot)
{
    EXPECT_FALSE(bank::SharesResultsFolder(1000, 1000, 1000));  // a teacher's own folder
    EXPECT_TRUE(bank::SharesResultsFolder(120, 1000, 1000));    // the installed layout's group
    EXPECT_TRUE(bank::SharesResultsFolder(0, 0, 0));            // root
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
    WriteBytes(folder / "Results", "");
    const TRun file = folder.Run({"check", "--json"});
    EXPECT_NE(file.Err.find("не папка"), std::string::npos);
    EXPECT_TRUE(file.Out.ends_with("]}\n"));  // the report for scripts stays one JSON object
}
