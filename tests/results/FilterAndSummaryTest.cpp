// The filter a teacher sets (period, level, class, name), the periods a window offers, the
// summaries per student and per grade, and figures written as a Ukrainian reader expects them.
#include <gtest/gtest.h>

#include "ResultsFixture.h"
#include "results/JournalRows.h"
#include "results/ResultsReport.h"
#include "results/TextForms.h"

using namespace results;
using namespace resultstest;

TEST(ResultsFilter, PeriodLevelClassAndName)
{
    TJournalRecord named;
    named.Time = "2026-12-16T09:05:07+02:00";
    named.Login = "uchen";
    named.Level = "Легкі";
    named.Student = "Шевченко Ірина Олегівна, 7-Б";
    // The copy keeps the time and level and differs only by login and by having no student name,
    // so one filter can be checked on both forms.
    TJournalRecord unnamed = named;
    unnamed.Login = "Olena.K";
    unnamed.Student = "";

    struct TCase {
        const char* What;
        TResultsFilter Filter;
        bool Named, Unnamed;
    };
    // Builds a filter from the default one with a single field changed, so each case differs from
    // "nothing set" in one way only.
    const auto with = [](auto change) {
        TResultsFilter filter;
        change(filter);
        return filter;
    };
    // Since and Until take whole days and include their end day. Class is matched trimmed and in
    // any case against the part after the comma, so an unnamed record fails any class filter. Name
    // matches part of the name in any case, and it is tried against the login only when the record
    // has no name.
    const TCase cases[] = {
        {"nothing set", {}, true, true},
        {"since that day", with([](auto& f) { f.Since = "2026-12-16"; }), true, true},
        {"since the day after", with([](auto& f) { f.Since = "2026-12-17"; }), false, false},
        {"until that day", with([](auto& f) { f.Until = "2026-12-16"; }), true, true},
        {"until the day before", with([](auto& f) { f.Until = "2026-12-15"; }), false, false},
        {"the level", with([](auto& f) { f.Level = lvEasy; }), true, true},
        {"another level", with([](auto& f) { f.Level = lvHard; }), false, false},
        {"the class in other case and blanks", with([](auto& f) { f.Class = " 7-б "; }), true, false},
        {"another class", with([](auto& f) { f.Class = "7-А"; }), false, false},
        {"part of the name, any case", with([](auto& f) { f.Name = "ірина"; }), true, false},
        {"the first letters", with([](auto& f) { f.Name = "ШЕВ"; }), true, false},
        {"the login where no name was asked", with([](auto& f) { f.Name = "olena"; }), false, true},
        {"not the login of a named test", with([](auto& f) { f.Name = "uchen"; }), false, false},
        {"the class is no part of the name", with([](auto& f) { f.Name = "7-Б"; }), false, false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(MatchesFilter(named, c.Filter), c.Named) << c.What;
        EXPECT_EQ(MatchesFilter(unnamed, c.Filter), c.Unnamed) << c.What;
    }
}

TEST(ResultsFilter, TheWeekAndTheHalfOfTheSchoolYearOfADay)
{
    struct TCase {
        const char* Day;
        const char* WeekFrom;
        const char* WeekTo;
        const char* HalfFrom;
        const char* HalfTo;
    };
    // Weeks run Monday to Sunday. The half year is September 1 to December 31 or January 1 to
    // August 31. So 2027-01-01, a Friday, falls in the week 2026-12-28 to 2027-01-03 and in the
    // spring half.
    const TCase cases[] = {
        {"2026-12-16", "2026-12-14", "2026-12-20", "2026-09-01", "2026-12-31"},  // a Wednesday
        {"2026-12-14", "2026-12-14", "2026-12-20", "2026-09-01", "2026-12-31"},  // its Monday
        {"2026-12-20", "2026-12-14", "2026-12-20", "2026-09-01", "2026-12-31"},  // its Sunday
        {"2027-01-01", "2026-12-28", "2027-01-03", "2027-01-01", "2027-08-31"},  // a week across the year
        {"2028-02-29", "2028-02-28", "2028-03-05", "2028-01-01", "2028-08-31"},  // a leap day
        {"2026-09-01", "2026-08-31", "2026-09-06", "2026-09-01", "2026-12-31"},
        {"2026-08-31", "2026-08-31", "2026-09-06", "2026-01-01", "2026-08-31"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Day);
        const auto week = WeekOf(c.Day);
        const auto half = SemesterOf(c.Day);
        ASSERT_TRUE(week && half);
        EXPECT_EQ(week->Since, c.WeekFrom);
        EXPECT_EQ(week->Until, c.WeekTo);
        EXPECT_EQ(half->Since, c.HalfFrom);
        EXPECT_EQ(half->Until, c.HalfTo);
    }
    // An impossible day and a date not written as year-month-day both give no period.
    EXPECT_FALSE(WeekOf("2026-02-30"));
    EXPECT_FALSE(SemesterOf("16.12.2026"));
}

TEST(ResultsSummary, PerStudentByNameWhereAskedElseByLoginAndComputer)
{
    const auto test = [](const char* time, const char* computer, const char* login, const char* student,
                         const char* choices) {
        TTestRows rows;
        rows.Time = time;
        rows.Computer = computer;
        rows.Login = login;
        rows.Student = student;
        rows.Choices = choices;
        return rows;
    };
    TJournalFolder folder;
    // The trailing remarks give the correct count and the grade it earns, as in 16 correct for
    // grade 9. The five grades 12, 9, 3, 10 and 4 sum to 38.
    folder.Write({
        test("2026-12-15T09:00:00+02:00", "pc01", "uchen", "Бондаренко Олена, 7-Б", "12312312312312312312"),  // 12
        test("2026-12-16T09:00:00+02:00", "pc05", "uchen", "бондаренко олена, 7-б", "12312312312312333333"),  // 16: 9
        test("2026-12-14T09:00:00+02:00", "pc02", "uchen", "Бондаренко Олена, 6-А", "33333333333333333333"),  // 6: 3
        test("2026-12-16T10:00:00+02:00", "pc03", "taras", "", "12312312312312312333"),                       // 18: 10
        test("2026-12-16T11:00:00+02:00", "pc04", "taras", "", "11111111111111111111"),                       // 7: 4
    });
    const TResults results = LoadResults(folder.Results());
    ASSERT_EQ(results.Tests.size(), 5u);

    const std::vector<TStudentSummary> students = SummarizeByStudent(results.Tests);
    // The two 7-Б records are one student, matched without regard to case, while the 6-А record is
    // another. The nameless tests are told apart by login and computer, which gives four in all.
    ASSERT_EQ(students.size(), 4u);
    EXPECT_EQ(students[0].Shown(), "Бондаренко Олена, 6-А");
    // Name, class and computer come from the latest test (16 December), and the mean is (12 + 9) /
    // 2 = 10.5.
    EXPECT_EQ(students[1].Name, "бондаренко олена");  // the same student, written the last time so
    EXPECT_EQ(students[1].Class, "7-б");
    EXPECT_EQ(students[1].Tests, 2);
    EXPECT_EQ(students[1].LastGrade, "9");
    EXPECT_EQ(students[1].Computer, "pc05");
    EXPECT_DOUBLE_EQ(students[1].MeanGrade(), 10.5);
    EXPECT_EQ(students[2].Shown(), "taras (pc03)");
    EXPECT_EQ(students[3].Shown(), "taras (pc04)");
    EXPECT_EQ(students[3].LastTime, "2026-12-16T11:00:00+02:00");

    const std::array<long, GradeCount> grades = GradeDistribution(results.Tests);
    // The index is the grade, so grades 3, 4, 9, 10 and 12 each count once.
    EXPECT_EQ(grades, (std::array<long, GradeCount>{0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 1}));
    const std::vector<TLevelSummary> levels = SummarizeByLevel(results.Tests);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_DOUBLE_EQ(levels[0].MeanGrade(), 38.0 / 5);
}

TEST(TextForms, DecimalCommaDatesAndCapitals)
{
    // 8.25 rounds up to 8,3, and -0.04 rounds to 0,0 with no minus sign. With no digits asked for,
    // no comma is written, so 66.6667 becomes 67.
    EXPECT_EQ(DecimalComma(8.25, 1), "8,3");
    EXPECT_EQ(DecimalComma(-12.54, 1), "-12,5");
    EXPECT_EQ(DecimalComma(-0.04, 1), "0,0");
    EXPECT_EQ(DecimalComma(100, 1), "100,0");
    EXPECT_EQ(DecimalComma(66.6667, 0), "67");
    EXPECT_EQ(ShownDate("2026-09-01"), "01.09.2026");
    // Seconds and the offset are dropped and the time stays as written, while text that is not a
    // time comes back unchanged.
    EXPECT_EQ(ShownMoment("2026-12-16T09:05:07+02:00"), "16.12.2026 09:05");
    EXPECT_EQ(ShownMoment("not a time"), "not a time");
    // Ukrainian letters such as ґ, ї and є get their capitals too, while text that begins with a
    // digit, and empty text, stays as it is.
    EXPECT_EQ(Capitalized("занадто легке"), "Занадто легке");
    EXPECT_EQ(Capitalized("ірина"), "Ірина");
    EXPECT_EQ(Capitalized("ґанок"), "Ґанок");
    EXPECT_EQ(Capitalized("їжак"), "Їжак");
    EXPECT_EQ(Capitalized("єнот"), "Єнот");
    EXPECT_EQ(Capitalized("key"), "Key");
    EXPECT_EQ(Capitalized("7-Б"), "7-Б");
    EXPECT_EQ(Capitalized(""), "");
}
