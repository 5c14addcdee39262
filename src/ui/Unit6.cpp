#include "ui/Unit6.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <cstring>

#include "media/ClipModule.h"
#include "media/ClipTransparency.h"
#include "ui/ProgramFolder.h"
#include "ui/WindowLook.h"

// The About picture is built into the program; a static library's resources need a nudge to be
// linked in.
static void LoadAboutResources()
{
    Q_INIT_RESOURCE(about);
}

namespace {

// A raised outer and a lowered inner bevel, one pixel each.
class TBevelFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor light = palette().color(QPalette::Light);
        const QColor shadow = palette().color(QPalette::Dark);
        const QRect outer = rect().adjusted(0, 0, -1, -1);
        const QRect inner = outer.adjusted(1, 1, -1, -1);
        DrawBevel(painter, outer, light, shadow);
        DrawBevel(painter, inner, shadow, light);
    }

private:
    static void DrawBevel(QPainter& painter, const QRect& r, const QColor& topLeft,
                          const QColor& bottomRight)
    {
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
};

// "Times New Roman" where the system has it, otherwise the closest serif face (Liberation
// Serif has the same metrics).
QFont AboutFont(int pixelHeight, bool bold = false, bool underline = false)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, QPoint place)
{
    auto* label = new QLabel(text, parent);
    label->setAccessibleName(text);
    label->move(place);
    label->adjustSize();
    return label;
}

// In the format the window draws fastest, so a frame costs nothing but a copy on each showing.
QImage ToImage(const std::vector<std::uint8_t>& rgba, int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), rgba.data() + std::size_t(y) * width * 4, std::size_t(width) * 4);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

TAnimate::TAnimate(QWidget* parent) : QWidget(parent), FTimer(new QTimer(this))
{
    FTimer->setTimerType(Qt::PreciseTimer);
    connect(FTimer, &QTimer::timeout, this, [this] { CatchUp(); });
}

void TAnimate::Open(TClip clip)
{
    FPendingLoad = nullptr;
    FFrames.clear();
    FFrames.reserve(clip.Frames.size());
    for (auto& frame : clip.Frames) {
        FFrames.push_back(ToImage(frame, clip.Width, clip.Height));
        std::vector<std::uint8_t>().swap(frame);  // the decoded copy goes as soon as it is taken
    }
    FPlayback.Open(FFrames.size(), clip.FramePeriodMs);
    FShown = 0;
    resize(clip.Width, clip.Height);
    update();
}

void TAnimate::OpenOnFirstUse(TClipLoader load)
{
    FPendingLoad = std::move(load);
    FPendingPlay.reset();
}

void TAnimate::OpenIfPending()
{
    if (!FPendingLoad)
        return;
    const TClipLoader load = std::move(FPendingLoad);
    FPendingLoad = nullptr;
    std::optional<TClip> clip;
    try {
        clip = load();
    } catch (const std::exception&) {
        // Only running out of memory gets here; the area then stays empty.
    }
    if (!clip)
        return;
    Open(std::move(*clip));
    if (FPendingPlay) {
        FPlayback.Play(*FPendingPlay);
        FPendingPlay.reset();
    }
}

TClipState TAnimate::State()
{
    OpenIfPending();
    return FPlayback.State();
}

void TAnimate::Play()
{
    if (FPendingLoad) {
        FPendingPlay = TClipPlayback::TClock::now();
        return;
    }
    FPlayback.Play(TClipPlayback::TClock::now());
    FShown = 0;
    if (isVisible())
        StartTicking();
    update();
}

void TAnimate::Stop()
{
    OpenIfPending();
    FPlayback.Stop();
    FTimer->stop();
    FShown = 0;
    update();
}

// The frame where the clip stands now; repainted only when it changed.
void TAnimate::CatchUp()
{
    const std::size_t frame = FPlayback.FrameAt(TClipPlayback::TClock::now());
    if (frame != FShown) {
        FShown = frame;
        update();
    }
}

void TAnimate::StartTicking()
{
    // A one-frame clip never changes, so it needs no timer either.
    if (FPlayback.State() == csPlaying && FFrames.size() > 1)
        FTimer->start(FPlayback.PeriodMs());
}

void TAnimate::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    OpenIfPending();
    CatchUp();
    StartTicking();
}

void TAnimate::hideEvent(QHideEvent* event)
{
    FTimer->stop();
    QWidget::hideEvent(event);
}

void TAnimate::paintEvent(QPaintEvent*)
{
    if (FPlayback.State() == csNotOpen || FShown >= FFrames.size())
        return;  // no clip: the area stays empty, the window's colour showing through
    const QImage& frame = FFrames[FShown];
    QPainter painter(this);
    painter.drawImage((width() - frame.width()) / 2, (height() - frame.height()) / 2, frame);
}

TForm6::TForm6(QWidget* parent)
    : QDialog(parent)
{
    ApplyFixedDialogFrame(this);
    LoadAboutResources();
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Відомості про програму"));
    setAccessibleName(windowTitle());
    setFixedSize(528, 303);
    move(281, 195);
    QPalette look = palette();
    look.setColor(QPalette::Window, look.color(QPalette::Button));
    setPalette(look);
    setAutoFillBackground(true);
    setFont(AboutFont(11));

    Label1 = new QLabel(QStringLiteral("Ротанік"), this);
    Label1->setFont(AboutFont(33, true, true));
    Label1->setAccessibleName(Label1->text());
    Label1->move(248, 24);
    Label1->adjustSize();
    Label2 = new QLabel(QStringLiteral("Версія 1.0"), this);
    Label2->setFont(AboutFont(13));
    Label2->setAccessibleName(Label2->text());
    Label2->move(240, 88);
    Label2->adjustSize();

    Panel1 = new TBevelFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 185, 289);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(2, 2, 182, 286);
    Image1->setScaledContents(true);  // stretched: narrower and taller than drawn
    // The picture itself is decoded when the window is first shown (showEvent): decoding a JPEG
    // loads Qt's JPEG plugin and libjpeg, which a start-up that never opens this window can spare.

    GroupBox1 = new QGroupBox(QStringLiteral("Автор"), this);
    GroupBox1->setFont(AboutFont(13));
    GroupBox1->setAccessibleName(GroupBox1->title());
    GroupBox1->setGeometry(224, 144, 153, 113);
    Label4 = MakeLabel(GroupBox1, QStringLiteral("Розробка: Ротанік"), {8, 24});
    Label5 = MakeLabel(GroupBox1, QStringLiteral("Мова: C++ і Qt 6"), {8, 40});
    Label6 = MakeLabel(GroupBox1, QStringLiteral("Для шкіл України"), {8, 56});
    Label7 = MakeLabel(GroupBox1, QStringLiteral("Тести і редактор питань"), {8, 72});
    Label8 = MakeLabel(GroupBox1, QStringLiteral("2026 рік"), {8, 88});

    Animate1 = new TAnimate(this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setGeometry(408, 152, 100, 100);

    Button1 = new QPushButton(QStringLiteral("Ok!"), this);
    Button1->setFont(AboutFont(13, true));
    Button1->setAccessibleName(Button1->text());
    Button1->setGeometry(360, 264, 75, 25);
    Button1->setFocus();  // the window's only stop in the tab order
    connect(Button1, &QPushButton::clicked, this, &TForm6::Button1Click);
}

void TForm6::FormCreate()
{
    // The clip is read through the decoder module beside the executable, and only when the
    // window first needs it; it plays from now on all the same. Without a module or a playable
    // clip the window is complete with an empty area, and nobody is told.
    const std::string clipName = ExeDir + "GLOBE.AVI";
    const std::string module = ExecutableFolder() + ClipModuleFileName();
    Animate1->OpenOnFirstUse([clipName, module]() -> std::optional<TClip> {
        std::optional<TClip> clip = DecodeClipWithModule(module, clipName);
        if (clip)
            KeyOutBackground(*clip);
        return clip;
    });
    Animate1->Play();
}

void TForm6::Button1Click()
{
    if (Animate1->State() == csPlaying)
        Animate1->Stop();
    reject();
}

void TForm6::showEvent(QShowEvent* event)
{
    if (Image1->pixmap().isNull())
        Image1->setPixmap(QPixmap(QStringLiteral(":/about/about.jpg")));
    QDialog::showEvent(event);
}

void TForm6::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
