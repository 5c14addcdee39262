// The item statistics against figures computed on their own: item-statistics-reference.py beside
// this file holds the same twelve tests and prints the table below.
#include <gtest/gtest.h>

#include <cmath>

#include "ResultsFixture.h"
#include "results/ItemStatistics.h"
#include "results/ResultsData.h"

using namespace results;
using namespace resultstest;

namespace {

// The key of each of the twenty positions as the option digit; position 20 holds nuz19.tx or
// nuz20.tx, so both of those files share the last key, '2'.
const std::string Keys = "12311231231231231232";
// One string per test, position 1 first, with '1' to '3' for the option chosen or '-' for none;
// test t is written as computer pc<t>.
const std::vector<std::string> Choices = {
    // The stronger students first. Question 3 (nuz2.tx) has its key on option 3, yet the strong
    // choose 1; question 14 (nuz13.tx) is answered alike by strong and weak; question 15
    // (nuz14.tx) only two get right; question 5 (nuz4.tx) three leave without an answer.
    "12111231231232231232", "12111231231233231232", "1211123123123233123-", "12111231231231131212",
    "12111231231231321232", "1211123123123113123-", "22131231231221321233", "2213123123322312123-",
    "22131231131231321212", "3233-231311213121211", "3233-2311312113212-1", "3233-2213132131112-1",
};

// One row of the reference table: Answers counts every test that had the question, unanswered ones
// included, so for nuz4.tx Chosen sums to 9 and Unanswered adds the other 3 of 12.
struct TExpected {
    const char* File;
    long Answers, Correct, Unanswered;
    double Facility;
    // Empty where the reference gives no figure; in this table that is exactly the rows where all
    // twelve are right.
    std::optional<double> Discrimination;
    // How many times each of options 1 to 3 was chosen; a missing answer counts in none of them.
    std::array<long, 3> Chosen;
    // The upper group is five of twelve in most rows; nuz13.tx has six because of the ties noted
    // in its row.
    long UpperTests, UpperCorrect;
    // Wrong options chosen by the upper group, per option, so the key's own slot stays 0: for
    // nuz2.tx all five chose option 1, giving {5, 0, 0}.
    std::array<long, 3> UpperWrong;
    std::vector<TItemFlag> Flags;
};

// What item-statistics-reference.py prints.
const TExpected Reference[] = {
    {"nuz0.tx", 12, 6, 0, 50.0, 86.6324, {6, 3, 3}, 5, 5, {0, 0, 0}, {}},
    {"nuz1.tx", 12, 12, 0, 100.0, std::nullopt, {0, 12, 0}, 5, 5, {0, 0, 0}, {ifTooEasy}},  // no variance
    {"nuz2.tx", 12, 3, 0, 25.0, -82.5107, {9, 0, 3}, 5, 0, {5, 0, 0}, {ifKeyMayBeWrong}},   // the wrong key
    {"nuz3.tx", 12, 6, 0, 50.0, 86.6324, {6, 0, 6}, 5, 5, {0, 0, 0}, {}},
    {"nuz4.tx", 12, 9, 3, 75.0, 73.1821, {9, 0, 0}, 5, 5, {0, 0, 0}, {}},
    {"nuz5.tx", 12, 12, 0, 100.0, std::nullopt, {0, 12, 0}, 5, 5, {0, 0, 0}, {ifTooEasy}},
    {"nuz6.tx", 12, 11, 0, 91.6667, 52.2233, {0, 1, 11}, 5, 5, {0, 0, 0}, {ifTooEasy}},
    {"nuz7.tx", 12, 12, 0, 100.0, std::nullopt, {12, 0, 0}, 5, 5, {0, 0, 0}, {ifTooEasy}},
    {"nuz8.tx", 12, 8, 0, 66.6667, 70.2959, {2, 8, 2}, 5, 5, {0, 0, 0}, {}},
    {"nuz9.tx", 12, 10, 0, 83.3333, 67.7987, {2, 0, 10}, 5, 5, {0, 0, 0}, {}},
    {"nuz10.tx", 12, 10, 0, 83.3333, 53.6714, {10, 0, 2}, 5, 5, {0, 0, 0}, {}},
    {"nuz11.tx", 12, 12, 0, 100.0, std::nullopt, {0, 12, 0}, 5, 5, {0, 0, 0}, {ifTooEasy}},
    {"nuz12.tx", 12, 7, 0, 58.3333, 82.8266, {3, 2, 7}, 5, 5, {0, 0, 0}, {}},
    {"nuz13.tx", 12, 6, 0, 50.0, 7.0496, {6, 2, 4}, 6, 3, {0, 2, 1}, {ifNoSeparation}},  // ties at the border
    {"nuz14.tx", 12, 2, 0, 16.6667, 42.2146, {5, 2, 5}, 5, 2, {2, 0, 1}, {ifTooHard}},
    {"nuz15.tx", 12, 5, 0, 41.6667, 70.1437, {1, 6, 5}, 5, 4, {0, 1, 0}, {}},
    {"nuz16.tx", 12, 12, 0, 100.0, std::nullopt, {12, 0, 0}, 5, 5, {0, 0, 0}, {ifTooEasy}},
    {"nuz17.tx", 12, 12, 0, 100.0, std::nullopt, {0, 12, 0}, 5, 5, {0, 0, 0}, {ifTooEasy}},
    {"nuz18.tx", 12, 7, 2, 58.3333, 48.7757, {3, 0, 7}, 5, 4, {1, 0, 0}, {}},
    {"nuz19.tx", 8, 4, 3, 50.0, 54.6711, {0, 4, 1}, 3, 2, {0, 0, 0}, {}},   // too few answers: no flags
    {"nuz20.tx", 4, 1, 0, 25.0, 67.6481, {3, 1, 0}, 2, 1, {1, 0, 0}, {}},   // would be too hard
};

// Positions 1 to 19 read nuz0.tx to nuz18.tx in every test, and position 20 splits the twelve,
// giving 21 question files in all.
std::vector<TTestRows> ReferenceTests()
{
    std::vector<TTestRows> tests;
    for (std::size_t t = 0; t < Choices.size(); ++t) {
        TTestRows test;
        // Test t finishes on day 10 + t, so the twelve run from the 10th to the 21st; the date
        // filter later relies on this.
        test.Time = "2026-12-" + std::to_string(10 + t) + "T09:00:00+02:00";
        test.Computer = "pc" + std::to_string(t);
        test.Choices = Choices[t];
        test.Keys = Keys;
        for (int q = 0; q < 19; ++q)
            test.Files.push_back("nuz" + std::to_string(q) + ".tx");
        // The first eight tests get nuz19.tx and the last four nuz20.tx, so those two items have 8
        // and 4 answers and both fall below the ten-answer minimum.
        test.Files.push_back(t < 8 ? "nuz19.tx" : "nuz20.tx");
        tests.push_back(test);
    }
    return tests;
}

}  // namespace

TEST(ItemStatistics, MatchFiguresComputedOnTheirOwn)
{
    TJournalFolder folder;
    folder.Write(ReferenceTests());
    const TResults results = LoadResults(folder.Results());
    ASSERT_EQ(results.Tests.size(), Choices.size());
    // Each test sits in the files named after its own computer and login, so no row may be set
    // apart.
    ASSERT_TRUE(results.Apart.empty());
    const std::vector<TItemStats> items = ItemStatistics(results.Tests, results.Versions);
    // The statistics come out in the same order as the reference, one item per question version,
    // 21 here.
    ASSERT_EQ(items.size(), std::size(Reference));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TExpected& e = Reference[i];
        const TItemStats& item = items[i];
        SCOPED_TRACE(e.File);
        EXPECT_EQ(results.Versions[item.Version].File, e.File);
        EXPECT_EQ(item.Answers, e.Answers);
        EXPECT_EQ(item.Correct, e.Correct);
        EXPECT_EQ(item.Unanswered, e.Unanswered);
        EXPECT_NEAR(item.Facility, e.Facility, 1e-4);
        // Asserted, not expected, so that an empty optional is never dereferenced below.
        ASSERT_EQ(item.Discrimination.has_value(), e.Discrimination.has_value());
        if (e.Discrimination) {
            EXPECT_NEAR(*item.Discrimination, *e.Discrimination, 1e-4);
        }
        EXPECT_EQ(item.Chosen, e.Chosen);
        EXPECT_EQ(item.UpperTests, e.UpperTests);
        EXPECT_EQ(item.UpperCorrect, e.UpperCorrect);
        EXPECT_EQ(item.UpperWrong, e.UpperWrong);
        EXPECT_EQ(item.Flags, e.Flags);
        // Only nuz19.tx (8 answers) and nuz20.tx (4) are too few, and neither carries a flag.
        EXPECT_EQ(item.TooFewAnswers(), e.Answers < 10);
        // Key is the 0-based option; index 20 (nuz20.tx) is clamped to position 20's key,
        // Keys[19].
        EXPECT_EQ(item.Key, Keys[std::min<std::size_t>(i, 19)] - '1');
    }
}

TEST(ItemStatistics, TheQuestionsThatNeedAttentionComeFirst)
{
    TJournalFolder folder;
    folder.Write(ReferenceTests());
    const TResults results = LoadResults(folder.Results());
    std::vector<TItemStats> items = ItemStatistics(results.Tests, results.Versions);
    SortByAttention(items, results.Versions);
    std::vector<std::string> order;
    for (const TItemStats& item : items)
        order.push_back(results.Versions[item.Version].File);
    // The flagged key comes first, then no separation, too hard, and the seven too easy in file
    // order, then the unflagged questions in file order.
    EXPECT_EQ(order, (std::vector<std::string>{"nuz2.tx", "nuz13.tx", "nuz14.tx", "nuz1.tx", "nuz5.tx", "nuz6.tx",
                                                "nuz7.tx", "nuz11.tx", "nuz16.tx", "nuz17.tx", "nuz0.tx", "nuz3.tx",
                                                "nuz4.tx", "nuz8.tx", "nuz9.tx", "nuz10.tx", "nuz12.tx", "nuz15.tx",
                                                "nuz18.tx", "nuz19.tx", "nuz20.tx"}));
}

TEST(ItemStatistics, OnlyTheTestsGivenCountAndAnEditedQuestionIsAVersionOfItsOwn)
{
    // The tenth test read nuz0.tx after it was edited.
    const std::vector<TTestRows> tests = ReferenceTests();
    TJournalFolder folder;
    folder.Write(tests);
    // The tenth test has its own answers file, pc9_olena.answers.csv, so only its nuz0.tx row
    // changes.
    std::string answers = ReadBytes(folder(tests[9].AnswersFile()));
    const std::string old = ";nuz0.tx;" + TTestRows::Fingerprint("nuz0.tx") + ";";
    // A different twelve-digit fingerprint makes nuz0.tx a second version that only this test
    // used.
    answers.replace(answers.find(old), old.size(), ";nuz0.tx;0123456789ab;");
    WriteBytes(folder(tests[9].AnswersFile()), answers);

    const TResults results = LoadResults(folder.Results());
    ASSERT_EQ(results.Versions[0].File, "nuz0.tx");
    ASSERT_EQ(results.Versions[1].File, "nuz0.tx");
    EXPECT_EQ(results.Versions[0].Fingerprint, TTestRows::Fingerprint("nuz0.tx"));  // the one used first
    EXPECT_EQ(results.Versions[1].Fingerprint, "0123456789ab");
    const std::vector<TItemStats> all = ItemStatistics(results.Tests, results.Versions);
    // The eleven tests with the first fingerprint count for version 0; the edited one counts alone
    // for version 1.
    EXPECT_EQ(all[0].Answers, 11);
    EXPECT_EQ(all[1].Answers, 1);

    TResultsFilter filter;
    filter.Until = "2026-12-12";
    // The Until day is itself included, so the tests of the 10th, 11th and 12th remain: three.
    const std::vector<TTest> three = FilterTests(results.Tests, filter);
    ASSERT_EQ(three.size(), 3u);
    const std::vector<TItemStats> some = ItemStatistics(three, results.Versions);
    EXPECT_EQ(some.size(), 20u);  // nuz20.tx is in none of them, nor the edited nuz0.tx
    EXPECT_EQ(some[0].Answers, 3);
    // All three chose option 1 on position 1, which is its key, giving 100 percent. Yet no
    // too-easy flag follows, because three answers are too few.
    EXPECT_EQ(some[0].Facility, 100.0);
    EXPECT_TRUE(some[0].TooFewAnswers());
    EXPECT_TRUE(some[0].Flags.empty());
}

TEST(ItemStatistics, FlagsAreNamedWithWhatToDo)
{
    for (const TItemFlag flag : {ifKeyMayBeWrong, ifNoSeparation, ifTooHard, ifTooEasy}) {
        EXPECT_FALSE(FlagName(flag).empty());
        // Each flag's advice must run past 60 bytes, more than a bare name.
        EXPECT_GT(FlagAdvice(flag).size(), 60u);
    }
    EXPECT_EQ(FlagName(ifKeyMayBeWrong), "можливо, хибний ключ");
    EXPECT_NE(FlagAdvice(ifKeyMayBeWrong).find("редакторі"), std::string::npos);
    // The note gives the actual count and the minimum of ten.
    EXPECT_EQ(TooFewAnswersNote(4), "замало відповідей (4): потрібно щонайменше 10, щоб робити висновки");
}
