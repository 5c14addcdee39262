#pragma once
// How many of the shown tests got each grade, 0 to 12, as bars drawn with QPainter.
#include <QWidget>
#include <array>

namespace desk {

class TGradeChart : public QWidget {
    Q_OBJECT
public:
    explicit TGradeChart(QWidget* parent = nullptr);

    void SetCounts(const std::array<long, 13>& counts);
    const std::array<long, 13>& Counts() const { return FCounts; }
    long Total() const;

    QSize sizeHint() const override { return {380, 220}; }
    QSize minimumSizeHint() const override { return {260, 160}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<long, 13> FCounts{};
};

}  // namespace desk
