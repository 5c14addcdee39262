#pragma once
// The results window's pie gauge: a red disc for the wrong share, a lime sector clockwise from
// 12 o'clock for the correct share, and the percentage written over both by exclusive-or.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>

class TPieGauge : public QWidget {
    Q_OBJECT
public:
    explicit TPieGauge(QWidget* parent);

    static constexpr int MinValue = 0;
    static constexpr int MaxValue = 20;

    // Kept within MinValue .. MaxValue; redraws when the share changes.
    void SetProgress(int progress);
    int Progress() const { return FProgress; }
    // The whole percentage: trunc(progress * 100 / range).
    int PercentDone() const;

    // The gauge's 100 x 100 picture for a share, painted in `font` over `face`.
    static QImage Render(int share, const QFont& font, const QColor& face);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int FProgress = MinValue;
};
