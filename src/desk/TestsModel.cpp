/*
 * Turns journal rows into a read-only table of nine columns. SetRows replaces the whole list
 * inside a model reset, and data reads each cell straight from the stored row. Each column answers
 * the display and accessible roles with text, and SortRole with a value that orders correctly: the
 * UTC count for time, and plain numbers for correct answers, grade and seconds. Headers exist only
 * for the horizontal display role.
 */
#include "desk/TestsModel.h"

#include "core/JournalRecord.h"

namespace desk {

TTestsModel::TTestsModel(QObject* parent) : QAbstractTableModel(parent) {}

void TTestsModel::SetRows(std::vector<results::TJournalRow> rows)
{
    // The reset brackets the move so attached views and sort proxies drop their old indexes and
    // never read FRows while it changes.
    beginResetModel();
    FRows = std::move(rows);
    endResetModel();
}

int TTestsModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows, so any valid parent gets none.
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TTestsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TTestsModel::data(const QModelIndex& index, int role) const
{
    // Rejects an index past the end, for instance one kept by a view from before a reset.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const results::TJournalRow& row = FRows[static_cast<std::size_t>(index.row())];
    const TJournalRecord& record = row.Record;
    // Split once per call; when it yields nothing, the name and class cells stay empty.
    const std::optional<TStudent> student = SplitStudentField(record.Student);
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == SortRole) {
        const bool sort = role == SortRole;
        switch (index.column()) {
        case TimeColumn:
            if (sort)
                return QVariant::fromValue<qlonglong>(row.Utc);
            // Keeps characters 0–9 and 11–15 of the stored time, dropping the separator at 10 and
            // the seconds.
            return QString::fromStdString(record.Time.substr(0, 10) + " " + record.Time.substr(11, 5));
        case StudentColumn:
            return student ? QString::fromStdString(student->Name) : QString();
        case ClassColumn:
            return student ? QString::fromStdString(student->Class) : QString();
        case LevelColumn:
            return record.Level.empty() ? QStringLiteral("(без рівня)") : QString::fromStdString(record.Level);
        case CorrectColumn:
            if (sort)
                return record.Correct;
            return QStringLiteral("%1 з 20").arg(record.Correct);
        case GradeColumn:
            // Sorting by the grade's number puts "10" after "9", as text order would not; a grade
            // that is not a number sorts as 0.
            if (sort)
                return QString::fromStdString(record.Grade).toInt();
            return QString::fromStdString(record.Grade);
        case DurationColumn:
            if (sort)
                return QVariant::fromValue<qlonglong>(record.Seconds);
            // Minutes, then seconds padded to two digits: 125 seconds shows as "2:05".
            return QStringLiteral("%1:%2").arg(record.Seconds / 60).arg(record.Seconds % 60, 2, 10, QLatin1Char('0'));
        case ComputerColumn:
            return QString::fromStdString(record.Computer);
        case LoginColumn:
            return QString::fromStdString(record.Login);
        }
    }
    if (role == Qt::TextAlignmentRole &&
        (index.column() == CorrectColumn || index.column() == GradeColumn || index.column() == DurationColumn))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant TTestsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles get nothing, so the view falls back to its defaults.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case TimeColumn: return QStringLiteral("Дата і час");
    case StudentColumn: return QStringLiteral("Учень");
    case ClassColumn: return QStringLiteral("Клас");
    case LevelColumn: return QStringLiteral("Рівень");
    case CorrectColumn: return QStringLiteral("Правильних");
    case GradeColumn: return QStringLiteral("Оцінка");
    case DurationColumn: return QStringLiteral("Тривалість");
    case ComputerColumn: return QStringLiteral("Комп'ютер");
    case LoginColumn: return QStringLiteral("Користувач");
    }
    return {};
}

}  // namespace desk
