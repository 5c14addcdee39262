/*
 * Declares the results table's model over journal rows. ColumnCount closes the column enum, so it
 * equals the number of columns. SortRole lies past Qt::UserRole so a sort proxy can ask for it
 * without clashing with Qt's own roles.
 */
#pragma once
// The tests of the journal as the results table lists them; each column sorts by its value.
#include <QAbstractTableModel>
#include <vector>

#include "results/JournalRows.h"

namespace desk {

class TTestsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn {
        TimeColumn, StudentColumn, ClassColumn, LevelColumn, CorrectColumn, GradeColumn, DurationColumn,
        ComputerColumn, LoginColumn, ColumnCount
    };
    static constexpr int SortRole = Qt::UserRole + 1;

    explicit TTestsModel(QObject* parent = nullptr);
    void SetRows(std::vector<results::TJournalRow> rows);
    const std::vector<results::TJournalRow>& Rows() const { return FRows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // Replaced only as a whole through SetRows, which keeps views in step.
    std::vector<results::TJournalRow> FRows;
};

}  // namespace desk
