// The results window: what each activation reads from the main window, the conversion error, and
// the pie gauge's pixels.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "core/Errors.h"
#include "support/ModalHelpers.h"
#include "support/ProgramFolderFixture.h"
#include "ui/Application.h"
#include "ui/Forms.h"
#include "ui/MessageBoxes.h"
#include "ui/PieGauge.h"
#include "ui/Startup.h"
#include "ui/Unit1.h"
#include "ui/Unit4.h"
#include "ui/WindowLook.h"

namespace {

const QColor Magenta(255, 0, 255);
const QColor Cyan(0, 255, 255);

QColor At(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// Where the gauge writes its text: ((101 - width) div 2, (101 - height) div 2), width x height.
QRect TextBox(int share)
{
    QFont font = WindowFont();
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(font);
    const QString text = QStringLiteral("%1%").arg(share);
    const int w = metrics.horizontalAdvance(text);
    const int h = metrics.height();
    return QRect((101 - w) / 2, (101 - h) / 2, w, h);
}

struct TColourCount {
    int Magenta = 0;
    int Cyan = 0;
    int Outside = 0;   // inverse colours outside the text's box
    int Foreign = 0;   // colours other than the four inside the text's box
};

TColourCount CountTextPixels(const QImage& image, int share)
{
    const QRect box = TextBox(share);
    TColourCount count;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = At(image, x, y);
            const bool inverse = c == Magenta || c == Cyan;
            if (inverse && !box.contains(x, y))
                ++count.Outside;
            if (c == Magenta)
                ++count.Magenta;
            if (c == Cyan)
                ++count.Cyan;
            if (box.contains(x, y) && !inverse && c != Look::Lime && c != Look::Red)
                ++count.Foreign;
        }
    return count;
}

}  // namespace

class TResultsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TProgramFolderFixture> FFolder;
    std::unique_ptr<TMessageBoxAnswerer> FBoxes;

    // The main window's two labels, as the results window reads them.
    static void SetMainWindow(const QString& level, const QString& counter)
    {
        Form1->Label1->setText(level);
        Form1->Label4->setText(counter);
    }

    // The user brings a window of the program to the front, from another window of the program.
    // (The offscreen platform activates a window only when it is shown, so the activation that a
    // window manager would report is given to the application directly.)
    static bool ShowAndActivate(QWidget* window)
    {
        if (!window->isVisible()) {
            window->show();
            if (!QTest::qWaitForWindowActive(window))
                return false;
        }
        QApplication::setActiveWindow(window);
        return QApplication::activeWindow() == window;
    }

    // What the platform tells the program when the user works in another application for a while
    // and then clicks one of the program's windows: first no window of the program is active,
    // then that one.
    static void LeaveForAnotherApplicationAndReturnTo(QWidget* window)
    {
        QApplication::setActiveWindow(nullptr);
        QVERIFY(!QApplication::activeWindow());
        QApplication::setActiveWindow(window);
        QCOMPARE(QApplication::activeWindow(), window);
    }

    static void Activate()
    {
        Form4->show();
        QTest::qWait(20);
        Form4->hide();
    }

private slots:
    void init()
    {
        FBoxes = std::make_unique<TMessageBoxAnswerer>();
        FFolder = std::make_unique<TProgramFolderFixture>();
        FFolder->WriteBanner();
        FFolder->WriteMusic();
        CreateForm1();
        CreateForm4();
        QVERIFY(FBoxes->Seen().isEmpty());
    }

    void cleanup()
    {
        delete Form1;
        Form1 = nullptr;
        Form4 = nullptr;
        FBoxes.reset();
        FFolder.reset();
    }

    void looksAsDesigned()
    {
        QCOMPARE(Form4->windowTitle(), QStringLiteral("Результати тесту "));
        QVERIFY(!(Form4->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(Form4->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(Form4->pos(), QPoint(424, 199));
        QCOMPARE(Form4->Gauge1->geometry(), QRect(24, 8, 100, 100));
        QCOMPARE(Form4->Gauge1->Progress(), 0);
        QCOMPARE(Form4->Label4->text(), QStringLiteral("0"));
        QCOMPARE(Form4->Label6->text(), QString());
        QCOMPARE(Form4->Button1->text(), QStringLiteral("Ok"));
        QCOMPARE(Form4->Memo1->toPlainText(),
                 QStringLiteral(" Ви маєте можливість почати тест\nзаново, змінивши складність\n"
                                "питань або, залишивши її без змін.\nПідвищуючи рівень складності\n"
                                "питань, Ви зможете реально\nоцінити Ваші знання.\n  "));
        QVERIFY(Form4->Memo1->isReadOnly());
    }

    // Each row first activates with a count of 7 (grade "4") and "Легкі", then with the row's
    // counter text and "Складні".
    void activationShowsLevelCountAndGrade_data()
    {
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<int>("progress");
        QTest::addColumn<QString>("error");
        const QString none;
        QTest::newRow("0") << "0" << "0" << 0 << none;
        QTest::newRow("1") << "1" << "1" << 1 << none;
        QTest::newRow("9") << "9" << "5" << 9 << none;
        QTest::newRow("10") << "10" << "6" << 10 << none;
        QTest::newRow("20") << "20" << "12" << 20 << none;
        QTest::newRow("above the range") << "25" << "4" << 20 << none;
        QTest::newRow("below the range") << "-1" << "4" << 0 << none;
        QTest::newRow("letters") << "abc" << "4" << 7 << "'abc' is not a valid integer value.";
        QTest::newRow("empty, as before any start") << "" << "4" << 7 << "'' is not a valid integer value.";
    }

    void activationShowsLevelCountAndGrade()
    {
        QFETCH(QString, counter);
        QFETCH(QString, grade);
        QFETCH(int, progress);
        QFETCH(QString, error);
        SetMainWindow(QStringLiteral("Легкі"), QStringLiteral("7"));
        Activate();
        QCOMPARE(Form4->Label4->text(), QStringLiteral("4"));
        QCOMPARE(Form4->Gauge1->Progress(), 7);

        SetMainWindow(QStringLiteral("Складні"), counter);
        Activate();
        QCOMPARE(Form4->Label6->text(), QStringLiteral("Складні"));
        QCOMPARE(Form4->Label4->text(), grade);
        QCOMPARE(Form4->Gauge1->Progress(), progress);
        if (error.isEmpty()) {
            QVERIFY(FBoxes->Seen().isEmpty());
        } else {
            QCOMPARE(FBoxes->Seen().size(), 1);
            QCOMPARE(FBoxes->Seen()[0].Caption, ApplicationTitle());
            QCOMPARE(FBoxes->Seen()[0].Icon, QMessageBox::Critical);
            QCOMPARE(FBoxes->Seen()[0].Text, error);
        }
    }

    // The handler runs when the window is shown and on each switch to it from another window of
    // the program; coming back to the program from another application, or to the window when
    // its own error box closes, runs nothing, so the box does not come back each time.
    void activationRunsOnSwitchesBetweenTheProgramsWindows()
    {
        QVERIFY(ShowAndActivate(Form1));
        SetMainWindow(QStringLiteral("Легкі"), QStringLiteral("7"));
        QVERIFY(ShowAndActivate(Form4));
        QCOMPARE(Form4->Label6->text(), QStringLiteral("Легкі"));
        QCOMPARE(Form4->Label4->text(), QStringLiteral("4"));

        // The student leaves for another application and comes back to the results.
        SetMainWindow(QStringLiteral("Середні"), QStringLiteral("x"));
        LeaveForAnotherApplicationAndReturnTo(Form4);
        QCOMPARE(Form4->Label6->text(), QStringLiteral("Легкі"));
        QVERIFY(FBoxes->Seen().isEmpty());

        // From the main window to the results: the handler runs, and the text that is no number
        // is reported once.
        QVERIFY(ShowAndActivate(Form1));
        ShowAndActivate(Form4);  // the error box takes the activation
        QVERIFY(FBoxes->WaitForBoxes(1));
        QCOMPARE(FBoxes->Seen()[0].Text, QStringLiteral("'x' is not a valid integer value."));
        QCOMPARE(Form4->Label6->text(), QStringLiteral("Середні"));
        QCOMPARE(Form4->Label4->text(), QStringLiteral("4"));
        // Back to the window under the closed box, and back from another application: no box.
        QVERIFY(ShowAndActivate(Form4));
        LeaveForAnotherApplicationAndReturnTo(Form4);
        LeaveForAnotherApplicationAndReturnTo(Form4);
        QTest::qWait(50);
        QCOMPARE(FBoxes->Seen().size(), 1);

        // Each further switch from the main window reads it afresh.
        SetMainWindow(QStringLiteral("Складні"), QStringLiteral("12"));
        QVERIFY(ShowAndActivate(Form1));
        LeaveForAnotherApplicationAndReturnTo(Form1);
        QCOMPARE(Form4->Label6->text(), QStringLiteral("Середні"));
        QVERIFY(ShowAndActivate(Form4));
        QCOMPARE(Form4->Label6->text(), QStringLiteral("Складні"));
        QCOMPARE(Form4->Label4->text(), QStringLiteral("7"));
        QCOMPARE(FBoxes->Seen().size(), 1);
        Form4->hide();
    }

    // A modal showing runs the handler once, however the window is activated for it.
    void aModalShowingReportsABadCounterOnce()
    {
        SetMainWindow(QStringLiteral("Легкі"), QString());
        WhenActiveModal([](QWidget* modal) {
            if (modal != Form4)
                return false;
            QTest::qWait(50);
            Form4->Button1->click();
            return true;
        });
        Form4->exec();
        QCOMPARE(FBoxes->Seen().size(), 1);
        QCOMPARE(FBoxes->Seen()[0].Text, QStringLiteral("'' is not a valid integer value."));
        QCOMPARE(Form4->Label6->text(), QStringLiteral("Легкі"));
    }

    void okClosesAModalShowing()
    {
        SetMainWindow(QStringLiteral("Середні"), QStringLiteral("18"));
        WhenActiveModal([](QWidget* modal) {
            if (modal != Form4)
                return false;
            QTest::mouseClick(Form4->Button1, Qt::LeftButton);
            return true;
        });
        QCOMPARE(Form4->exec(), int(QDialog::Rejected));
        QVERIFY(!Form4->isVisible());
        QCOMPARE(Form4->Label4->text(), QStringLiteral("10"));
        QCOMPARE(Form4->Label6->text(), QStringLiteral("Середні"));
    }

    // "Ok" and the close box are the only ways out: Esc and Enter in the note leave the window
    // open, Enter on the focused "Ok" closes it.
    void onlyOkClosesFromTheKeyboard()
    {
        SetMainWindow(QStringLiteral("Легкі"), QStringLiteral("5"));
        QVERIFY(!Form4->Button1->isDefault());
        QVERIFY(!Form4->Button1->autoDefault());
        bool focusOnOk = false;
        bool openAfterEsc = false;
        bool openAfterEnterInNote = false;
        bool closedByEnterOnOk = false;
        WhenActiveModal([&](QWidget* modal) {
            if (modal != Form4)
                return false;
            focusOnOk = QApplication::focusWidget() == Form4->Button1;
            QTest::keyClick(Form4->Button1, Qt::Key_Escape);
            openAfterEsc = Form4->isVisible();
            Form4->Memo1->setFocus();
            QTest::keyClick(Form4->Memo1, Qt::Key_Return);
            QTest::keyClick(Form4->Memo1, Qt::Key_Enter, Qt::KeypadModifier);
            QTest::keyClick(Form4->Memo1, Qt::Key_Escape);
            openAfterEnterInNote = Form4->isVisible();
            Form4->Button1->setFocus();
            QTest::keyClick(Form4->Button1, Qt::Key_Return);
            closedByEnterOnOk = !Form4->isVisible();
            if (!closedByEnterOnOk)
                Form4->hide();  // the check below fails; the window must not hang the test
            return true;
        });
        QCOMPARE(Form4->exec(), int(QDialog::Rejected));
        QVERIFY(focusOnOk);
        QVERIFY(openAfterEsc);
        QVERIFY(openAfterEnterInNote);
        QVERIFY(closedByEnterOnOk);
        QVERIFY(FBoxes->Seen().isEmpty());
    }

    // The gauge's picture at 0, 1, 10 and 20 correct answers (shares 0, 5, 50 and 100).
    void pieGaugePixels()
    {
        const QColor face = ButtonFaceColor();
        const QFont font = WindowFont();
        struct TPoint {
            int X, Y;
            QColor Colour;
        };
        const struct {
            int Count;
            QList<TPoint> Points;
        } cases[] = {
            {0, {{80, 50, Look::Red}, {20, 50, Look::Red}, {50, 15, Look::Red}, {50, 85, Look::Red}}},
            {1, {{55, 16, Look::Lime}, {44, 16, Look::Red}, {66, 19, Look::Red}, {80, 50, Look::Red}}},
            {10, {{80, 50, Look::Lime}, {60, 85, Look::Lime}, {20, 50, Look::Red}, {40, 85, Look::Red},
                  {55, 10, Look::Lime}, {45, 10, Look::Red}}},
            {20, {{80, 50, Look::Lime}, {20, 50, Look::Lime}, {50, 15, Look::Lime}, {50, 85, Look::Lime}}},
        };
        for (const auto& c : cases) {
            const int share = c.Count * 5;
            TPieGauge gauge(nullptr);
            gauge.SetProgress(c.Count);
            QCOMPARE(gauge.PercentDone(), share);
            const QImage image = TPieGauge::Render(share, font, face);
            QCOMPARE(image.size(), QSize(100, 100));
            // Outside the disc: the face colour; its rim: the lime outline.
            QCOMPARE(At(image, 0, 0), face);
            QCOMPARE(At(image, 99, 99), face);
            QCOMPARE(At(image, 3, 96), face);
            int rim = 0;
            while (At(image, 50, rim) == face)
                ++rim;
            QVERIFY(rim <= 1);
            QCOMPARE(At(image, 50, rim), Look::Lime);
            for (const TPoint& p : c.Points)
                QVERIFY2(At(image, p.X, p.Y) == p.Colour,
                         qPrintable(QStringLiteral("%1 correct: pixel %2,%3 is %4")
                                        .arg(c.Count).arg(p.X).arg(p.Y).arg(At(image, p.X, p.Y).name())));

            // The text: only inverse colours, only inside its box, magenta over lime and cyan over red.
            const TColourCount text = CountTextPixels(image, share);
            QCOMPARE(text.Outside, 0);
            QCOMPARE(text.Foreign, 0);
            QVERIFY(text.Magenta + text.Cyan > 10);
            if (share == 0)
                QCOMPARE(text.Magenta, 0);
            if (share == 100)
                QCOMPARE(text.Cyan, 0);
            if (share == 50)
                QVERIFY(text.Magenta > 0 && text.Cyan > 0);
            int red = 0;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x)
                    red += At(image, x, y) == Look::Red;
            if (share == 100)
                QCOMPARE(red, 0);
            else
                QVERIFY(red > 0);
        }
    }

    // A failure thrown from any event handler reaches the application's error box, and the
    // program goes on.
    void uncaughtFailureReachesTheErrorBox()
    {
        class TThrowing : public QObject {
        public:
            bool event(QEvent* e) override
            {
                if (e->type() == QEvent::User)
                    throw EConvertError("'два' is not a valid integer value");
                return QObject::event(e);
            }
        } receiver;
        QEvent event(QEvent::User);
        QApplication::sendEvent(&receiver, &event);
        QCOMPARE(FBoxes->Seen().size(), 1);
        QCOMPARE(FBoxes->Seen()[0].Text, QStringLiteral("'два' is not a valid integer value."));
        QCOMPARE(FBoxes->Seen()[0].Caption, ApplicationTitle());
        QCOMPARE(FBoxes->Seen()[0].Buttons, QStringList{QStringLiteral("OK")});
    }
};

// The program's own application object, so that failures take the way they take in the program.
int main(int argc, char** argv)
{
    Application application(argc, argv);
    TResultsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_results.moc"
