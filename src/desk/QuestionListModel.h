#pragma once
// A level's questions as the desk's list shows them: number, the question's first line, the
// correct answer, and what the bank check says.
#include <QAbstractTableModel>

#include "desk/LevelListing.h"

namespace desk {

class TQuestionListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { NumberColumn, QuestionColumn, AnswerColumn, CheckColumn, ColumnCount };

    explicit TQuestionListModel(QObject* parent = nullptr);

    void SetListing(TLevelListing listing);
    const TLevelListing& Listing() const { return FListing; }
    // The row of a question number, or -1.
    int RowOf(int32_t number) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // What the check column says of a row, and how bad it is (0 fine, 1 warning, 2 error).
    static QString CheckText(const TQuestionRow& row, int& severity);

private:
    TLevelListing FListing;
};

}  // namespace desk
