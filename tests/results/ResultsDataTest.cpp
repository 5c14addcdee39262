// Reading the journal's folder once: tests joined to their answers, and every row that cannot be
// believed set apart with where it lies and why.
#include <gtest/gtest.h>

#include "ResultsFixture.h"
#include "results/ItemStatistics.h"
#include "results/ResultsData.h"

using namespace results;
using namespace resultstest;

namespace {

TTestRows Olena(const std::string& time, const std::string& choices = "12312312312312312312")
{
    TTestRows test;
    test.Time = time;
    test.Choices = choices;
    return test;
}

TTestRows Taras(const std::string& time)
{
    TTestRows test;
    test.Time = time;
    test.Computer = "pc08";
    test.Login = "taras";
    test.Student = "Коваль Тарас, 7-Б";
    test.Level = "Середні";
    test.Choices = "1231231231231231231-";
    return test;
}

const TApartRow* ApartAt(const TResults& results, const std::string& where)
{
    for (const TApartRow& row : results.Apart)
        if (row.Where() == where)
            return &row;
    return nullptr;
}

std::string ApartList(const TResults& results)
{
    std::string list;
    for (const TApartRow& row : results.Apart)
        list += row.Where() + " [" + ApartReasonText(row.Reason) + "] " + row.Detail + "\n";
    return list;
}

}  // namespace

TEST(LoadResults, JoinsEachTestToItsAnswersInTheOrderOfTime)
{
    TJournalFolder folder;
    folder.Write({Olena("2026-12-16T10:00:00+02:00", "11111111111111111111"), Taras("2026-12-16T08:30:00+01:00"),
                  Olena("2026-12-15T09:00:00+02:00")});
    // A row of a file begun before answers were kept: counted in the grades, without answers.
    folder.AddJournal("pc09_ivan.csv", {"2026-12-14T08:00:00+02:00;pc09;ivan;Складні;4;16;2;100\r\n"});

    const TResults results = LoadResults(folder.Results());
    ASSERT_FALSE(results.FolderError);
    EXPECT_TRUE(results.Apart.empty()) << ApartList(results);
    ASSERT_EQ(results.Tests.size(), 4u);
    EXPECT_EQ(results.Tests[0].Journal.Record.Login, "ivan");
    EXPECT_EQ(results.Tests[0].AnswersState, asNone);
    EXPECT_TRUE(results.Tests[0].Answers.empty());
    EXPECT_EQ(results.Tests[1].Journal.Record.Time, "2026-12-15T09:00:00+02:00");
    EXPECT_EQ(results.Tests[2].Journal.Record.Login, "taras");  // 08:30+01:00 is 09:30+02:00
    EXPECT_EQ(results.Tests[3].Journal.Record.Time, "2026-12-16T10:00:00+02:00");

    const TTest& taras = results.Tests[2];
    ASSERT_EQ(taras.AnswersState, asJoined);
    ASSERT_EQ(taras.Answers.size(), 20u);
    EXPECT_EQ(taras.Answers[0].Chosen, 1);
    EXPECT_TRUE(taras.Answers[0].Correct);
    EXPECT_EQ(taras.Answers[19].Chosen, 0);  // left without an answer
    EXPECT_FALSE(taras.Answers[19].Correct);
    const TQuestionVersion& last = results.Versions[taras.Answers[19].Version];
    EXPECT_EQ(last.File, "ser19.tx");
    EXPECT_EQ(last.Level, lvMedium);
    EXPECT_EQ(last.LevelName, "Середні");
    EXPECT_EQ(last.Number, 19);
    EXPECT_EQ(last.Fingerprint, TTestRows::Fingerprint("ser19.tx"));
    // Olena's two tests read the same versions: twenty of the easy level, twenty of the medium.
    EXPECT_EQ(results.Versions.size(), 40u);
    EXPECT_EQ(results.Versions[0].File, "nuz0.tx");
    EXPECT_EQ(results.Versions[20].File, "ser0.tx");
    EXPECT_EQ(results.Tests[1].Answers[7].Version, results.Tests[3].Answers[7].Version);

    ASSERT_EQ(results.Files.size(), 5u);
    EXPECT_EQ(results.Files[0].File, "pc07_olena.answers.csv");
    EXPECT_TRUE(results.Files[0].Answers);
    EXPECT_EQ(results.Files[0].Rows, 40);
    EXPECT_EQ(results.Files[1].File, "pc07_olena.csv");
    EXPECT_EQ(results.Files[1].Rows, 2);
}

TEST(LoadResults, AnswersThatDoNotFitTheirTestAreSetApartAndTheTestKeepsItsGrade)
{
    struct TCase {
        const char* What;
        std::function<void(std::vector<std::string>& answers, std::string& journal)> Spoil;
        TApartReason Reason;
        std::string Detail;
        std::string Where;
        bool TestCounted = true;
    };
    const TTestRows test = Olena("2026-12-16T09:05:07+02:00", "123123123123123123-1");
    const auto replace = [](std::string& line, const std::string& from, const std::string& to) {
        line.replace(line.find(from), from.size(), to);
    };
    const TCase cases[] = {
        {"a question missing", [](auto& a, auto&) { a.pop_back(); }, arAnswersIncomplete, "бракує питання № 20",
         "pc07_olena.answers.csv:2–20"},
        {"a question twice", [&](auto& a, auto&) { replace(a[4], ";5;nuz4.tx", ";4;nuz4.tx"); }, arAnswersIncomplete,
         "питання № 4 записано 2 рази", "pc07_olena.answers.csv:2–21"},
        {"a question file twice",
         [&](auto& a, auto&) {
             replace(a[4], ";nuz4.tx;" + TTestRows::Fingerprint("nuz4.tx"), ";nuz3.tx;" + TTestRows::Fingerprint("nuz3.tx"));
         },
         arAnswersIncomplete, "файл питання nuz3.tx трапляється двічі", "pc07_olena.answers.csv:2–21"},
        {"another level",
         [&](auto& a, auto&) { replace(a[6], ";Легкі;7;nuz6.tx", ";Середні;7;ser6.tx"); }, arAnswersDisagree,
         "рівень відповідей не той, що в журналі («Легкі»)", "pc07_olena.answers.csv:2–21"},
        {"one more correct than the journal",
         [&](auto& a, auto&) { replace(a[19], ";1;0\r\n", ";1;1\r\n"); }, arAnswersDisagree,
         "правильних відповідей 19, а в журналі 18", "pc07_olena.answers.csv:2–21"},
        {"no journal row", [](auto&, auto& j) { j.clear(); }, arAnswersWithoutTest,
         "у журналі немає тесту, завершеного 2026-12-16T09:05:07+02:00", "pc07_olena.answers.csv:2–21", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TJournalFolder folder;
        std::vector<std::string> answers = test.AnswerLines();
        std::string journal = test.JournalLine();
        c.Spoil(answers, journal);
        folder.AddJournal(test.JournalFile(), journal.empty() ? std::vector<std::string>{} : std::vector{journal});
        folder.AddAnswers(test.AnswersFile(), answers);

        const TResults results = LoadResults(folder.Results());
        ASSERT_EQ(results.Apart.size(), 1u) << ApartList(results);
        const TApartRow& apart = results.Apart[0];
        EXPECT_EQ(apart.Reason, c.Reason);
        EXPECT_EQ(apart.Where(), c.Where);
        EXPECT_EQ(apart.Lines, static_cast<int>(answers.size()));
        EXPECT_EQ(apart.Detail, c.Detail);
        ASSERT_EQ(results.Tests.size(), c.TestCounted ? 1u : 0u);
        if (c.TestCounted) {
            EXPECT_EQ(results.Tests[0].AnswersState, asSetApart);
            EXPECT_EQ(apart.Record, results.Tests[0].Journal.Record);  // which test they belong to
        }
        // Nothing of them reaches the item statistics.
        EXPECT_TRUE(results.Versions.empty());
        EXPECT_TRUE(ItemStatistics(results.Tests, results.Versions).empty());
    }
}

TEST(LoadResults, DamagedLinesAndRepeatedTestsAreNamedAndNotCounted)
{
    TJournalFolder folder;
    const TTestRows test = Olena("2026-12-16T09:05:07+02:00");
    folder.AddJournal(test.JournalFile(), {test.JournalLine(), "2026-12-16T10:00:00+02:00;pc07;olena;Легкі;9;11;5;;\r\n",
                                           "not a row\r\n", "\r\n", test.JournalLine()});
    std::vector<std::string> answers = test.AnswerLines();
    answers.insert(answers.begin() + 3, {"2026-12-16T09:05:07+02:00;pc07;olena;;Легкі;4;nuz99.tx;zz;1;1\r\n",
                                         // a file number no bank can hold
                                         "2026-12-16T09:05:07+02:00;pc07;olena;;Легкі;4;nuz9999999999.tx;"
                                         "0123456789ab;1;1\r\n"});
    folder.AddAnswers(test.AnswersFile(), answers);
    WriteBytes(folder("notes.txt"), "not a journal");

    const TResults results = LoadResults(folder.Results());
    ASSERT_EQ(results.Tests.size(), 1u);
    EXPECT_EQ(results.Tests[0].AnswersState, asJoined);  // a damaged line among its answers is no answer of it
    EXPECT_EQ(results.OtherFiles, 1);
    ASSERT_EQ(results.Apart.size(), 3u) << ApartList(results);
    EXPECT_EQ(results.Apart[0].Where(), "pc07_olena.answers.csv:5–6");
    EXPECT_EQ(results.Apart[0].Reason, arDamaged);
    EXPECT_EQ(results.Apart[1].Where(), "pc07_olena.csv:3–4");  // the empty line between is no damage
    EXPECT_EQ(results.Apart[1].Lines, 2);
    EXPECT_EQ(results.Apart[2].Where(), "pc07_olena.csv:6");
    EXPECT_EQ(results.Apart[2].Reason, arDuplicate);
    EXPECT_EQ(results.Apart[2].Detail, "той самий тест, що й у рядку pc07_olena.csv:2");
    EXPECT_EQ(results.ApartLines(arDamaged), 4);
    EXPECT_EQ(results.ApartLines(), 5);
    EXPECT_EQ(results.ForgedLines(), 0);
}

// A student can write anything into their own files, and can make files in the names of others
// before those write theirs. A row is believed only as the row of the file the program would have
// written it to.
TEST(LoadResults, RowsWhoseComputerOrLoginIsNotTheirFilesAreForgedAndNeverCounted)
{
    TJournalFolder folder;
    const TTestRows own = Olena("2026-12-16T09:05:07+02:00");
    TTestRows classmate = Taras("2026-12-16T09:40:00+02:00");
    classmate.Computer = "pc07";
    TTestRows elsewhere = Olena("2026-12-16T09:50:00+02:00");
    elsewhere.Computer = "pc08";
    TTestRows shouted = Olena("2026-12-16T09:55:00+02:00");
    shouted.Computer = "PC07";
    shouted.Login = "Olena";
    // Olena's own file gets her test, a twelve for Taras and one of hers from another computer; the
    // answers of Taras's test go into her answers file. A row in other letter case is hers.
    folder.AddJournal(own.JournalFile(), {own.JournalLine(), classmate.JournalLine(), elsewhere.JournalLine(),
                                          shouted.JournalLine()});
    folder.AddAnswers(own.AnswersFile(), own.AnswerLines());
    folder.AddAnswers(own.AnswersFile(), classmate.AnswerLines());
    folder.AddAnswers(own.AnswersFile(), shouted.AnswerLines());
    // And a file in Taras's name, with his forged test's answers: believed as rows of his file, but
    // their journal row is set apart, so they belong to no counted test.
    folder.AddAnswers(classmate.AnswersFile(), classmate.AnswerLines());

    const TResults results = LoadResults(folder.Results());
    ASSERT_EQ(results.Tests.size(), 2u) << ApartList(results);
    EXPECT_EQ(results.Tests[0].Journal.Record.Login, "olena");
    EXPECT_EQ(results.Tests[1].Journal.Record.Login, "Olena");
    EXPECT_EQ(results.Tests[1].AnswersState, asJoined);

    const TApartRow* taras = ApartAt(results, "pc07_olena.csv:3");
    ASSERT_NE(taras, nullptr) << ApartList(results);
    EXPECT_EQ(taras->Reason, arForeignName);
    EXPECT_TRUE(IsForged(taras->Reason));
    EXPECT_EQ(taras->Detail, "у рядку комп'ютер «pc07» і користувач «taras», тож його місце — у файлі pc07_taras.csv");
    ASSERT_TRUE(taras->Record);
    EXPECT_EQ(taras->Record->Grade, classmate.Record().Grade);
    EXPECT_EQ(taras->Record->Student, "Коваль Тарас, 7-Б");

    const TApartRow* moved = ApartAt(results, "pc07_olena.csv:4");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->Detail, "у рядку комп'ютер «pc08» і користувач «olena», тож його місце — у файлі pc08_olena.csv");

    // The twenty forged answers rows are one entry.
    const TApartRow* answers = ApartAt(results, "pc07_olena.answers.csv:22–41");
    ASSERT_NE(answers, nullptr) << ApartList(results);
    EXPECT_EQ(answers->Reason, arForeignName);
    EXPECT_EQ(answers->Lines, 20);
    EXPECT_FALSE(answers->Record);

    const TApartRow* orphans = ApartAt(results, "pc07_taras.answers.csv:2–21");
    ASSERT_NE(orphans, nullptr) << ApartList(results);
    EXPECT_EQ(orphans->Reason, arAnswersWithoutTest);
    EXPECT_EQ(orphans->Detail, "рядок журналу цього тесту відкладено (pc07_olena.csv:3)");

    EXPECT_EQ(results.ForgedLines(), 22);
    EXPECT_EQ(results.ApartLines(), 42);
}

TEST(LoadResults, AFolderThatCannotBeListedGivesItsError)
{
    TJournalFolder folder;
    const TResults results = LoadResults(folder.Results() + PathSeparator + "missing");
    EXPECT_EQ(results.FolderError.Kind, ekNotFound);
    EXPECT_TRUE(results.Tests.empty());
}
