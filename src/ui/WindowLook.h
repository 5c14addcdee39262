#pragma once
// What the test windows share in their look: the named colours, the window font and background,
// the outer size of a window and its plain push buttons.
#include <QColor>
#include <QFont>
#include <QSize>

class QPushButton;
class QRect;
class QString;
class QWidget;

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

// The window font at its usual height and the button-face background, as every window but the
// About window has them.
void ApplyWindowLook(QWidget* window);

// Gives a window the frame of a fixed dialog: a title bar with only the close box, no window icon
// and no border to resize by, as Windows frames its own dialogs and message boxes. Called before
// the window is first shown.
void ApplyFixedDialogFrame(QWidget* window);

// Keeps the program's icon off a window's title bar, for dialogs whose title bar has only the close
// box: a window without an icon of its own is given the program's, which Windows shows.
void ClearWindowIcon(QWidget* window);

// Sizes a window so that with its frame it measures `outerSize`; the frame is known only once the
// window has been shown, so this belongs to the first showing.
void ResizeToOuterSize(QWidget* window, const QSize& outerSize);

// A push button at `place` named after its text, which is never a default button: Enter does what
// each window decides, not what a default button would.
QPushButton* MakePlainButton(QWidget* parent, const QString& text, const QRect& place);
