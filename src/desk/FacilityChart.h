#pragma once
// Each question's facility, the share of its answers that were right, as a bar per question drawn
// with QPainter, its flags beside it; the lines at 20 % and 90 % mark too hard and too easy. A
// question is chosen with the arrows and opened with Enter or a double-click.
#include <QWidget>
#include <vector>

#include "desk/QuestionFigures.h"

namespace desk {

class TFacilityChart : public QWidget {
    Q_OBJECT
public:
    explicit TFacilityChart(QWidget* parent = nullptr);

    // The questions, shown by level and number.
    void SetFigures(std::vector<TQuestionFigures> figures);
    const std::vector<TQuestionFigures>& Figures() const { return FFigures; }
    int Current() const { return FCurrent; }
    void SetCurrent(int row);
    // The row at a point of the widget, or -1.
    int RowAt(const QPoint& point) const;
    // Where a row's bar stands, for a click.
    QRect RowRect(int row) const;
    // A row as it reads: "Легкі, № 7: 72 % правильно з 35 — занадто легке".
    QString RowText(int row) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {260, 80}; }

signals:
    // A question's figures opened: show it in «Банки питань».
    void QuestionChosen(TLevel level, int32_t number);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int RowHeight() const;
    int LabelWidth() const;
    void Open(int row);

    std::vector<TQuestionFigures> FFigures;
    int FCurrent = -1;
};

}  // namespace desk
