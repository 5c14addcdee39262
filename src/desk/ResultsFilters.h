#pragma once
// The period a teacher picks for the results, as the journal's dates: this week, this semester, or
// from one day to another.
#include <QDate>
#include <QString>
#include <vector>

#include "results/JournalRows.h"

namespace desk {

enum class TPeriodChoice { All, ThisWeek, ThisSemester, Range };

struct TPeriod {
    QString Since;  // "YYYY-MM-DD", the first day; empty for no bound
    QString Until;  // the last day, included; empty for no bound
    QString Error;  // Range: why a typed date cannot be taken
};

// This week runs from Monday; a semester from 1 September to 31 December, or from 1 January to
// 31 August. Range takes "ДД.ММ.РРРР" or "РРРР-ММ-ДД", either left empty for no bound.
TPeriod PeriodFor(TPeriodChoice choice, const QDate& today, const QString& from = QString(),
                  const QString& to = QString());

// The rows of that period (by the local date the journal wrote) and, when given, of that level.
std::vector<results::TJournalRow> RowsOfPeriod(const std::vector<results::TJournalRow>& rows, const TPeriod& period,
                                               std::optional<TLevel> level);

}  // namespace desk
