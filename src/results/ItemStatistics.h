#pragma once
// How each question did: for every question version, over the tests that show it, how often it
// was answered right, whether it tells the stronger students from the weaker, which options were
// chosen, and what deserves the teacher's attention, said in plain Ukrainian with what to do.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "results/ResultsData.h"

namespace results {

// Below this many answers a question gets no flag: its figures are still chance.
inline constexpr long FewestAnswersForFlags = 10;
inline constexpr double TooEasyFrom = 90.0;         // facility at or above this is too easy
inline constexpr double TooHardUpTo = 20.0;         // facility at or below this is too hard
inline constexpr double SeparatesFrom = 15.0;       // discrimination below this does not separate

// What a question's figures call for, the most urgent first.
enum TItemFlag : int {
    ifKeyMayBeWrong,  // negative discrimination, or the upper third chose a wrong option more often than the key
    ifNoSeparation,   // discrimination from 0 to below 15
    ifTooHard,        // facility at most 20
    ifTooEasy,        // facility at least 90
};

struct TItemStats {
    std::uint32_t Version = 0;  // its index in TResults::Versions
    long Answers = 0;           // tests that showed the question
    long Correct = 0;           // of them, answered it right
    long Unanswered = 0;        // of them, had no answer accepted: a wrong answer for Facility and
                                // Discrimination, and no choice in Chosen
    // 100 × Correct / Answers: the percentage answered right.
    double Facility = 0.0;
    // 100 × the Pearson correlation, over the same tests, between the question's score (1 right,
    // 0 not) and the rest of the test's score (its correct answers without this question): from
    // -100 to 100, higher where the students who did better on the rest got this one right more
    // often. None where either has no variance (all alike), or with fewer than two answers.
    std::optional<double> Discrimination;
    std::array<long, 3> Chosen{};  // how many tests chose option 1, 2 and 3
    int Key = -1;  // the option the answers show as correct, 0 to 2; -1 where nobody was right
    // The upper third: the third of the tests with the most correct answers to the other
    // questions (all tests tied at its border included), and what they chose.
    long UpperTests = 0;
    long UpperCorrect = 0;           // chose the key
    std::array<long, 3> UpperWrong{};  // chose option 1, 2, 3 and were wrong
    // Every flag whose condition holds, in the order of TItemFlag; none when TooFewAnswers().
    std::vector<TItemFlag> Flags;

    bool TooFewAnswers() const { return Answers < FewestAnswersForFlags; }
};

// The statistics of every version of versions that the tests show (a test without its answers
// shows none), in the order of versions. tests are the ones to count, filtered or not; versions is
// the TResults::Versions their answers point into.
std::vector<TItemStats> ItemStatistics(const std::vector<TTest>& tests, const std::vector<TQuestionVersion>& versions);

// Orders the statistics so that the questions that need attention come first: by their most
// urgent flag, then those without flags, then those with too few answers to tell; within each,
// the most answered first, then by level and file.
void SortByAttention(std::vector<TItemStats>& items, const std::vector<TQuestionVersion>& versions);

// A flag's name, short, lower case: "занадто легке".
std::string FlagName(TItemFlag flag);

// What the flag means and what to do about it, one or two sentences.
std::string FlagAdvice(TItemFlag flag);

// What is said instead of flags with too few answers: "замало відповідей (4): потрібно щонайменше
// 10, щоб робити висновки".
std::string TooFewAnswersNote(long answers);

}  // namespace results
