// The main test window driven as a student drives it: menus, tool buttons, options, the accept
// button and typed keys, over a fixture program folder.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTimeZone>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "core/Password.h"
#include "core/PasswordModule.h"
#include "media/SoundModule.h"
#include "media/SoundPlayer.h"
#include "support/ModalHelpers.h"
#include "support/PointerAt.h"
#include "support/ProgramFolderFixture.h"
#include "support/TestSystem.h"
#include "ui/ClockFormat.h"
#include "ui/Forms.h"
#include "ui/MessageBoxes.h"
#include "ui/PieGauge.h"
#include "ui/ProgramFolder.h"
#include "ui/Picture.h"
#include "ui/Shape.h"
#include "ui/Startup.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit6.h"
#include "ui/Unit7.h"

namespace {

const QString NineBlanks = QStringLiteral("         ");

// What the results window showed when it was opened modally, read before it is closed with "Ok".
struct TShownResults {
    bool Shown = false;
    QString Grade;
    QString Level;
    int Progress = -1;
};

void CloseResultsWhenModal(TShownResults* results)
{
    WhenActiveModal([results](QWidget* modal) {
        auto* form = qobject_cast<TForm4*>(modal);
        if (!form)
            return false;
        results->Shown = true;
        results->Grade = form->Label4->text();
        results->Level = form->Label6->text();
        results->Progress = form->Gauge1->Progress();
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        return true;
    });
}

QRadioButton* Option(int option)
{
    QRadioButton* options[] = {Form1->RadioButton1, Form1->RadioButton2, Form1->RadioButton3};
    return options[option - 1];
}

// Clicks the option's mark, where a student clicks.
void ClickOption(int option)
{
    QRadioButton* button = Option(option);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

QString FirstQuestionLine()
{
    return Form1->Memo1->document()->firstBlock().text();
}

int ShownNumber()
{
    return TProgramFolderFixture::NumberInText(FirstQuestionLine());
}

int OptionFor(bool correct)
{
    const int right = TProgramFolderFixture::CorrectOptionOf(ShownNumber());
    return correct ? right : right % 3 + 1;
}

// Marks the correct option of the shown question and clicks the accept button.
void AcceptCorrectAnswer()
{
    ClickOption(OptionFor(true));
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
}

// Types a key where the keyboard focus is, as the platform delivers it.
void TypeKey(Qt::Key key, const QString& text = QString())
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Form1;
    if (text.isEmpty())
        QTest::keyClick(target, key);
    else
        QTest::sendKeyEvent(QTest::Click, target, key, text, Qt::NoModifier);
}

}  // namespace

class TMainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TProgramFolderFixture> FFolder;
    std::unique_ptr<TMessageBoxAnswerer> FBoxes;

    // A program folder with banner, music and the easy bank.
    void PrepareFolder(bool music = true, bool banner = true)
    {
        FFolder = std::make_unique<TProgramFolderFixture>();
        if (banner)
            FFolder->WriteBanner();
        if (music)
            FFolder->WriteMusic();
        FFolder->WriteBank(lvEasy);
    }

    bool OpenWindows()
    {
        CreateForm1();
        CreateForm4();
        Form1->show();
        return QTest::qWaitForWindowActive(Form1);
    }

    // Opens the windows and starts a test of the easy level from the menu; false when the main
    // window did not become active.
    bool StartEasyTest()
    {
        if (!OpenWindows())
            return false;
        Form1->N3->trigger();
        Form1->N11->trigger();
        return true;
    }

    QString Status() const { return Form1->StatusPanel1->text(); }

    // Questions 0 to 20 of the easy bank with answers of a few characters, which leave most of
    // each option's row blank.
    void WriteShortAnswers() const
    {
        for (int number = 0; number <= 20; ++number)
            FFolder->WriteQuestion(lvEasy, number, {QStringLiteral("Питання %1").arg(number), QString(), QString()},
                                   {QStringLiteral("54"), QStringLiteral("45"), QStringLiteral("5")},
                                   TProgramFolderFixture::CorrectOptionOf(number));
    }

    // The editor's windows and the About window, as the program creates them after the main
    // window.
    static void CreateOtherWindows()
    {
        CreateForm2();
        CreateForm3();
        CreateForm6();
        CreateForm7();
    }

    // Answers questions with the correct option and Enter until the twentieth waits.
    static void AnswerUpToTheLastQuestion()
    {
        while (Form1->TestRun().Shown < 20) {
            AcceptCorrectAnswer();
            TypeKey(Qt::Key_Return);
        }
    }

private slots:
    void init() { FBoxes = std::make_unique<TMessageBoxAnswerer>(); }

    void cleanup()
    {
        delete Form1;  // the results windows are its children
        Form1 = nullptr;
        Form4 = nullptr;
        delete Form2;
        delete Form3;
        delete Form6;
        delete Form7;
        Form2 = nullptr;
        Form3 = nullptr;
        Form6 = nullptr;
        Form7 = nullptr;
        FBoxes.reset();
        FFolder.reset();
    }

    // First of all, while nothing in this process has loaded a module yet: the main window comes
    // on screen without the sound stack, whose module is loaded only once it shows, and the music
    // started at the window's creation is heard then; the password hash is loaded only when a
    // password is first checked or set.
    void loadsTheSoundStackAfterTheWindowAndThePasswordHashOnDemand()
    {
        const QString sound = QString::fromStdString(SoundModuleFileName());
        const QString password = QString::fromStdString(PasswordModuleFileName());
        QVERIFY(!ModuleLoaded(sound));
        PrepareFolder();
        CreateForm1();
        CreateForm4();
        QVERIFY(Form1->SoundPlayer().IsOpen());  // the music started, as at every start
        QVERIFY(!ModuleLoaded(sound));
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QVERIFY(WaitUntil([] { return Form1->SoundPlayer().UsesSoundModule(); }, 5000));
        QVERIFY(ModuleLoaded(sound));
        QVERIFY(Form1->SoundPlayer().IsPlaying());
        QCOMPARE(Status(), QStringLiteral("Статус  Тест не розпочатий"));
        QVERIFY(FBoxes->Seen().isEmpty());
        QVERIFY(!ModuleLoaded(password));
        QVERIFY(PasswordMatches("x", MakeStoredPassword("x")));
        QVERIFY(ModuleLoaded(password));
    }

    void startsInTheStateAfterProgramStart()
    {
        PrepareFolder();
        CreateForm1();
        // The clock in the third panel appears only after the first second.
        QCOMPARE(Form1->StatusPanel3->text(), QString());
        delete Form1;
        Form1 = nullptr;
        QVERIFY(OpenWindows());
        QVERIFY(FBoxes->Seen().isEmpty());
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Тест"));
        QCOMPARE(Form1->centralWidget()->size(), QSize(570, 456));
        QCOMPARE(Status(), QStringLiteral("Статус  Тест не розпочатий"));
        QCOMPARE(Form1->StatusPanel2->text(), QString());
        QCOMPARE(Form1->Label1->text(), QString());
        QCOMPARE(Form1->Label4->text(), QString());
        QCOMPARE(Form1->Label5->text(), QString());
        QVERIFY(Form1->Label8->isHidden());
        QVERIFY(!Form1->Button1->isEnabled());
        QVERIFY(Form1->GroupBox1->isEnabled());
        QVERIFY(!Form1->Timer1->isActive());
        QVERIFY(Form1->Timer2->isActive());
        QCOMPARE(Form1->Shape9->geometry(), QRect(44, 403, 1, 10));
        QCOMPARE(Form1->Shape6->geometry(), QRect(52, 312, 17, 2));
        QCOMPARE(Form1->Image1->Image().size(), QSize(318, 62));
        QCOMPARE(Form1->Memo1->document()->blockCount(), 9);
        QCOMPARE(Form1->N11->text(), QStringLiteral("Почати тест "));
        QCOMPARE(Form1->N11->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
        QCOMPARE(Form1->N12->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
        QCOMPARE(Form1->N13->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
        QVERIFY(WaitUntil([] { return !Form1->StatusPanel3->text().isEmpty(); }, 3000));
    }

    // The clock's format loses the time zone and the blanks beside it, nothing else.
    void clockFormatDropsTheTimeZone_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zone last") << "HH:mm:ss t" << "HH:mm:ss";
        QTest::newRow("AM/PM kept") << "h:mm:ss AP t" << "h:mm:ss AP";
        QTest::newRow("zone first") << "t HH:mm:ss" << "HH:mm:ss";
        QTest::newRow("long zone name") << "HH:mm:ss tttt" << "HH:mm:ss";
        QTest::newRow("zone between parts") << "h:mm:ss t AP" << "h:mm:ss AP";
        QTest::newRow("zone glued on") << "HH:mm:sst" << "HH:mm:ss";
        QTest::newRow("no zone") << "HH:mm:ss" << "HH:mm:ss";
        QTest::newRow("t in quoted text") << "HH 'at' mm t" << "HH 'at' mm";
    }

    void clockFormatDropsTheTimeZone()
    {
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(WithoutTimeZone(format), expected);
    }

    // The status-bar clock: the time of day in the system's long time format, without the zone
    // that would not fit its panel.
    void clockShowsTheTimeOfDayOnly()
    {
        PrepareFolder();
        QVERIFY(OpenWindows());
        Form1->Timer2Timer();
        const QString shown = Form1->StatusPanel3->text();
        QVERIFY2(QLocale::system().toTime(shown, ClockFormat()).isValid(), qPrintable(shown));
        const QDateTime now = QDateTime::currentDateTime();
        const QString zone = QTimeZone::systemTimeZone().abbreviation(now);
        QVERIFY2(zone.isEmpty() || !shown.contains(zone), qPrintable(shown));
        QVERIFY2(!shown.contains(now.toString(QStringLiteral("t"))), qPrintable(shown));
    }

    // A clock tick repaints the clock's panel and nothing else of the window.
    void clockTickRepaintsOnlyTheClock()
    {
        PrepareFolder();
        QVERIFY(OpenWindows());
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QVERIFY(WaitUntil([] { return !Form1->StatusPanel3->text().isEmpty(); }, 3000));
        struct TPaintCounter : QObject {
            QList<QObject*> Painted;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::Paint)
                    Painted << watched;
                return false;
            }
        } counter;
        const QList<QWidget*> widgets = Form1->findChildren<QWidget*>();
        for (QWidget* widget : widgets)
            widget->installEventFilter(&counter);
        Form1->installEventFilter(&counter);
        QTest::qWait(50);  // whatever was still due to be painted
        counter.Painted.clear();
        Form1->StatusPanel3->clear();  // so that the tick's text is new
        Form1->Timer2Timer();
        QVERIFY(WaitUntil([&] { return counter.Painted.contains(Form1->StatusPanel3); }, 2000));
        QTest::qWait(50);
        for (QObject* painted : counter.Painted)
            QCOMPARE(painted, static_cast<QObject*>(Form1->StatusPanel3));
    }

    // Availability of the menu items and what the tool buttons do, phase by phase.
    void commandsFollowTheTestRun()
    {
        PrepareFolder();
        FFolder->WriteBank(lvMedium);
        QVERIFY(OpenWindows());
        auto expect = [](bool start, bool restart, bool levels, bool editor, bool info) {
            QCOMPARE(Form1->N11->isEnabled(), start);
            QCOMPARE(Form1->N12->isEnabled(), restart);
            QCOMPARE(Form1->N2->menuAction()->isEnabled(), levels);
            QCOMPARE(Form1->N7->isEnabled(), editor);
            QCOMPARE(Form1->N8->menuAction()->isEnabled(), info);
            QVERIFY(Form1->N13->isEnabled());
            QVERIFY(Form1->N10->isEnabled());
        };
        auto checkedLevels = [] {
            QString marks;
            for (QAction* item : {Form1->N3, Form1->N4, Form1->N5, Form1->N6})
                marks += item->isChecked() ? QLatin1Char('x') : QLatin1Char('-');
            return marks;
        };

        expect(false, false, true, true, true);
        QCOMPARE(checkedLevels(), QStringLiteral("----"));
        QTest::mouseClick(Form1->SpeedButton1, Qt::LeftButton);  // start is not available yet
        QCOMPARE(Status(), QStringLiteral("Статус  Тест не розпочатий"));

        Form1->N4->trigger();
        expect(true, false, false, true, true);
        QCOMPARE(checkedLevels(), QStringLiteral("-x--"));
        QCOMPARE(Form1->Label1->text(), QStringLiteral("Середні"));
        QCOMPARE(Form1->StatusPanel2->text(), QStringLiteral("Питання Середні"));

        QTest::mouseClick(Form1->SpeedButton1, Qt::LeftButton);
        expect(false, true, false, false, false);
        QCOMPARE(Status(), QStringLiteral("Статус  Тест розпочатий"));
        QVERIFY(Form1->Timer1->isActive());
        QVERIFY(Form1->Button1->isEnabled());
        QCOMPARE(Form1->Label4->text(), QStringLiteral("0"));
        QCOMPARE(Form1->Label5->text(), QStringLiteral("0"));
        QVERIFY(ShownNumber() >= 0);
        const QString question = FirstQuestionLine();
        QTest::mouseClick(Form1->SpeedButton1, Qt::LeftButton);  // does nothing during a test
        QCOMPARE(FirstQuestionLine(), question);

        AcceptCorrectAnswer();
        QCOMPARE(Form1->Shape6->geometry(), QRect(52, 300, 17, 14));

        QTest::mouseClick(Form1->SpeedButton2, Qt::LeftButton);  // restart
        expect(false, true, true, true, true);
        QCOMPARE(checkedLevels(), QStringLiteral("----"));
        QCOMPARE(Status(), QStringLiteral("Статус  Тест Не завершено"));
        QCOMPARE(Form1->Label1->text(), NineBlanks);
        QCOMPARE(Form1->StatusPanel2->text(), QString());
        QCOMPARE(Form1->Label4->text(), QStringLiteral("0"));
        QCOMPARE(Form1->Shape6->geometry(), QRect(52, 312, 17, 2));
        QCOMPARE(Form1->Shape9->width(), 1);
        QVERIFY(!Form1->Timer1->isActive());
        QVERIFY(!Form1->GroupBox1->isEnabled());
        QVERIFY(Form1->Label8->isHidden());

        // The restart started the music again, so a test at another level can start.
        Form1->N6->trigger();
        FFolder->WriteBank(lvHard);
        QCOMPARE(Form1->Label1->text(), QStringLiteral("Складні"));
        QCOMPARE(checkedLevels(), QStringLiteral("---x"));
        QVERIFY(FBoxes->Seen().isEmpty());
    }

    // Twenty questions with the mouse for the options and the accept button and the Enter key for
    // the next question; any character after the twentieth shows the results.
    void wholeTestWithMouseAndEnter()
    {
        PrepareFolder();
        QVERIFY(StartEasyTest());
        QSet<int> asked;
        for (int i = 1; i <= 20; ++i) {
            const int number = ShownNumber();
            QVERIFY2(number >= 0 && number <= 20, qPrintable(FirstQuestionLine()));
            QVERIFY(!asked.contains(number));
            asked.insert(number);
            QCOMPARE(Form1->RadioButton1->text(), QStringLiteral("Відповідь %1.1").arg(number));
            QVERIFY(Form1->Timer1->isActive());
            QVERIFY(Form1->Label8->isHidden());

            const bool correct = i % 2 == 1;
            ClickOption(OptionFor(correct));
            QVERIFY(Option(OptionFor(correct))->isChecked());
            QTest::mouseClick(Form1->Button1, Qt::LeftButton);
            QVERIFY(!Form1->Button1->isEnabled());
            QVERIFY(!Form1->Timer1->isActive());
            QVERIFY(Form1->Label8->isVisible());
            // The disabled button passed the focus to the window itself, so Enter reaches the test.
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1));
            QCOMPARE(Form1->Label4->text(), QString::number((i + 1) / 2));
            QCOMPARE(Form1->Label5->text(), QString::number(i / 2));
            if (i < 20)
                TypeKey(i % 2 ? Qt::Key_Return : Qt::Key_Enter);
        }
        QCOMPARE(Form1->Shape6->geometry(), QRect(52, 312 - 120, 17, 122));
        QCOMPARE(Form1->Shape3->geometry(), QRect(500, 312 - 120, 17, 122));
        QCOMPARE(Form1->Shape6->accessibleName(), QStringLiteral("Правильні відповіді: 10"));

        TShownResults results;
        CloseResultsWhenModal(&results);
        TypeKey(Qt::Key_X, QStringLiteral("x"));
        QVERIFY(results.Shown);
        QCOMPARE(results.Grade, QStringLiteral("6"));
        QCOMPARE(results.Level, QStringLiteral("Легкі"));
        QCOMPARE(results.Progress, 10);
        QCOMPARE(Status(), QStringLiteral("Статус  Тест завершено"));
        QVERIFY(FBoxes->Seen().isEmpty());

        // After a restart the twentieth question still counts as shown: any character shows the
        // results again, with the counts back at 0.
        Form1->N12->trigger();
        TShownResults again;
        CloseResultsWhenModal(&again);
        TypeKey(Qt::Key_Space, QStringLiteral(" "));
        QVERIFY(again.Shown);
        QCOMPARE(again.Grade, QStringLiteral("0"));
        QCOMPARE(again.Level, NineBlanks);
        QCOMPARE(again.Progress, 0);
    }

    // A key typed into a control stays with that control; only the window itself takes it.
    void keysTypedIntoAControlDoNotReachTheTest()
    {
        PrepareFolder();
        QVERIFY(StartEasyTest());
        ClickOption(1);
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        const QString question = FirstQuestionLine();
        // Clicking into the question box moves the focus there.
        QTest::mouseClick(Form1->Memo1->viewport(), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1->Memo1));
        TypeKey(Qt::Key_Return);
        QCOMPARE(FirstQuestionLine(), question);
        QCOMPARE(Form1->TestRun().Shown, 1);
        // With the focus back on the window, Enter goes on; the accept button takes Enter as a
        // press while it holds the focus.
        Form1->setFocus();
        TypeKey(Qt::Key_Return);
        QCOMPARE(Form1->TestRun().Shown, 2);
        QVERIFY(Form1->Button1->isEnabled());
        Form1->Button1->setFocus();
        TypeKey(Qt::Key_Return);
        QVERIFY(!Form1->Button1->isEnabled());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1));
    }

    void acceptingWithoutASelectionWarns()
    {
        PrepareFolder();
        QVERIFY(StartEasyTest());
        QVERIFY(!Form1->RadioButton1->isChecked() && !Form1->RadioButton2->isChecked() &&
                !Form1->RadioButton3->isChecked());
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        QCOMPARE(FBoxes->Seen().size(), 1);
        QCOMPARE(FBoxes->Seen()[0].Caption, QStringLiteral("Warning"));
        QCOMPARE(FBoxes->Seen()[0].Text, QStringLiteral("Необхідно вибрати відповідь"));
        QCOMPARE(FBoxes->Seen()[0].Icon, QMessageBox::Warning);
        QCOMPARE(FBoxes->Seen()[0].Buttons, QStringList{QStringLiteral("OK")});
        QVERIFY(Form1->Button1->isEnabled());
        QVERIFY(!Form1->Timer1->isActive());
        QCOMPARE(Form1->Label4->text(), QStringLiteral("0"));
    }

    // The next question's file is gone: the error box, and the old question stays on display,
    // can be accepted again, and the test goes on with the next drawn number.
    void missingQuestionFileIsReportedAndTheTestGoesOn()
    {
        PrepareFolder();
        QVERIFY(StartEasyTest());
        AcceptCorrectAnswer();
        const QString question = FirstQuestionLine();
        const int nextNumber = Form1->TestRun().Drawn[2];
        const std::string missing = QuestionFileName(FFolder->ExeDir(), lvEasy, nextNumber);
        FFolder->RemoveFile(QStringLiteral("Nuz/nuz%1.tx").arg(nextNumber));

        TypeKey(Qt::Key_Return);
        QCOMPARE(FBoxes->Seen().size(), 1);
        QCOMPARE(FBoxes->Seen()[0].Caption, ApplicationTitle());
        QCOMPARE(FBoxes->Seen()[0].Icon, QMessageBox::Critical);
        QCOMPARE(FBoxes->Seen()[0].Text,
                 QStringLiteral("Cannot open file \"%1\". %2.")
                     .arg(QString::fromStdString(missing), QString::fromStdString(ExpectedReason(frMissingFile))));
        QCOMPARE(FirstQuestionLine(), question);
        QVERIFY(Form1->Button1->isEnabled());
        QVERIFY(Form1->Timer1->isActive());
        QVERIFY(Form1->Label8->isHidden());
        // A window manager gives the activation back when the box closes; offscreen does not.
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));

        AcceptCorrectAnswer();
        QCOMPARE(Form1->Label4->text(), QStringLiteral("2"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1));
        TypeKey(Qt::Key_Return);
        QCOMPARE(ShownNumber(), Form1->TestRun().Drawn[3]);
        QCOMPARE(FBoxes->Seen().size(), 1);
    }

    // 488 seconds of running clock: the results window stands open without waiting and a fresh
    // hidden one takes its place in Form4; the test goes on.
    void timeLimitShowsResultsWithoutWaiting()
    {
        PrepareFolder();
        QVERIFY(StartEasyTest());
        AcceptCorrectAnswer();
        TypeKey(Qt::Key_Return);
        Form1->Timer1->stop();  // the ticks are given by hand below
        Form1->TestRun().Indicator = 1;
        TForm4* first = Form4;
        for (int tick = 1; tick < 488; ++tick)
            Form1->Timer1Timer();
        QCOMPARE(Form4, first);
        QVERIFY(!first->isVisible());
        QCOMPARE(Form1->Shape9->width(), 488);

        Form1->Timer1Timer();
        QVERIFY(first->isVisible());
        QVERIFY(!first->isModal());
        QVERIFY(Form4 != first);
        QVERIFY(Form4 != nullptr);
        QVERIFY(!Form4->isVisible());
        QCOMPARE(Form4->parentWidget(), static_cast<QWidget*>(Form1));
        QCOMPARE(first->Label4->text(), QStringLiteral("1"));
        QCOMPARE(first->Label6->text(), QStringLiteral("Легкі"));
        QCOMPARE(first->Gauge1->Progress(), 1);
        QVERIFY(!Form1->Timer1->isActive());
        QCOMPARE(Form1->Shape9->width(), 489);

        // The student goes on: the main window stays usable and the clock runs past the limit.
        AcceptCorrectAnswer();
        Form1->setFocus();
        TypeKey(Qt::Key_Return);
        QVERIFY(Form1->Timer1->isActive());
        Form1->Timer1Timer();
        QCOMPARE(Form1->Shape9->width(), 490);
        QVERIFY(FBoxes->Seen().isEmpty());
        first->close();
    }

    // The blank part of an option's row, right of a short answer, takes the click as the text
    // does: the press shows the option pressed, the release marks it and the option holds the
    // focus; dragging out of the row before the release takes the press back.
    void blankPartOfARowMarksTheOption()
    {
        PrepareFolder();
        WriteShortAnswers();
        QVERIFY(StartEasyTest());
        const QPoint blank(250, 8);
        for (int option = 1; option <= 3; ++option)
            QVERIFY(Option(option)->sizeHint().width() < blank.x());  // right of mark and text

        PointerAt(QTest::MousePress, Option(2), blank);
        QVERIFY(Option(2)->isDown());
        QCOMPARE(Form1->TestRun().Selected, 0);
        PointerAt(QTest::MouseRelease, Option(2), blank);
        QVERIFY(!Option(2)->isDown());
        QCOMPARE(Form1->TestRun().Selected, 2);
        QVERIFY(Option(2)->isChecked());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Option(2)));

        PointerAt(QTest::MouseClick, Option(3), blank);
        QCOMPARE(Form1->TestRun().Selected, 3);
        QVERIFY(Option(3)->isChecked());
        QVERIFY(!Option(2)->isChecked());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Option(3)));

        PointerAt(QTest::MousePress, Option(1), blank);
        QVERIFY(Option(1)->isDown());
        PointerAt(QTest::MouseMove, Option(1), QPoint(297, 8));
        QVERIFY(!Option(1)->isDown());
        PointerAt(QTest::MouseMove, Option(1), blank);
        QVERIFY(Option(1)->isDown());
        PointerAt(QTest::MouseMove, Option(1), QPoint(blank.x(), 17));
        QVERIFY(!Option(1)->isDown());
        PointerAt(QTest::MouseRelease, Option(1), QPoint(blank.x(), 17));
        QCOMPARE(Form1->TestRun().Selected, 3);
        QVERIFY(!Option(1)->isChecked());
        QVERIFY(FBoxes->Seen().isEmpty());
    }

    // A row ends at its own edges: the last pixel of the row takes the click, the next one is the
    // answer group around the options (between two rows, its gap), which marks nothing.
    void rowEndsAtItsEdges_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QPoint>("inside");
        QTest::addColumn<QPoint>("outside");
        QTest::newRow("first, bottom edge over the gap") << 1 << QPoint(150, 16) << QPoint(150, 17);
        QTest::newRow("second, top edge under the gap") << 2 << QPoint(150, 0) << QPoint(150, -1);
        QTest::newRow("third, right edge") << 3 << QPoint(296, 8) << QPoint(297, 8);
        QTest::newRow("third, bottom right corner") << 3 << QPoint(296, 16) << QPoint(297, 17);
    }

    void rowEndsAtItsEdges()
    {
        QFETCH(int, option);
        QFETCH(QPoint, inside);
        QFETCH(QPoint, outside);
        PrepareFolder();
        WriteShortAnswers();
        QVERIFY(StartEasyTest());
        QCOMPARE(Option(option)->size(), QSize(297, 17));
        PointerAt(QTest::MouseClick, Option(option), outside);
        QCOMPARE(Form1->TestRun().Selected, 0);
        for (int any = 1; any <= 3; ++any)
            QVERIFY(!Option(any)->isChecked());
        PointerAt(QTest::MouseClick, Option(option), inside);
        QCOMPARE(Form1->TestRun().Selected, option);
        QVERIFY(Option(option)->isChecked());
    }

    // With the answer sounds in the folder an accepted answer closes the options as well as the
    // accept button; a sound that cannot play leaves the options open. Either way the focus goes
    // to the window, so that Enter reaches the test.
    void acceptedAnswerClosesTheOptions_data()
    {
        QTest::addColumn<bool>("correct");
        QTest::addColumn<QString>("missingSound");
        QTest::addColumn<bool>("optionsOpen");
        QTest::newRow("correct") << true << QString() << false;
        QTest::newRow("wrong") << false << QString() << false;
        QTest::newRow("correct, pr.wav missing") << true << QStringLiteral("pr.wav") << true;
        QTest::newRow("wrong, pr.wav missing") << false << QStringLiteral("pr.wav") << false;
    }

    void acceptedAnswerClosesTheOptions()
    {
        QFETCH(bool, correct);
        QFETCH(QString, missingSound);
        QFETCH(bool, optionsOpen);
        PrepareFolder();
        FFolder->WriteAnswerSounds();
        if (!missingSound.isEmpty())
            FFolder->RemoveFile(missingSound);
        QVERIFY(StartEasyTest());
        for (int question = 1; question <= 2; ++question) {
            ClickOption(OptionFor(correct));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Option(OptionFor(correct))));
            QTest::mouseClick(Form1->Button1, Qt::LeftButton);
            QCOMPARE(Form1->Label4->text(), QString::number(correct ? question : 0));
            QCOMPARE(Form1->Label5->text(), QString::number(correct ? 0 : question));
            QVERIFY(!Form1->Button1->isEnabled());
            QCOMPARE(Form1->GroupBox1->isEnabled(), optionsOpen);
            QCOMPARE(Form1->SoundPlayer().IsOpen(), missingSound.isEmpty() || !correct);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1));
            // A click on a closed option changes nothing.
            const int other = OptionFor(!correct);
            ClickOption(other);
            QCOMPARE(Option(other)->isChecked(), optionsOpen);
            Form1->setFocus();
            TypeKey(Qt::Key_Return);
            QVERIFY(Form1->GroupBox1->isEnabled());
            QVERIFY(Form1->Button1->isEnabled());
        }
        QVERIFY(FBoxes->Seen().isEmpty());
    }

    // The picture is the way to the About window also during a test, when its menu is closed;
    // the test's clock goes on behind it.
    void pictureOpensAboutDuringATest()
    {
        PrepareFolder();
        QVERIFY(StartEasyTest());
        CreateOtherWindows();
        QVERIFY(!Form1->N8->menuAction()->isEnabled());
        bool aboutShown = false;
        bool clockRunning = false;
        WhenActiveModal([&](QWidget* modal) {
            if (modal != Form6)
                return false;
            aboutShown = true;
            clockRunning = Form1->Timer1->isActive();
            Form6->Button1->click();
            return true;
        });
        QTest::mouseClick(Form1->Image1, Qt::LeftButton);
        QVERIFY(aboutShown);
        QVERIFY(clockRunning);
        QVERIFY(!Form6->isVisible());
        QVERIFY(FBoxes->Seen().isEmpty());
    }

    // The editor's menu item and tool button do nothing during a test; after a restart the tool
    // button opens the editor's entry again.
    void editorIsShutDuringATest()
    {
        PrepareFolder();
        QVERIFY(StartEasyTest());
        CreateOtherWindows();
        // Records every modal window and closes it; one that opens does so inside the click.
        QStringList opened;
        WhenActiveModal([&opened](QWidget* modal) {
            opened << modal->objectName();
            modal->close();
            return false;  // goes on watching to the end of the test
        });
        QVERIFY(!Form1->N7->isEnabled());
        QTest::mouseClick(Form1->SpeedButton3, Qt::LeftButton);
        Form1->N7->trigger();
        QCOMPARE(opened, QStringList());

        Form1->N12->trigger();
        QTest::mouseClick(Form1->SpeedButton3, Qt::LeftButton);
        QVERIFY(!opened.isEmpty());
        QCOMPARE(opened.first(), QStringLiteral("Form7"));
    }

    // The editor command reads the lock's state from prog.ini in the main window's folder, not
    // in the current folder: there the password is set, so the check opens, not the dialog for
    // a new password.
    void editorEntryReadsTheMainWindowsFolder()
    {
        PrepareFolder();
        FFolder->WriteFile(QStringLiteral("prog.ini"), QByteArray("[ENTER]\r\nEnt=Yes\r\n"));
        TProgramFolderFixture elsewhere;  // the current folder, where no password is set
        elsewhere.WriteFile(QStringLiteral("prog.ini"), QByteArray("[ENTER]\r\nEnt=No\r\n"));
        SetProgramFolder(FFolder->ExeDir());
        const QString current = QDir::currentPath();
        QVERIFY(QDir::setCurrent(elsewhere.Path()));
        QVERIFY(OpenWindows());
        CreateOtherWindows();
        QString opened;
        WhenActiveModal([&opened](QWidget* modal) {
            if (modal != Form3 && modal != Form7)
                return false;
            opened = modal->objectName();
            modal->close();
            return true;
        });
        Form1->N7->trigger();
        QDir::setCurrent(current);
        QCOMPARE(opened, QStringLiteral("Form3"));
        QVERIFY(Form3->Edit1->text().isEmpty());
        QVERIFY(FBoxes->Seen().isEmpty());
    }

    // A finish before the twentieth answer leaves the clock running under the modal results
    // window; the time limit reached there leaves that window as it is and puts a new hidden one
    // in Form4, which the next finish shows.
    void timeLimitWhileTheResultsAreOpenModally()
    {
        PrepareFolder();
        QVERIFY(StartEasyTest());
        AnswerUpToTheLastQuestion();
        QVERIFY(Form1->Timer1->isActive());
        TForm4* first = Form4;
        struct {
            bool Seen = false;
            bool StillModal = false;
            bool Replaced = false;
            bool NewOneHidden = false;
            QString Grade;
        } during;
        WhenActiveModal([&](QWidget* modal) {
            if (modal != first)
                return false;
            during.Seen = true;
            Form1->TestRun().Indicator = 487;
            Form1->Timer1Timer();
            Form1->Timer1Timer();
            during.StillModal = first->isVisible() && first->isModal() && QApplication::activeModalWidget() == first;
            during.Replaced = Form4 && Form4 != first;
            during.NewOneHidden = during.Replaced && !Form4->isVisible();
            during.Grade = first->Label4->text();
            first->Button1->click();
            return true;
        });
        TypeKey(Qt::Key_X, QStringLiteral("x"));
        QVERIFY(during.Seen);
        QVERIFY(during.StillModal);
        QVERIFY(during.Replaced);
        QVERIFY(during.NewOneHidden);
        QCOMPARE(during.Grade, QStringLiteral("11"));  // 19 correct answers
        QVERIFY(!first->isVisible());
        // Nothing asked the closed window to come forward: it does not take the next keys.
        QCoreApplication::processEvents();
        QVERIFY(!first->isActiveWindow());
        QVERIFY(Form1->TestRun().Indicator >= 489);
        QVERIFY(!Form1->Timer1->isActive());

        TShownResults results;
        CloseResultsWhenModal(&results);
        TForm4* second = Form4;
        TypeKey(Qt::Key_X, QStringLiteral("x"));
        QVERIFY(results.Shown);
        QCOMPARE(results.Grade, QStringLiteral("11"));
        QCOMPARE(Form4, second);
        QVERIFY(FBoxes->Seen().isEmpty());
    }

    // The test's clock goes on while the exit confirmation waits for its answer.
    void clockGoesOnUnderTheExitConfirmation()
    {
        PrepareFolder();
        QVERIFY(StartEasyTest());
        FBoxes.reset();  // the box below is answered only after a tick
        const int before = Form1->TestRun().Indicator;
        int under = -1;
        QElapsedTimer waited;
        waited.start();
        WhenActiveModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box || (Form1->TestRun().Indicator == before && waited.elapsed() < 4000))
                return false;
            under = Form1->TestRun().Indicator;
            for (QAbstractButton* button : box->buttons())
                if (button->text() == QStringLiteral("&No"))
                    button->click();
            return true;
        }, 8000);
        Form1->N13->trigger();
        QVERIFY(under > before);
        QVERIFY(Form1->isVisible());
        QVERIFY(Form1->Timer1->isActive());
        QVERIFY(Form1->Button1->isEnabled());
    }

    // Each restart starts the music again from its beginning, also straight after another.
    void twoRestartsInARowStartTheMusicAgain()
    {
        PrepareFolder();
        QVERIFY(StartEasyTest());
        QVERIFY(!Form1->SoundPlayer().IsOpen());
        Form1->N12->trigger();
        QVERIFY(Form1->SoundPlayer().IsPlaying());
        // The short fixture music plays to its end; the second restart plays it again.
        QVERIFY(WaitUntil([] { return !Form1->SoundPlayer().IsPlaying(); }, 10000));
        Form1->N12->trigger();
        QVERIFY(Form1->SoundPlayer().IsPlaying());
        QCOMPARE(Status(), QStringLiteral("Статус  Тест Не завершено"));
        QVERIFY(FBoxes->Seen().isEmpty());
    }

    void exitAsksForConfirmation()
    {
        PrepareFolder();
        QVERIFY(OpenWindows());
        FBoxes->Queue(QStringLiteral("&No"));
        Form1->N13->trigger();
        QCOMPARE(FBoxes->Seen().size(), 1);
        QCOMPARE(FBoxes->Seen()[0].Caption, QStringLiteral("Confirm"));
        QCOMPARE(FBoxes->Seen()[0].Text, QStringLiteral("Ви впевнені, що бажеєте вийти"));
        QCOMPARE(FBoxes->Seen()[0].Icon, QMessageBox::Question);
        QCOMPARE(FBoxes->Seen()[0].Buttons, (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No")}));
        QVERIFY(Form1->isVisible());

        FBoxes->Queue(QStringLiteral("&No"));
        QVERIFY(!Form1->close());  // the close box and the system menu ask in the same way
        QCOMPARE(FBoxes->Seen().size(), 2);
        QVERIFY(Form1->isVisible());

        FBoxes->Queue(QStringLiteral("&Yes"));
        QTest::mouseClick(Form1->SpeedButton4, Qt::LeftButton);
        QCOMPARE(FBoxes->Seen().size(), 3);
        QVERIFY(!Form1->isVisible());
    }

    // Failures of the creation handler: the picture stops the later steps with an error box, the
    // music stops only the last one silently.
    void creationFailures_data()
    {
        QTest::addColumn<QByteArray>("banner");  // "missing" for no file
        QTest::addColumn<bool>("music");
        QTest::addColumn<QString>("message");
        QTest::newRow("picture missing") << QByteArray("missing") << true
                                         << QStringLiteral("Cannot open file \"%1\". %2.")
                                                .arg(QStringLiteral("%1"), QString::fromStdString(ExpectedReason(frMissingFile)));
        QTest::newRow("picture too short") << QByteArray("BM\x01\x02", 4) << true
                                           << QStringLiteral("Stream read error.");
        QTest::newRow("picture of another kind") << QByteArray("GIF89a this is no bitmap at all") << true
                                                 << QStringLiteral("Bitmap image is not valid.");
        QTest::newRow("music missing") << QByteArray() << false << QString();
    }

    void creationFailures()
    {
        QFETCH(QByteArray, banner);
        QFETCH(bool, music);
        QFETCH(QString, message);
        PrepareFolder(music, banner.isEmpty());
        if (!banner.isEmpty() && banner != "missing")
            FFolder->WriteFile(QStringLiteral("test2.bmp"), banner);
        QVERIFY(OpenWindows());

        if (message.isEmpty()) {
            QVERIFY(FBoxes->Seen().isEmpty());
            QCOMPARE(Form1->TestRun().Indicator, 1);
            QVERIFY(!Form1->Timer1->isActive());
        } else {
            QCOMPARE(FBoxes->Seen().size(), 1);
            QCOMPARE(FBoxes->Seen()[0].Caption, ApplicationTitle());
            QCOMPARE(FBoxes->Seen()[0].Text, message.contains(QLatin1String("%1"))
                                                 ? message.arg(FFolder->Path(QStringLiteral("test2.bmp")))
                                                 : message);
            // The steps after the picture did not run: the clock goes on from the indicator's
            // design-time width.
            QVERIFY(Form1->TestRun().Indicator >= 37);
            QCOMPARE(Form1->Shape9->width(), Form1->TestRun().Indicator);
            QVERIFY(Form1->Timer1->isActive());
        }
        QVERIFY(Form1->Label8->isHidden());
        QVERIFY(!Form1->Button1->isEnabled());
        QVERIFY(Form1->N11->isEnabled());
        QVERIFY(Form1->N12->isEnabled());
        QCOMPARE(Form1->Label1->text(), QString());

        // With no music open, every start fails at stopping it; only the status changes.
        FBoxes->Clear();
        Form1->N11->trigger();
        QCOMPARE(FBoxes->Seen().size(), 1);
        QCOMPARE(FBoxes->Seen()[0].Text, QStringLiteral("No MCI device open."));
        QCOMPARE(Status(), QStringLiteral("Статус  Тест розпочатий"));
        QVERIFY(Form1->N11->isEnabled());
        QVERIFY(Form1->N7->isEnabled());
        QCOMPARE(Form1->Label4->text(), QString());

        // Once the music file is there, a restart starts it and a start without a level succeeds
        // with an empty question.
        FFolder->WriteMusic();
        Form1->N12->trigger();
        Form1->N11->trigger();
        QCOMPARE(FBoxes->Seen().size(), 1);
        QVERIFY(!Form1->N11->isEnabled());
        QCOMPARE(Form1->Label4->text(), QStringLiteral("0"));
        QCOMPARE(Form1->RadioButton1->text(), QString());
    }

    // Question lines wider than the box wrap inside it, each starting on a line of its own.
    void longQuestionLinesWrapInsideTheBox()
    {
        PrepareFolder();
        const QString longLine = QStringLiteral("Дуже довгий рядок питання, ").repeated(4);
        for (int n = 0; n <= 20; ++n)
            FFolder->WriteQuestion(lvEasy, n, {longLine, QStringLiteral("другий"), QString()},
                                   {QStringLiteral("а"), QStringLiteral("б"), QStringLiteral("в")}, 1);
        QVERIFY(StartEasyTest());
        const QTextDocument* text = Form1->Memo1->document();
        QCOMPARE(text->blockCount(), 9);
        QCOMPARE(text->firstBlock().text(), longLine);
        QVERIFY(text->firstBlock().layout()->lineCount() > 1);
        QCOMPARE(text->firstBlock().next().text(), QStringLiteral("другий"));
        QVERIFY(Form1->Memo1->isReadOnly());
    }
};

QTEST_MAIN(TMainWindowTest)
#include "tst_mainwindow.moc"
