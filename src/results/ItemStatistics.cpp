/*
 * Turns the tests' answers into per-question figures and then into text for the teacher.
 * ItemStatistics gathers one score per question version from each joined test, together with that
 * test's other correct answers. It derives facility, the Pearson discrimination, option counts,
 * upper-third counts and flags from those scores. SortByAttention then reorders the result,
 * looking each item up in the same versions vector by its Version. FlagName, FlagAdvice and
 * TooFewAnswersNote give the Ukrainian wording.
 */
#include "results/ItemStatistics.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace results {
namespace {

// One test's part in a question's figures.
struct TItemScore {
    bool Correct = false;
    std::uint8_t Chosen = 0;
    int Rest = 0;  // the test's correct answers to its other questions
};

// The sums the Pearson correlation is made of, in whole numbers, so that no rounding builds up.
std::optional<double> Correlation(const std::vector<TItemScore>& scores)
{
    const auto n = static_cast<long long>(scores.size());
    long long sumX = 0, sumY = 0, sumXY = 0, sumYY = 0;
    for (const TItemScore& s : scores) {
        const long long x = s.Correct ? 1 : 0;
        sumX += x;
        sumY += s.Rest;
        sumXY += x * s.Rest;
        sumYY += static_cast<long long>(s.Rest) * s.Rest;
    }
    // n·Σx² − (Σx)², with x² = x for a score of 0 or 1; likewise for y.
    const long long varianceX = n * sumX - sumX * sumX;
    const long long varianceY = n * sumYY - sumY * sumY;
    if (n < 2 || varianceX == 0 || varianceY == 0)
        return std::nullopt;
    // Example: x = {1,0,1} with Rest {3,1,2} gives n=3, Σx=2, Σy=6, Σxy=5, Σy²=14;
    // varianceX=6−4=2, varianceY=42−36=6, covariance=15−12=3, r=3/√12≈0.866.
    const double covariance = static_cast<double>(n * sumXY - sumX * sumY);
    return covariance / std::sqrt(static_cast<double>(varianceX) * static_cast<double>(varianceY));
}

// Needs a non-empty vector, since it reads scores[third−1]. It reorders the caller's vector by
// Rest, highest first. The third rounds up: 7 tests give 3. Every test tied with the third one's
// Rest is counted, so UpperTests can exceed the third. An unanswered test counts in UpperTests but
// in neither UpperCorrect nor UpperWrong.
void CountUpperThird(std::vector<TItemScore>& scores, TItemStats& item)
{
    std::sort(scores.begin(), scores.end(), [](const TItemScore& a, const TItemScore& b) { return a.Rest > b.Rest; });
    const std::size_t third = (scores.size() + 2) / 3;
    const int border = scores[third - 1].Rest;
    for (const TItemScore& s : scores) {
        if (s.Rest < border)
            break;
        ++item.UpperTests;
        if (s.Correct)
            ++item.UpperCorrect;
        else if (s.Chosen != 0)
            ++item.UpperWrong[s.Chosen - 1u];
    }
}

// Flags are pushed in TItemFlag order, so the front flag is the most urgent; SortByAttention
// relies on this. A negative discrimination can never also raise ifNoSeparation, because of the >=
// 0 check.
void RaiseFlags(TItemStats& item)
{
    if (item.TooFewAnswers())
        return;
    const bool negative = item.Discrimination && *item.Discrimination < 0;
    const bool upperPrefersWrong = std::any_of(item.UpperWrong.begin(), item.UpperWrong.end(),
                                               [&](long wrong) { return wrong > item.UpperCorrect; });
    if (negative || upperPrefersWrong)
        item.Flags.push_back(ifKeyMayBeWrong);
    if (item.Discrimination && *item.Discrimination >= 0 && *item.Discrimination < SeparatesFrom)
        item.Flags.push_back(ifNoSeparation);
    if (item.Facility <= TooHardUpTo)
        item.Flags.push_back(ifTooHard);
    if (item.Facility >= TooEasyFrom)
        item.Flags.push_back(ifTooEasy);
}

}  // namespace

std::vector<TItemStats> ItemStatistics(const std::vector<TTest>& tests, const std::vector<TQuestionVersion>& versions)
{
    std::vector<std::vector<TItemScore>> scores(versions.size());
    for (const TTest& test : tests) {
        // Only tests whose answers are joined take part.
        if (test.AnswersState != asJoined)
            continue;
        // The test's total correct answers; each question's Rest is this total minus its own
        // point.
        int correct = 0;
        for (const TGivenAnswer& answer : test.Answers)
            correct += answer.Correct ? 1 : 0;
        for (const TGivenAnswer& answer : test.Answers)
            if (answer.Version < scores.size())
                scores[answer.Version].push_back({answer.Correct, answer.Chosen, correct - (answer.Correct ? 1 : 0)});
    }
    std::vector<TItemStats> items;
    for (std::uint32_t v = 0; v < scores.size(); ++v) {
        std::vector<TItemScore>& of = scores[v];
        // Versions no test showed get no item, so a position in items is not a version index;
        // Version keeps the link.
        if (of.empty())
            continue;
        TItemStats item;
        item.Version = v;
        item.Answers = static_cast<long>(of.size());
        for (const TItemScore& s : of) {
            item.Correct += s.Correct ? 1 : 0;
            if (s.Chosen == 0)
                ++item.Unanswered;
            else
                ++item.Chosen[s.Chosen - 1u];
            // Key is the choice of the last correct answer seen.
            if (s.Correct)
                item.Key = s.Chosen - 1;
        }
        // Example: 12 answers, 3 correct give 25.0.
        item.Facility = 100.0 * static_cast<double>(item.Correct) / static_cast<double>(item.Answers);
        if (const auto r = Correlation(of))
            item.Discrimination = 100.0 * *r;
        // Must come after Correlation, because it sorts of in place.
        CountUpperThird(of, item);
        RaiseFlags(item);
        items.push_back(std::move(item));
    }
    return items;
}

void SortByAttention(std::vector<TItemStats>& items, const std::vector<TQuestionVersion>& versions)
{
    // Flag values 0 to 3 rank first, no flags ranks 4, too few answers ranks 5.
    const auto rank = [](const TItemStats& item) {
        if (item.TooFewAnswers())
            return 5;
        return item.Flags.empty() ? 4 : static_cast<int>(item.Flags.front());
    };
    std::stable_sort(items.begin(), items.end(), [&](const TItemStats& a, const TItemStats& b) {
        // versions must be the same vector given to ItemStatistics, since Version indexes it.
        const TQuestionVersion& x = versions[a.Version];
        const TQuestionVersion& y = versions[b.Version];
        // Negating Answers puts the most answered first within a rank. The Version tie-break keeps
        // the order total.
        return std::make_tuple(rank(a), -a.Answers, x.Level, x.Number, a.Version) <
               std::make_tuple(rank(b), -b.Answers, y.Level, y.Number, b.Version);
    });
}

std::string FlagName(TItemFlag flag)
{
    switch (flag) {
    case ifKeyMayBeWrong:
        return "можливо, хибний ключ";
    case ifNoSeparation:
        return "не розрізняє сильніших і слабших";
    case ifTooHard:
        return "занадто складне";
    case ifTooEasy:
        return "занадто легке";
    }
    // A value outside the four flags yields an empty name.
    return "";
}

std::string FlagAdvice(TItemFlag flag)
{
    switch (flag) {
    case ifKeyMayBeWrong:
        return "Сильніші учні частіше обирають інший варіант, ніж позначений правильним, або розрізнення від'ємне. "
               "Відкрийте питання в редакторі й перевірте, чи правильний варіант позначено одиницею.";
    case ifNoSeparation:
        return "Хто добре склав решту тесту, відповідає на це питання не краще за тих, хто склав її погано "
               "(розрізнення нижче 15). Перечитайте питання: можливо, воно двозначне, або відповідь легко вгадати "
               "за формою варіантів.";
    case ifTooHard:
        return "Правильно відповідає не більше ніж кожен п'ятий (легкість до 20 %). Перевірте, чи тему вже "
               "пройдено і чи зрозуміле формулювання; можливо, питанню місце на складнішому рівні.";
    case ifTooEasy:
        return "Правильно відповідають майже всі (легкість від 90 %), тож питання мало що перевіряє. Зробіть "
               "неправильні варіанти правдоподібнішими або перенесіть питання на легший рівень.";
    }
    // A value outside the four flags yields empty advice.
    return "";
}

std::string TooFewAnswersNote(long answers)
{
    return "замало відповідей (" + std::to_string(answers) + "): потрібно щонайменше " +
           std::to_string(FewestAnswersForFlags) + ", щоб робити висновки";
}

}  // namespace results
