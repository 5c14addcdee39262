#pragma once
// A level's questions as the desk's list shows them: number, the question's first line, the
// correct answer, what the bank check says, and how its present text did in the journal's tests.
#include <QAbstractTableModel>

#include "desk/LevelListing.h"
#include "desk/QuestionFigures.h"

namespace desk {

class TQuestionListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { NumberColumn, QuestionColumn, AnswerColumn, CheckColumn, FiguresColumn, ColumnCount };

    explicit TQuestionListModel(QObject* parent = nullptr);

    void SetListing(TLevelListing listing);
    // The journal's figures of every question version; a row shows those of its file's present text.
    void SetFigures(TFiguresMap figures);
    // The figures of a row's present text, or none.
    const TQuestionFigures* FiguresOf(int row) const;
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
    QString FiguresCell(const TQuestionRow& row, const TQuestionFigures* figures) const;

    TLevelListing FListing;
    TFiguresMap FFigures;
    std::vector<std::string> FFingerprints;  // of each row's bytes; empty where it has none
};

}  // namespace desk
