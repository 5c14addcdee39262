/*
 * Turns journal item statistics into figures for each question version and formats them for the
 * desk. FiguresOf pairs each statistic with its version's level, number and fingerprint, and
 * MapOfFigures indexes the results by that triple. The text helpers build the short and long forms
 * from Percent and the flag names.
 */
#include "desk/QuestionFigures.h"

#include <QStringList>
#include <cmath>

namespace desk {

std::vector<TQuestionFigures> FiguresOf(const std::vector<results::TTest>& tests,
                                        const std::vector<results::TQuestionVersion>& versions)
{
    std::vector<TQuestionFigures> figures;
    for (results::TItemStats& stats : results::ItemStatistics(tests, versions)) {
        // A statistic whose version index falls outside versions is dropped.
        if (stats.Version >= versions.size())
            continue;
        const results::TQuestionVersion& version = versions[stats.Version];
        TQuestionFigures item;
        item.Level = version.Level;
        item.Number = version.Number;
        item.Fingerprint = version.Fingerprint;
        item.Stats = std::move(stats);
        figures.push_back(std::move(item));
    }
    return figures;
}

TFiguresMap MapOfFigures(const std::vector<TQuestionFigures>& figures)
{
    TFiguresMap map;
    for (const TQuestionFigures& item : figures)
        map.emplace(TFiguresKey{static_cast<int>(item.Level), item.Number, item.Fingerprint}, item);
    return map;
}

QString Percent(double value)
{
    // The value is rounded to one decimal and written with a comma; a whole result drops the
    // decimal. For example, 72.46 gives "72,5" and 71.96 gives "72".
    const double rounded = std::round(value * 10.0) / 10.0;
    QString text = QString::number(rounded, 'f', rounded == std::floor(rounded) ? 0 : 1);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString FlagsText(const results::TItemStats& stats)
{
    QStringList names;
    for (const results::TItemFlag flag : stats.Flags)
        names << QString::fromStdString(results::FlagName(flag));
    return names.join(QStringLiteral(", "));
}

QString FlagsAdvice(const results::TItemStats& stats)
{
    // With too few answers, the note replaces all flag advice.
    if (stats.TooFewAnswers())
        return QString::fromStdString(results::TooFewAnswersNote(stats.Answers));
    QStringList lines;
    for (const results::TItemFlag flag : stats.Flags)
        lines << QStringLiteral("%1: %2").arg(QString::fromStdString(results::FlagName(flag)),
                                             QString::fromStdString(results::FlagAdvice(flag)));
    return lines.join(QLatin1Char('\n'));
}

QString FiguresShort(const results::TItemStats& stats)
{
    // "Too few" takes precedence over the flags, so at most one of the two follows the count.
    QString text = Percent(stats.Facility) + QStringLiteral(" % з ") + QString::number(stats.Answers);
    if (stats.TooFewAnswers())
        text += QStringLiteral(" · замало");
    else if (!stats.Flags.empty())
        text += QStringLiteral(" · ") + FlagsText(stats);
    return text;
}

QString FiguresText(const results::TItemStats& stats)
{
    QString text = QStringLiteral("%1 % правильно з %2").arg(Percent(stats.Facility)).arg(stats.Answers);
    // Discrimination is shown only when the statistics have it.
    if (stats.Discrimination)
        text += QStringLiteral("; розрізнення %1").arg(Percent(*stats.Discrimination));
    if (stats.TooFewAnswers())
        text += QStringLiteral(" — замало відповідей для висновків");
    else if (!stats.Flags.empty())
        text += QStringLiteral(" — ") + FlagsText(stats);
    return text;
}

}  // namespace desk
