#pragma once
// A picture shown at its natural size from the control's top-left corner and cut off at its edges;
// a click on it is reported as clicked().
#include <QImage>
#include <QWidget>

class TPicture : public QWidget {
    Q_OBJECT
public:
    explicit TPicture(QWidget* parent);

    void SetImage(const QImage& image);
    const QImage& Image() const { return FImage; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage FImage;
};
