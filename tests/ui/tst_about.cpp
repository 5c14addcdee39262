// The About window: texts, the picture, and the clip from the program folder in all its states.
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "media/ClipModule.h"
#include "support/ProgramFolderFixture.h"
#include "support/TestSystem.h"
#include "ui/AboutEntry.h"
#include "ui/Forms.h"
#include "ui/Startup.h"
#include "ui/Unit6.h"

namespace {

const QString GlobeClip = QStringLiteral(ROTANIK_SOURCE_DIR "/assets/GLOBE.AVI");

// A program folder holding `clip` (bytes) as GLOBE.AVI, or no clip at all when it is null.
std::unique_ptr<TProgramFolderFixture> FolderWith(const QByteArray& clip = QByteArray())
{
    auto folder = std::make_unique<TProgramFolderFixture>();
    if (!clip.isNull())
        folder->WriteFile(QStringLiteral("GLOBE.AVI"), clip);
    return folder;
}

QByteArray Globe()
{
    QFile file(GlobeClip);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the shipped globe clip is missing");
    return file.readAll();
}

std::unique_ptr<TForm6> CreatedIn(const TProgramFolderFixture& folder)
{
    auto form = std::make_unique<TForm6>();
    form->ExeDir = folder.ExeDir();
    form->FormCreate();
    return form;
}

// The window made in the folder and shown; null when it did not come on screen.
std::unique_ptr<TForm6> ShownIn(const TProgramFolderFixture& folder)
{
    auto form = CreatedIn(folder);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    return form;
}

// Whether the clip decoder's module (and with it FFmpeg) is loaded into this process.
bool ClipModuleLoaded()
{
    return ModuleLoaded(QString::fromStdString(ClipModuleFileName()));
}

bool AnyTimerRunning(const QObject& window)
{
    const auto timers = window.findChildren<QTimer*>();
    return std::any_of(timers.begin(), timers.end(), [](QTimer* t) { return t->isActive(); });
}

// The animation area as the user sees it, window background included.
QImage AreaOnScreen(TForm6& form)
{
    return form.grab(form.Animate1->geometry()).toImage();
}

// Waits until the clip moves on from the frame it shows now.
bool ClipMoves(const TForm6& form)
{
    const std::size_t first = form.Animate1->ShownFrame();
    return QTest::qWaitFor([&] { return form.Animate1->ShownFrame() != first; }, 2000);
}

}  // namespace

class TestAbout : public QObject {
    Q_OBJECT

private slots:
    // First of all, while nothing has needed a clip yet in this process: creating the window
    // starts the clip's clock but reads nothing; the decoder is loaded when the clip is needed.
    void readsTheClipOnlyWhenItIsFirstNeeded()
    {
        QVERIFY(!ClipModuleLoaded());
        const auto folder = FolderWith(Globe());
        auto form = CreatedIn(*folder);
        QVERIFY(!ClipModuleLoaded());
        QTest::qWait(300);
        form->show();
        QVERIFY(ClipModuleLoaded());
        QCOMPARE(form->Animate1->State(), csPlaying);
        QVERIFY(form->Animate1->ShownFrame() > 0);  // it has been playing since its creation
    }

    void showsTitleVersionAndAuthor()
    {
        const auto folder = FolderWith();
        auto form = CreatedIn(*folder);
        QCOMPARE(form->windowTitle(), QStringLiteral("Відомості про програму"));
        QCOMPARE(form->Label1->text(), QStringLiteral("Ротанік"));
        QCOMPARE(form->Label2->text(), QStringLiteral("Версія 1.0"));
        QCOMPARE(form->GroupBox1->title(), QStringLiteral("Автор"));
        QCOMPARE(form->Button1->text(), QStringLiteral("Ok!"));
        for (QLabel* label : {form->Label1, form->Label2, form->Label4, form->Label5, form->Label6,
                              form->Label7, form->Label8}) {
            QVERIFY(!label->text().isEmpty());
            QCOMPARE(label->accessibleName(), label->text());
        }
        for (QLabel* line : {form->Label4, form->Label5, form->Label6, form->Label7, form->Label8})
            QVERIFY2(line->geometry().right() < form->GroupBox1->width(),
                     qPrintable(QStringLiteral("%1: ends at %2 in a frame %3 wide")
                                    .arg(line->text()).arg(line->geometry().right())
                                    .arg(form->GroupBox1->width())));
        QCOMPARE(form->Button1->accessibleName(), form->Button1->text());
        QCOMPARE(form->size(), QSize(528, 303));
        // The picture is built in and stretched over its whole area; it is decoded when the
        // window first comes on screen.
        form->show();
        QVERIFY(!form->Image1->pixmap().isNull());
        QCOMPARE(form->Image1->pixmap().size(), QSize(300, 225));
        QCOMPARE(form->Image1->geometry(), QRect(2, 2, 182, 286));
        QVERIFY(form->Image1->hasScaledContents());
    }

    // No clip, or one that is no whole clip: an empty area of the window's colour, no message.
    void leavesTheAreaEmptyWithoutAPlayableClip_data()
    {
        QTest::addColumn<QByteArray>("clip");
        const QByteArray globe = Globe();
        QByteArray noise(40000, '\0');
        QRandomGenerator random(6);
        for (char& byte : noise)
            byte = static_cast<char>(random.bounded(256));
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("truncated") << globe.left(globe.size() / 2);
        QTest::newRow("random bytes") << noise;
        QTest::newRow("random bytes after an AVI signature") << globe.left(12) + noise;
    }

    void leavesTheAreaEmptyWithoutAPlayableClip()
    {
        QFETCH(QByteArray, clip);
        const auto folder = FolderWith(clip);
        auto form = CreatedIn(*folder);
        QCOMPARE(form->Animate1->State(), csNotOpen);
        QCOMPARE(form->Animate1->geometry(), QRect(408, 152, 100, 100));

        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTest::qWait(50);
        for (QWidget* window : QApplication::topLevelWidgets())
            QVERIFY2(!qobject_cast<QMessageBox*>(window) || !window->isVisible(), "a message appeared");
        const QImage area = AreaOnScreen(*form);
        const QRgb background = form->palette().color(QPalette::Window).rgb();
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                QCOMPARE(area.pixel(x, y), background);
        QVERIFY(!AnyTimerRunning(*form));
        form->Button1Click();
        QVERIFY(!form->isVisible());
    }

    void playsTheClipAtItsSizeWithATransparentBackground()
    {
        const auto folder = FolderWith(Globe());
        auto form = CreatedIn(*folder);
        QCOMPARE(form->Animate1->State(), csPlaying);
        QCOMPARE(form->Animate1->geometry(), QRect(408, 152, 100, 100));  // the globe's own size

        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(ClipMoves(*form));
        const QImage area = AreaOnScreen(*form);
        const QColor background = form->palette().color(QPalette::Window);
        QCOMPARE(area.pixelColor(0, 0), background);     // the clip's own background is keyed out
        QCOMPARE(area.pixelColor(99, 99), background);
        QVERIFY(area.pixelColor(50, 50) != background);  // the globe itself
        QVERIFY(area.pixelColor(50, 50) != QColor(255, 0, 255));
    }

    // The frames run to the last and start again from the first, without end.
    void loops()
    {
        const auto folder = FolderWith(Globe());
        auto form = ShownIn(*folder);
        QVERIFY(form);
        std::size_t highest = 0;
        bool wrapped = false;
        QVERIFY(QTest::qWaitFor(
            [&] {
                const std::size_t frame = form->Animate1->ShownFrame();
                wrapped = wrapped || (highest >= 30 && frame < highest);
                highest = std::max(highest, frame);
                return wrapped && frame > 0;
            },
            10000));
        QCOMPARE(form->Animate1->State(), csPlaying);
    }

    void okStopsTheClipOnItsFirstFrameForGood()
    {
        const auto folder = FolderWith(Globe());
        auto form = ShownIn(*folder);
        QVERIFY(form);
        QVERIFY(ClipMoves(*form));

        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QVERIFY(!form->isVisible());
        QCOMPARE(form->result(), int(QDialog::Rejected));
        QCOMPARE(form->Animate1->State(), csStopped);

        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTest::qWait(300);
        QCOMPARE(form->Animate1->ShownFrame(), std::size_t(0));
        QVERIFY(!AnyTimerRunning(*form));
        QTest::keyClick(form->Button1, Qt::Key_Space);  // the keyboard way to the same button
        QVERIFY(!form->isVisible());
        QCOMPARE(form->Animate1->State(), csStopped);
    }

    // Esc is no command of this window; "Ok!" has the focus and answers Enter.
    void escLeavesTheWindowOpenAndEnterPressesOk()
    {
        const auto folder = FolderWith();
        auto form = ShownIn(*folder);
        QVERIFY(form);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->Button1));
        QTest::keyClick(form->Button1, Qt::Key_Escape);
        QTest::qWait(50);
        QVERIFY(form->isVisible());
        QTest::keyClick(form->Button1, Qt::Key_Return);
        QVERIFY(!form->isVisible());
        QCOMPARE(form->result(), int(QDialog::Rejected));
    }

    void theCloseBoxLeavesTheClipMoving()
    {
        const auto folder = FolderWith(Globe());
        auto form = ShownIn(*folder);
        QVERIFY(form);
        QVERIFY(form->close());
        QVERIFY(!form->isVisible());
        QCOMPARE(form->Animate1->State(), csPlaying);

        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(ClipMoves(*form));
    }

    // The clip keeps its clock while hidden, but nothing ticks until the window is shown.
    void noTimerRunsWhileTheWindowIsHidden()
    {
        const auto folder = FolderWith(Globe());
        auto form = CreatedIn(*folder);
        QCOMPARE(form->Animate1->State(), csPlaying);
        QVERIFY(!AnyTimerRunning(*form));
        const std::size_t hiddenFrame = form->Animate1->ShownFrame();
        QTest::qWait(300);
        QCOMPARE(form->Animate1->ShownFrame(), hiddenFrame);  // no work done in the dark

        form->show();
        // Caught up with the clock the moment it shows: a few frames on from the first.
        QVERIFY(form->Animate1->ShownFrame() > 0);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(AnyTimerRunning(*form));
        QVERIFY(ClipMoves(*form));
        form->hide();
        QVERIFY(!AnyTimerRunning(*form));
    }

    // Start-up creates the hidden window from the program folder; the main window opens it
    // modally and "Ok!" ends the modal showing.
    void startUpCreatesItAndTheMainWindowShowsItModally()
    {
        const auto folder = FolderWith(Globe());
                CreateForm6();
        QVERIFY(Form6 != nullptr);
        std::unique_ptr<TForm6> owner(Form6);
        QVERIFY(!Form6->isVisible());
        QCOMPARE(Form6->Animate1->State(), csPlaying);
        QCOMPARE(Form6->pos(), QPoint(281, 195));

        bool wasModal = false;
        bool wasMoving = false;
        QTimer::singleShot(0, [&] {
            QVERIFY(QTest::qWaitFor([] { return Form6->isVisible(); }, 5000));
            wasModal = Form6->isModal() || QApplication::activeModalWidget() == Form6;
            wasMoving = ClipMoves(*Form6);
            QTest::mouseClick(Form6->Button1, Qt::LeftButton);
            if (Form6->isVisible())
                Form6->reject();  // never leave the modal loop hanging
        });
        ShowAboutWindow();
        QVERIFY(wasModal);
        QVERIFY(wasMoving);
        QVERIFY(!Form6->isVisible());
        QCOMPARE(Form6->Animate1->State(), csStopped);
        Form6 = nullptr;
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
