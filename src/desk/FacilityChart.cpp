/*
 * Draws one row per question, with a bar for its facility and a short note beside it, under a
 * scale row at the top. SetFigures sorts the figures by level, number and fingerprint, stores them
 * and resets the current row to the first. SetCurrent clamps every move and refreshes the
 * accessible description and the picture. Keys and clicks choose rows through RowAt and
 * SetCurrent; Enter or a double-click goes through Open, which emits QuestionChosen with the row's
 * level and number. Row 0 begins one row below the top margin.
 */
#include "desk/FacilityChart.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "banks/LevelName.h"
#include "ui/WindowLook.h"

namespace desk {
namespace {

// Blank pixels at the chart's edges and on each side of the row labels.
constexpr int Margin = 6;

}  // namespace

TFacilityChart::TFacilityChart(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FacilityChart"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Питання: частка правильних відповідей"));
    // An empty list sets the current row to -1 and the description to the no-answers text.
    SetFigures({});
}

int TFacilityChart::RowHeight() const
{
    // The 6 extra pixels cover the bar's 3-pixel insets at the top and bottom.
    return fontMetrics().height() + 6;
}

int TFacilityChart::LabelWidth() const
{
    return fontMetrics().horizontalAdvance(QStringLiteral("Середні, № 20")) + 2 * Margin;
}

QSize TFacilityChart::sizeHint() const
{
    // One row more than the figures, for the scale, and at least one row. Example: 3 figures with
    // a font 18 pixels high give 2 * 6 + 24 * 4 = 108.
    return {380, 2 * Margin + RowHeight() * std::max<int>(1, static_cast<int>(FFigures.size()) + 1)};
}

void TFacilityChart::SetFigures(std::vector<TQuestionFigures> figures)
{
    std::sort(figures.begin(), figures.end(), [](const TQuestionFigures& a, const TQuestionFigures& b) {
        // Fingerprint orders rows that share a level and number, so the same list always sorts the
        // same way.
        return std::tie(a.Level, a.Number, a.Fingerprint) < std::tie(b.Level, b.Number, b.Fingerprint);
    });
    FFigures = std::move(figures);
    FCurrent = FFigures.empty() ? -1 : 0;
    // The minimum height keeps the widget from being laid out shorter than all its rows.
    setMinimumHeight(sizeHint().height());
    updateGeometry();
    SetCurrent(FCurrent);
}

void TFacilityChart::SetCurrent(int row)
{
    // Moves past either end stop at the first or last row: Up on row 0 asks for -1 and stays at 0.
    FCurrent = FFigures.empty() ? -1 : std::clamp(row, 0, static_cast<int>(FFigures.size()) - 1);
    setAccessibleDescription(FCurrent < 0 ? QStringLiteral("відповідей на питання в журналі немає")
                                          : RowText(FCurrent) + QStringLiteral("; Enter відкриває питання"));
    update();
}

QString TFacilityChart::RowText(int row) const
{
    if (row < 0 || row >= static_cast<int>(FFigures.size()))
        return QString();
    const TQuestionFigures& item = FFigures[static_cast<std::size_t>(row)];
    return QStringLiteral("%1, № %2: %3")
        .arg(QString::fromStdString(banks::LevelCaption(item.Level)))
        .arg(item.Number)
        .arg(FiguresText(item.Stats));
}

QRect TFacilityChart::RowRect(int row) const
{
    // With Margin 6 and RowHeight 24, row 0 spans y 30 to 53, below the scale row.
    return QRect(0, Margin + RowHeight() * (row + 1), width(), RowHeight());
}

int TFacilityChart::RowAt(const QPoint& point) const
{
    // With Margin 6 and RowHeight 24, y 40 gives 34 / 24 - 1 = 0. Points in the scale row or the
    // top margin give -1.
    const int row = (point.y() - Margin) / RowHeight() - 1;
    if (point.y() < Margin + RowHeight() || row < 0 || row >= static_cast<int>(FFigures.size()))
        return -1;
    return row;
}

void TFacilityChart::Open(int row)
{
    if (row < 0 || row >= static_cast<int>(FFigures.size()))
        return;
    const TQuestionFigures& item = FFigures[static_cast<std::size_t>(row)];
    emit QuestionChosen(item.Level, item.Number);
}

void TFacilityChart::keyPressEvent(QKeyEvent* event)
{
    // A page is the number of rows that fit, less two, and at least one: 300 pixels at 24 per row
    // moves 10 rows.
    const int page = std::max(1, height() / RowHeight() - 2);
    switch (event->key()) {
    case Qt::Key_Up: SetCurrent(FCurrent - 1); break;
    case Qt::Key_Down: SetCurrent(FCurrent + 1); break;
    case Qt::Key_PageUp: SetCurrent(FCurrent - page); break;
    case Qt::Key_PageDown: SetCurrent(FCurrent + page); break;
    case Qt::Key_Home: SetCurrent(0); break;
    case Qt::Key_End: SetCurrent(static_cast<int>(FFigures.size()) - 1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: Open(FCurrent); break;
    // Other keys go to QWidget unaccepted, so the parent can handle them.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void TFacilityChart::mousePressEvent(QMouseEvent* event)
{
    // Taking focus lets the arrows continue from the clicked row and gives the row its focused
    // look.
    setFocus(Qt::MouseFocusReason);
    if (const int row = RowAt(event->position().toPoint()); row >= 0)
        SetCurrent(row);
}

void TFacilityChart::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (const int row = RowAt(event->position().toPoint()); row >= 0) {
        SetCurrent(row);
        Open(row);
    }
}

void TFacilityChart::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Repainting switches the current row between the highlight with a dotted frame and plain
    // grey.
    update();
}

void TFacilityChart::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TFacilityChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const QFontMetrics metrics(font());
    const int rowHeight = RowHeight();
    const int label = LabelWidth();
    // Example at width 1000 with a 150-pixel label: notes are 400 wide, the bar is 1000 - 150 -
    // 400 - 6 = 444, and the 20 mark stands at x 238.
    const int notes = std::max(140, width() * 2 / 5);
    const int barLeft = label;
    const int barWidth = std::max(40, width() - label - notes - Margin);
    const QColor text = palette().color(QPalette::WindowText);

    // The scale: 0, the borders of too hard (20) and too easy (90), and the middle; a full bar is 100.
    painter.setPen(text);
    const int scaleTop = Margin;
    for (const int mark : {0, 20, 50, 90}) {
        const int x = barLeft + barWidth * mark / 100;
        painter.drawText(QRect(x - 20, scaleTop, 40, rowHeight), Qt::AlignCenter, QString::number(mark));
    }
    painter.drawText(QRect(barLeft + barWidth + Margin, scaleTop, notes, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("% правильно"));
    if (FFigures.empty()) {
        painter.drawText(rect().adjusted(Margin, rowHeight + Margin, -Margin, -Margin), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         QStringLiteral("Відповідей на питання в показаних тестах немає."));
        return;
    }
    const int bottom = Margin + rowHeight * (static_cast<int>(FFigures.size()) + 1);
    painter.setPen(QPen(QColor(190, 190, 190), 1, Qt::DashLine));
    for (const int mark : {20, 90}) {
        const int x = barLeft + barWidth * mark / 100;
        painter.drawLine(x, Margin + rowHeight, x, bottom);
    }
    for (int row = 0; row < static_cast<int>(FFigures.size()); ++row) {
        const results::TItemStats& stats = FFigures[static_cast<std::size_t>(row)].Stats;
        const QRect line = RowRect(row);
        if (row == FCurrent) {
            painter.fillRect(line, hasFocus() ? palette().color(QPalette::Highlight).lighter(170) : QColor(235, 235, 235));
            if (hasFocus()) {
                painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
                painter.drawRect(line.adjusted(0, 0, -1, -1));
            }
        }
        const TQuestionFigures& item = FFigures[static_cast<std::size_t>(row)];
        painter.setPen(text);
        painter.drawText(QRect(Margin, line.top(), label - 2 * Margin, rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("%1, № %2").arg(QString::fromStdString(banks::LevelCaption(item.Level))).arg(item.Number));
        // Facility is a percentage clamped to 0–100: 72 on a 444-pixel bar gives 319 pixels.
        const int length = static_cast<int>(barWidth * std::clamp(stats.Facility, 0.0, 100.0) / 100.0);
        // Grey means too few answers, maroon means flagged, teal covers the rest. The note turns
        // maroon only for flags on enough answers.
        const QColor colour = stats.TooFewAnswers() ? QColor(170, 170, 170)
                              : !stats.Flags.empty() ? Look::Maroon
                                                     : Look::Teal;
        // At least one pixel wide, so a question with no right answers still shows a mark.
        painter.fillRect(QRect(barLeft, line.top() + 3, std::max(1, length), rowHeight - 6), colour);
        const QString note = FiguresShort(stats);
        painter.setPen(!stats.TooFewAnswers() && !stats.Flags.empty() ? Look::Maroon : text);
        painter.drawText(QRect(barLeft + barWidth + Margin, line.top(), notes, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(note, Qt::ElideRight, notes));
    }
}

}  // namespace desk
