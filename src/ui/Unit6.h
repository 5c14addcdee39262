#pragma once
// The About window: the program's title and version, the author's details, a picture, and the
// clip "GLOBE.AVI" from the program folder, looping.
#include <QDialog>
#include <QImage>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "media/ClipDecoder.h"
#include "media/ClipPlayback.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

// The animation area. The clip "plays" from the moment it starts, hidden or not: its clock keeps
// time, and only while the area is on screen does a timer repaint it frame by frame, so a hidden
// About window costs nothing.
//
// The clip may be opened on first use: it is then read and decoded only when it is first needed
// (the area comes on screen, or its state is asked for), so a program that never shows the About
// window never spends the time and memory on it. A clip started before that runs by the clock of
// its start, exactly as if it had been decoded then.
class TAnimate : public QWidget {
    Q_OBJECT
public:
    using TClipLoader = std::function<std::optional<TClip>()>;

    explicit TAnimate(QWidget* parent);

    // Takes the clip's frames and shows the first; the area takes their size, its top-left
    // corner staying where it is.
    void Open(TClip clip);
    // Opens the clip that `load` gives when it is first needed; no clip leaves the area empty.
    void OpenOnFirstUse(TClipLoader load);
    void Play();  // from the first frame, looping without end
    void Stop();  // back to the first frame, standing still

    TClipState State();
    std::size_t ShownFrame() const { return FShown; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void OpenIfPending();
    void CatchUp();
    void StartTicking();

    TClipLoader FPendingLoad;
    std::optional<TClipPlayback::TClock::time_point> FPendingPlay;  // Play() before the clip was read
    std::vector<QImage> FFrames;
    TClipPlayback FPlayback;
    QTimer* FTimer = nullptr;
    std::size_t FShown = 0;
};

class TForm6 : public QDialog {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);

    std::string ExeDir;  // the program folder, ending with a separator; set before FormCreate
    void FormCreate();   // opens the clip and starts it

    QLabel* Label1 = nullptr;  // the title
    QLabel* Label2 = nullptr;  // the version
    QWidget* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    TAnimate* Animate1 = nullptr;
    QPushButton* Button1 = nullptr;

public slots:
    void Button1Click();

protected:
    // "Ok!" and the close box are the window's only commands: Esc does nothing.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
