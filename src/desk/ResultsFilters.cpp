/*
 * Turns a teacher's period choice into inclusive ISO date bounds, and applies them, with an
 * optional level, to journal rows. PeriodFor works from the today it is given, so the same choice
 * yields different bounds on different days. RowsOfPeriod passes the lower bound and the level to
 * the results filter and applies the upper bound itself.
 */
#include "desk/ResultsFilters.h"

namespace desk {
namespace {

QString Iso(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

TPeriod PeriodFor(TPeriodChoice choice, const QDate& today, const QString& from, const QString& to)
{
    TPeriod period;
    switch (choice) {
    case TPeriodChoice::All:
        break;
    case TPeriodChoice::ThisWeek:
        // dayOfWeek runs from 1 (Monday) to 7. On a Wednesday (3), Since is today − 2 and Until is
        // today + 4, the Sunday.
        period.Since = Iso(today.addDays(1 - today.dayOfWeek()));
        period.Until = Iso(today.addDays(7 - today.dayOfWeek()));
        break;
    case TPeriodChoice::ThisSemester:
        // September to December is the first semester of this year; any other month falls in
        // January to August.
        if (today.month() >= 9) {
            period.Since = Iso(QDate(today.year(), 9, 1));
            period.Until = Iso(QDate(today.year(), 12, 31));
        } else {
            period.Since = Iso(QDate(today.year(), 1, 1));
            period.Until = Iso(QDate(today.year(), 8, 31));
        }
        break;
    case TPeriodChoice::Range: {
        // An empty field stays an open bound. A field that cannot be parsed sets the error,
        // keeping only the first such error, and leaves its bound empty.
        const auto take = [&](const QString& text, QString& into, const char* which) {
            const QString trimmed = text.trimmed();
            if (trimmed.isEmpty())
                return;
            if (const auto iso = results::ParseReportDate(trimmed.toStdString()))
                into = QString::fromStdString(*iso);
            else if (period.Error.isEmpty())
                period.Error = QStringLiteral("«%1» — не дата; напишіть %2 день як ДД.ММ.РРРР, наприклад 01.09.2026.")
                                   .arg(trimmed, QString::fromUtf8(which));
        };
        take(from, period.Since, "перший");
        take(to, period.Until, "останній");
        // Comparing the ISO strings orders them as dates, because every part is zero-padded.
        if (period.Error.isEmpty() && !period.Since.isEmpty() && !period.Until.isEmpty() && period.Since > period.Until)
            period.Error = QStringLiteral("Перший день пізніший за останній.");
        break;
    }
    }
    return period;
}

std::vector<results::TJournalRow> RowsOfPeriod(const std::vector<results::TJournalRow>& rows, const TPeriod& period,
                                               std::optional<TLevel> level)
{
    results::TResultsFilter filter;
    filter.Since = period.Since.toStdString();
    filter.Level = level;
    std::vector<results::TJournalRow> kept = results::FilterRows(rows, filter);
    if (!period.Until.isEmpty()) {
        const std::string until = period.Until.toStdString();
        // Only the first ten characters of a row's Time, its day, are compared, so rows on the
        // Until day itself compare equal and are kept.
        std::erase_if(kept, [&](const results::TJournalRow& row) { return row.Record.Time.compare(0, 10, until) > 0; });
    }
    return kept;
}

}  // namespace desk
