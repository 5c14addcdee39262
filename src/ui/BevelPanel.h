#pragma once
// A panel framed by a raised outer and a lowered inner bevel, one pixel each.
#include <QWidget>

class TBevelPanel : public QWidget {
public:
    explicit TBevelPanel(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
