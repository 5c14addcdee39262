#include "ui/PieGauge.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/WindowLook.h"

namespace {
constexpr int GaugeSize = 100;
}

TPieGauge::TPieGauge(QWidget* parent) : QWidget(parent)
{
    setFixedSize(GaugeSize, GaugeSize);
    setAccessibleName(QStringLiteral("%1%").arg(PercentDone()));
}

int TPieGauge::PercentDone() const
{
    return (FProgress - MinValue) * 100 / (MaxValue - MinValue);
}

void TPieGauge::SetProgress(int progress)
{
    progress = std::clamp(progress, MinValue, MaxValue);
    if (progress == FProgress)
        return;
    const int oldShare = PercentDone();
    FProgress = progress;
    if (PercentDone() != oldShare) {
        setAccessibleName(QStringLiteral("%1%").arg(PercentDone()));
        update();
    }
}

QImage TPieGauge::Render(int share, const QFont& font, const QColor& face)
{
    QImage image(GaugeSize, GaugeSize, QImage::Format_RGB32);
    image.fill(face);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);

    // The disc inscribed in the area: pixels 0 to 99 across, centre (50, 50).
    const QRect disc(0, 0, GaugeSize - 1, GaugeSize - 1);
    painter.setPen(QPen(Look::Lime, 1));
    painter.setBrush(Look::Red);
    painter.drawEllipse(disc);

    if (share >= 1) {
        // The moving edge ends at a whole pixel (halves to the even neighbour); the sector runs
        // clockwise from 12 o'clock to the direction of that pixel, so 100% closes the circle.
        const double theta = share * 3.6 * std::numbers::pi / 180.0;
        const double endX = std::nearbyint(50.0 + 50.0 * std::sin(theta));
        const double endY = std::nearbyint(50.0 - 50.0 * std::cos(theta));
        const double endAngle = std::atan2(50.0 - endY, endX - 50.0) * 180.0 / std::numbers::pi;
        const double sweep = std::fmod(90.0 - endAngle + 720.0, 360.0);
        painter.setBrush(Look::Lime);
        if (sweep == 0.0)
            painter.drawEllipse(disc);  // the edge came back to 12 o'clock: the whole disc
        else
            painter.drawPie(disc, 90 * 16, -static_cast<int>(std::lround(sweep * 16)));
    }

    // White combined by exclusive-or turns lime into magenta and red into cyan. Without
    // smoothing every text pixel is exactly the inverse of what lies under it.
    QFont textFont = font;
    textFont.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(textFont);
    const QFontMetrics metrics(textFont);
    const QString text = QStringLiteral("%1%").arg(share);
    const int x = (GaugeSize + 1 - metrics.horizontalAdvance(text)) / 2;
    const int y = (GaugeSize + 1 - metrics.height()) / 2;
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(Qt::white);
    painter.drawText(x, y + metrics.ascent(), text);
    painter.end();
    return image;
}

void TPieGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, Render(PercentDone(), font(), ButtonFaceColor()));
}
