#pragma once
// A question's figures from the journal, as the desk shows them beside the question and on the
// facility chart: keyed by the question file's level, number and fingerprint, so that a question
// edited since its tests shows no figures that belong to its old text.
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/Questions.h"
#include "results/ItemStatistics.h"

namespace desk {

struct TQuestionFigures {
    TLevel Level = lvEasy;
    int32_t Number = 0;
    std::string Fingerprint;
    results::TItemStats Stats;
};

using TFiguresKey = std::tuple<int, int32_t, std::string>;  // level, number, fingerprint
using TFiguresMap = std::map<TFiguresKey, TQuestionFigures>;

// The figures of every question version the tests show.
std::vector<TQuestionFigures> FiguresOf(const std::vector<results::TTest>& tests,
                                        const std::vector<results::TQuestionVersion>& versions);
TFiguresMap MapOfFigures(const std::vector<TQuestionFigures>& figures);

// "72 % правильно з 35; розрізнення 31" with the flags after a dash, or the note of too few answers.
QString FiguresText(const results::TItemStats& stats);
// The short form for a list or a chart: "72 % з 35 · занадто легке", "50 % з 4 · замало".
QString FiguresShort(const results::TItemStats& stats);
// The flags' names joined ("занадто легке, не розрізняє"); empty without flags.
QString FlagsText(const results::TItemStats& stats);
// Each flag with what to do about it, a line each; empty without flags.
QString FlagsAdvice(const results::TItemStats& stats);
// A percentage as a teacher writes it: "72", "72,5".
QString Percent(double value);

}  // namespace desk
