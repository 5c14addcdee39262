#pragma once
// A filled rectangle, square-cornered or rounded, with a thin outline: the bars, their frames and
// tracks, the time indicator and the legend squares.
#include <QColor>
#include <QWidget>

class TShape : public QWidget {
    Q_OBJECT
public:
    enum TShapeKind { stRectangle, stRoundRect };

    TShape(TShapeKind kind, const QColor& fill, QWidget* parent);

    void SetFill(const QColor& fill);
    QColor Fill() const { return FFill; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TShapeKind FKind;
    QColor FFill;
    QColor FOutline{Qt::black};
};
