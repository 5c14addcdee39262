#pragma once
// What the test windows share in their look: the named colours and the window font.
#include <QColor>
#include <QFont>

namespace Look {
inline const QColor MoneyGreen{192, 220, 192};
inline const QColor Cream{255, 251, 240};
inline const QColor Lime{0, 255, 0};
inline const QColor Red{255, 0, 0};
inline const QColor Teal{0, 128, 128};
inline const QColor Maroon{128, 0, 0};
}  // namespace Look

// The colour of a button's face in the running style: the windows' background.
QColor ButtonFaceColor();

// The windows' font at a character height in pixels: "MS Sans Serif" where it exists, otherwise a
// close sans-serif face of the same height.
QFont WindowFont(int pixelHeight = 11, bool bold = false, bool underline = false);
