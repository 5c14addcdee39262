/*
 * Draws a bar chart of how many tests got each grade from 0 to 12. SetCounts copies the thirteen
 * counts, lists the nonzero ones in the accessible description and repaints. paintEvent draws a
 * title with Total, then one bar per grade scaled to the largest count, with the grade under each
 * bar and its count above. The widget takes no focus.
 */
#include "desk/GradeChart.h"

#include <QPainter>
#include <algorithm>
#include <numeric>

#include "ui/WindowLook.h"

namespace desk {

TGradeChart::TGradeChart(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GradeChart"));
    setFocusPolicy(Qt::NoFocus);
    SetCounts({});
}

long TGradeChart::Total() const
{
    // Starting from 0L keeps the sum in long.
    return std::accumulate(FCounts.begin(), FCounts.end(), 0L);
}

void TGradeChart::SetCounts(const std::array<long, 13>& counts)
{
    FCounts = counts;
    // What the bars show, for a screen reader: every grade that some test got.
    QStringList parts;
    for (int grade = 0; grade < 13; ++grade)
        if (FCounts[static_cast<std::size_t>(grade)] > 0)
            parts << QStringLiteral("оцінка %1 — %2").arg(grade).arg(FCounts[static_cast<std::size_t>(grade)]);
    setAccessibleName(QStringLiteral("Розподіл оцінок"));
    // Example: 3 tests with grade 7 and 1 with grade 10 give "оцінка 7 — 3; оцінка 10 — 1".
    setAccessibleDescription(parts.isEmpty() ? QStringLiteral("тестів немає") : parts.join(QStringLiteral("; ")));
    update();
}

void TGradeChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const QFontMetrics metrics(font());
    const int titleHeight = metrics.height() + 6;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(8, 2, width() - 16, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Оцінки (тестів: %1)").arg(Total()));

    // Leaves room above for the title and a row of count labels, and below for the grade numbers.
    const QRect plot(12, titleHeight + metrics.height() + 4, width() - 24,
                     height() - titleHeight - 2 * metrics.height() - 14);
    // Nothing is drawn below 10 pixels of height or 6 pixels per grade slot.
    if (plot.height() < 10 || plot.width() < 13 * 6)
        return;
    // With a floor of 1, all-zero counts cause no division by zero and draw flat bars.
    const long most = std::max(1L, *std::max_element(FCounts.begin(), FCounts.end()));
    const double slot = plot.width() / 13.0;
    painter.setPen(QPen(QColor(160, 160, 160), 1));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    for (int grade = 0; grade < 13; ++grade) {
        const long count = FCounts[static_cast<std::size_t>(grade)];
        // Heights scale to the largest count: a plot 200 high with most 40 gives a count of 10 a
        // bar of 50 pixels.
        const int barHeight = static_cast<int>(plot.height() * static_cast<double>(count) / most);
        // Each bar fills the middle 70 % of its slot, leaving 15 % empty on each side.
        const QRectF bar(plot.left() + slot * grade + slot * 0.15, plot.bottom() - barHeight, slot * 0.7, barHeight);
        // The grades of the 12-point scale by their bands: low, middle, sufficient, high.
        const QColor colour = grade <= 3 ? Look::Maroon : grade <= 6 ? QColor(200, 120, 0)
                                       : grade <= 9 ? Look::Teal : QColor(0, 150, 0);
        painter.fillRect(bar, colour);
        painter.setPen(palette().color(QPalette::WindowText));
        const QRectF below(plot.left() + slot * grade, plot.bottom() + 2, slot, metrics.height());
        painter.drawText(below, Qt::AlignHCenter | Qt::AlignTop, QString::number(grade));
        // Counts are written only above grades that some test got.
        if (count > 0) {
            const QRectF above(plot.left() + slot * grade, bar.top() - metrics.height() - 1, slot, metrics.height());
            painter.drawText(above, Qt::AlignHCenter | Qt::AlignBottom, QString::number(count));
        }
    }
}

}  // namespace desk
