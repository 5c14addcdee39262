/*
 * A table model that shows one TLevelListing in five columns: number, question text, correct
 * answer, check result and test figures. SetListing resets the model and computes a fingerprint
 * for each row, kept in a vector parallel to Rows. SetFigures swaps in the map of figures and
 * signals only a data change. data recomputes each cell from the row's bytes, its findings and the
 * figure looked up by level, number and fingerprint.
 */
#include "desk/QuestionListModel.h"

#include <QBrush>
#include <QColor>

#include "core/Sha256.h"
#include "core/TestRun.h"
#include "desk/FindingFixes.h"
#include "ui/TextCodec.h"

namespace desk {

TQuestionListModel::TQuestionListModel(QObject* parent) : QAbstractTableModel(parent) {}

void TQuestionListModel::SetListing(TLevelListing listing)
{
    beginResetModel();
    FListing = std::move(listing);
    // An empty fingerprint marks a row without bytes, and FiguresOf returns null for such a row.
    FFingerprints.clear();
    for (const TQuestionRow& row : FListing.Rows)
        FFingerprints.push_back(row.Bytes ? QuestionFingerprint(*row.Bytes) : std::string());
    endResetModel();
}

void TQuestionListModel::SetFigures(TFiguresMap figures)
{
    FFigures = std::move(figures);
    // Only the figures change: the selection and the text being edited stay.
    if (!FListing.Rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

const TQuestionFigures* TQuestionListModel::FiguresOf(int row) const
{
    // Null is returned for a row out of range or one without a fingerprint.
    if (row < 0 || row >= static_cast<int>(FListing.Rows.size()) || FFingerprints[static_cast<std::size_t>(row)].empty())
        return nullptr;
    const auto found = FFigures.find({static_cast<int>(FListing.Level), FListing.Rows[static_cast<std::size_t>(row)].Number,
                                      FFingerprints[static_cast<std::size_t>(row)]});
    return found == FFigures.end() ? nullptr : &found->second;
}

QString TQuestionListModel::FiguresCell(const TQuestionRow& row, const TQuestionFigures* figures) const
{
    if (figures)
        return FiguresShort(figures->Stats);
    // Figures of the number's earlier text say nothing of the present one.
    const auto first = FFigures.lower_bound({static_cast<int>(FListing.Level), row.Number, std::string()});
    if (first != FFigures.end() && std::get<0>(first->first) == static_cast<int>(FListing.Level) &&
        std::get<1>(first->first) == row.Number)
        return QStringLiteral("змінене після тестів");
    return QString();
}

// A linear search that returns -1 when the number is not listed.
int TQuestionListModel::RowOf(int32_t number) const
{
    for (std::size_t i = 0; i < FListing.Rows.size(); ++i)
        if (FListing.Rows[i].Number == number)
            return static_cast<int>(i);
    return -1;
}

int TQuestionListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(FListing.Rows.size());
}

int TQuestionListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// severity is 0 for none, 1 for a warning and 2 for an error. The first finding sets both the text
// and the severity, and the rest are counted; for example, 3 findings add " (і ще 2)". A file that
// is present but numbered outside the drawn range is a warning.
QString TQuestionListModel::CheckText(const TQuestionRow& row, int& severity)
{
    severity = 0;
    if (!row.Findings.empty()) {
        const banks::TFinding& first = row.Findings.front();
        severity = first.Severity == banks::TSeverity::Error ? 2 : 1;
        QString text = ProblemText(first);
        if (row.Findings.size() > 1)
            text += QStringLiteral(" (і ще %1)").arg(row.Findings.size() - 1);
        return text;
    }
    if (!row.Present)
        return QStringLiteral("Файлу немає");
    if (row.Number < 0 || row.Number >= QuestionNumbersDrawn) {
        severity = 1;
        return QStringLiteral("Тест його не бере: лише номери 0–%1").arg(QuestionNumbersDrawn - 1);
    }
    return QStringLiteral("Гаразд");
}

QVariant TQuestionListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TQuestionRow& row = FListing.Rows[static_cast<std::size_t>(index.row())];
    // Figures are looked up only for the figures column.
    const TQuestionFigures* figures = index.column() == FiguresColumn ? FiguresOf(index.row()) : nullptr;
    int severity = 0;
    // The check is worked out for every role because its severity drives the colours below.
    const QString check = CheckText(row, severity);
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        switch (index.column()) {
        case NumberColumn:
            return QString::number(row.Number);
        case QuestionColumn: {
            if (!row.Present)
                return QStringLiteral("— файлу %1 немає —").arg(QString::fromStdString(row.File));
            if (!row.Bytes)
                return QStringLiteral("— не читається: %1 —").arg(QString::fromStdString(row.ReadError));
            // The bytes are parsed again on every call; nothing is cached.
            const TReadQuestion question = ReadQuestionBytes(*row.Bytes);
            for (const std::string& line : question.Lines)
                if (!line.empty())
                    return FromCp1251(line);
            return QStringLiteral("(питання без тексту)");
        }
        case AnswerColumn: {
            if (!row.Bytes)
                return QString();
            const TReadQuestion question = ReadQuestionBytes(*row.Bytes);
            // A question with no flag line marked, or more than one, shows a dash.
            if (question.Correct < 0)
                return QStringLiteral("—");
            return FromCp1251(question.Answers[static_cast<std::size_t>(question.Correct)]);
        }
        case CheckColumn:
            return check;
        case FiguresColumn:
            return FiguresCell(row, figures);
        }
    }
    // The figures column's tooltip is handled before the general one, which lists the file and its
    // findings.
    if (role == Qt::ToolTipRole && index.column() == FiguresColumn) {
        if (!figures) {
            const QString cell = FiguresCell(row, figures);
            // An empty cell keeps an empty tooltip.
            return cell.isEmpty() ? cell : cell + QStringLiteral(": відповідей на новий текст ще немає");
        }
        const QString advice = FlagsAdvice(figures->Stats);
        return FiguresText(figures->Stats) + (advice.isEmpty() ? QString() : QStringLiteral("\n") + advice);
    }
    if (role == Qt::ToolTipRole) {
        QString tip = QString::fromStdString(row.File);
        for (const banks::TFinding& finding : row.Findings) {
            tip += QStringLiteral("\n• ") + ProblemText(finding);
            const QString fix = FixFor(finding, FListing.Level);
            if (!fix.isEmpty())
                tip += QStringLiteral("\n  Як виправити: ") + fix;
        }
        return tip;
    }
    // The checks run in order: an absent file is greyed in every column, then error and warning
    // colours apply to the check column, then flagged figures with enough answers turn dark red.
    if (role == Qt::ForegroundRole) {
        if (!row.Present)
            return QBrush(QColor(110, 110, 110));
        if (index.column() == CheckColumn && severity == 2)
            return QBrush(QColor(170, 0, 0));
        if (index.column() == CheckColumn && severity == 1)
            return QBrush(QColor(140, 90, 0));
        if (figures && !figures->Stats.TooFewAnswers() && !figures->Stats.Flags.empty())
            return QBrush(QColor(128, 0, 0));
        if (index.column() == FiguresColumn && !figures)
            return QBrush(QColor(110, 110, 110));
    }
    // A row with an error gets a pink background in all columns.
    if (role == Qt::BackgroundRole && severity == 2)
        return QBrush(QColor(255, 232, 232));
    if (role == Qt::TextAlignmentRole && index.column() == NumberColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant TQuestionListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NumberColumn: return QStringLiteral("№");
    case QuestionColumn: return QStringLiteral("Питання");
    case AnswerColumn: return QStringLiteral("Правильна відповідь");
    case CheckColumn: return QStringLiteral("Перевірка");
    case FiguresColumn: return QStringLiteral("У тестах");
    }
    return {};
}

}  // namespace desk
