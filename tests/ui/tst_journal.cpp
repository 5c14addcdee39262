// The results journal seen from the main window: a whole test leaves one row when the program
// folder holds a Results folder, and without it the folder stays exactly as it was. A journal
// that cannot be written changes nothing in the test.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMap>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QTest>
#include <ctime>
#include <memory>

#include "core/AnswerRecord.h"
#include "core/JournalFile.h"
#include "core/JournalRecord.h"
#include "core/Sha256.h"
#include "core/platform/Machine.h"
#include "support/KeyTyping.h"
#include "support/ModalHelpers.h"
#include "support/ProgramFolderFixture.h"
#include "FileFixture.h"
#include "ui/Forms.h"
#include "ui/Startup.h"
#include "ui/StudentNameDialog.h"
#include "ui/Unit1.h"
#include "ui/Unit4.h"

namespace {

// Every file of the folder with its bytes, and every folder, so that any change shows.
QMap<QString, QByteArray> Snapshot(const QString& root)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        entries.insert(QDir(root).relativeFilePath(path),
                       it.fileInfo().isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<dir>"));
    }
    return entries;
}

// Answers the shown question: correctly or with the next option after the correct one.
void Answer(bool correct)
{
    const int number = TProgramFolderFixture::NumberInText(Form1->Memo1->document()->firstBlock().text());
    const int right = TProgramFolderFixture::CorrectOptionOf(number);
    Form1->OptionClick(correct ? right : right % 3 + 1);
    Form1->Button1Click();
}

// Types a character; when it finishes the test, the modal results window is read and closed.
// Returns the grade that window showed, or nothing when none was shown.
std::optional<QString> TypeAndCloseResults(char32_t character)
{
    auto grade = std::make_shared<std::optional<QString>>();
    WhenActiveModal(
        [grade](QWidget* modal) {
            auto* form = qobject_cast<TForm4*>(modal);
            if (!form)
                return false;
            *grade = form->Label4->text();
            form->close();
            return true;
        });
    Form1->FormKeyPress(character);
    return *grade;
}

}  // namespace

class TJournalTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TProgramFolderFixture> FFolder;
    std::unique_ptr<TMessageBoxAnswerer> FBoxes;

    QString AnswersFileName() const
    {
        return QString::fromStdString(::AnswersFileName(CurrentComputerName(), CurrentLoginName()));
    }

    // The rows of the answers file, in order; a line that is no row fails the check.
    QList<TAnswerRecord> AnswerRows() const
    {
        QList<TAnswerRecord> rows;
        const QByteArray bytes = FFolder->ReadFile(QStringLiteral("Results/") + AnswersFileName());
        if (!bytes.startsWith("\xEF\xBB\xBF" + QByteArray::fromStdString(AnswersHeader()) + "\r\n"))
            return rows;
        const QList<QByteArray> lines = bytes.split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (lines[i].isEmpty() && i == lines.size() - 1)
                break;
            const auto row = ParseAnswerLine(lines[i].toStdString());
            if (!row)
                return {};
            rows << *row;
        }
        return rows;
    }

    QString JournalFile() const
    {
        return FFolder->Path(QStringLiteral("Results/") +
                             QString::fromStdString(JournalFileName(CurrentComputerName(), CurrentLoginName())));
    }

    void OpenWindows()
    {
        CreateForm1();
        CreateForm4();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }

    // Twenty questions of the easy level, `correct` of them answered correctly, ending with the
    // finishing character; returns the grade that the results window showed.
    std::optional<QString> WholeTest(int correct)
    {
        Form1->N3->trigger();
        Form1->N11->trigger();
        for (int i = 1; i <= 20; ++i) {
            Answer(i <= correct);
            if (i < 20)
                Form1->FormKeyPress(13);
        }
        return TypeAndCloseResults(U'x');
    }

    // Ends the program's windows; the journal's writer finishes the rows handed over.
    void CloseProgram()
    {
        delete Form1;
        Form1 = nullptr;
        Form4 = nullptr;
    }

    // A program folder with banner, music and the easy bank, at `inside` in a temporary folder.
    void PrepareFolder(const QString& inside = QString())
    {
        RenewFolder(FFolder, inside);
        FFolder->WriteBanner();
        FFolder->WriteMusic();
        FFolder->WriteBank(lvEasy);
    }

private slots:
    void init()
    {
        FBoxes = std::make_unique<TMessageBoxAnswerer>();
        PrepareFolder();
    }

    void cleanup()
    {
        CloseProgram();
        FBoxes.reset();
        FFolder.reset();
    }

    void wholeTestLeavesOneRow_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("program folder") << QString();
        QTest::newRow("Cyrillic letters and blanks") << CyrillicFolder;
    }

    // Through the real windows, from the menu to the results.
    void wholeTestLeavesOneRow()
    {
        QFETCH(QString, folder);
        if (!folder.isEmpty())
            PrepareFolder(folder);
        QVERIFY(QDir(FFolder->Path()).mkdir(QStringLiteral("Results")));
        OpenWindows();
        const std::time_t before = std::time(nullptr);
        QCOMPARE(WholeTest(14), std::optional<QString>(QStringLiteral("8")));
        const std::time_t after = std::time(nullptr);
        const int32_t seconds = Form1->TestRun().Indicator - 1;
        // Further finishes of the same run show the results again but write nothing.
        QCOMPARE(TypeAndCloseResults(U' '), std::optional<QString>(QStringLiteral("8")));
        QCOMPARE(TypeAndCloseResults(13), std::optional<QString>(QStringLiteral("8")));
        // Nor does a finish after a restart, with the counts at 0.
        Form1->N12->trigger();
        QCOMPARE(TypeAndCloseResults(U'x'), std::optional<QString>(QStringLiteral("0")));
        CloseProgram();
        QVERIFY(FBoxes->Seen().isEmpty());

        const QByteArray bytes = FFolder->ReadFile(QString(JournalFile()).remove(0, FFolder->Path().size() + 1));
        QVERIFY2(bytes.startsWith("\xEF\xBB\xBF"), bytes.constData());
        const QList<QByteArray> lines = bytes.mid(3).split('\n');
        QCOMPARE(lines.size(), 3);  // header, the row, and nothing after the last line end
        QCOMPARE(lines[0], QByteArray::fromStdString(JournalHeader() + "\r"));
        QVERIFY(lines[2].isEmpty());
        const auto row = ParseJournalLine(lines[1].toStdString());
        QVERIFY2(row, lines[1].constData());
        QCOMPARE(row->Computer, CurrentComputerName());
        QCOMPARE(row->Login, CurrentLoginName());
        QCOMPARE(QString::fromStdString(row->Level), QStringLiteral("Легкі"));
        QCOMPARE(row->Correct, 14);
        QCOMPARE(row->Wrong, 6);
        QCOMPARE(row->Grade, std::string("8"));
        QCOMPARE(row->Seconds, int64_t{seconds});
        const auto moment = JournalTimeToUtc(row->Time);
        QVERIFY(moment && *moment >= before && *moment <= after);
    }

    // The results shown at the time limit and a run abandoned by a restart leave no row; the next
    // run, finished, leaves its own.
    void timeLimitAndRestartWriteNothing()
    {
        QVERIFY(QDir(FFolder->Path()).mkdir(QStringLiteral("Results")));
        OpenWindows();
        Form1->N3->trigger();
        Form1->N11->trigger();
        Answer(true);
        Form1->FormKeyPress(13);
        Form1->Timer1->stop();  // the ticks are given by hand
        for (int tick = 1; tick <= 488; ++tick)
            Form1->Timer1Timer();
        QVERIFY(Form1->TestRun().Indicator == 489);
        Form1->N12->trigger();
        QCOMPARE(WholeTest(20), std::optional<QString>(QStringLiteral("12")));
        CloseProgram();

        // The journal file and the answers file beside it, each with the finished run's rows only.
        QCOMPARE(QDir(FFolder->Path(QStringLiteral("Results"))).entryList(QDir::Files).size(), 2);
        const QList<QByteArray> lines = FFolder->ReadFile(QString(JournalFile()).remove(0, FFolder->Path().size() + 1))
                                            .split('\n');
        QCOMPARE(lines.size(), 3);
        const auto row = ParseJournalLine(lines[1].toStdString());
        QVERIFY(row);
        QCOMPARE(row->Correct, 20);
        QCOMPARE(AnswerRows().size(), 20);
    }

    // Without the music a start fails at stopping it and no run begins; Enter and the accept
    // button then step through empty questions up to a finish, which is no test and leaves no row.
    void aStartThatFailsLeavesNoRow()
    {
        FFolder->RemoveFile(QStringLiteral("bgmepilog.mp3"));
        QVERIFY(QDir(FFolder->Path()).mkdir(QStringLiteral("Results")));
        OpenWindows();
        Form1->N3->trigger();
        FBoxes->Queue(QStringLiteral("OK"));
        Form1->N11->trigger();
        QCOMPARE(FBoxes->Seen().size(), 1);  // "No MCI device open"
        QVERIFY(Form1->N11->isEnabled());
        Form1->FormKeyPress(13);
        for (int i = 1; i < 20; ++i) {
            Form1->OptionClick(1);
            Form1->Button1Click();
            Form1->FormKeyPress(13);
        }
        QCOMPARE(Form1->TestRun().Shown, 20);
        QVERIFY(TypeAndCloseResults(U'x').has_value());
        CloseProgram();
        QVERIFY(QDir(FFolder->Path(QStringLiteral("Results"))).isEmpty());
    }

    void withoutResultsTheFolderStaysByteForByte()
    {
        const QMap<QString, QByteArray> before = Snapshot(FFolder->Path());
        OpenWindows();
        QCOMPARE(WholeTest(10), std::optional<QString>(QStringLiteral("6")));
        CloseProgram();
        QCOMPARE(Snapshot(FFolder->Path()), before);
    }

    // A journal that cannot be written: the test runs and ends as always, without a message.
    void unwritableJournalLeavesTheTestUnchanged_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::newRow("a folder in the file's place") << QStringLiteral("folder");
        QTest::newRow("Results is a file") << QStringLiteral("file");
    }

    // The journal file cannot be written (a folder in its place) or the journal is off (Results is
    // a file): the test runs and ends as always, without a message box. A row that cannot be
    // written waits in the user's own folder, and the sign at the status bar's end says so; the
    // answers file, which can be written, takes its rows.
    void unwritableJournalLeavesTheTestUnchanged()
    {
        QFETCH(QString, blocker);
        const bool waits = blocker == QStringLiteral("folder");
        if (waits)
            QVERIFY(QDir().mkpath(JournalFile()));
        else
            FFolder->WriteFile(QStringLiteral("Results"), "notes");
        QMap<QString, QByteArray> before = Snapshot(FFolder->Path());
        OpenWindows();
        QCOMPARE(WholeTest(19), std::optional<QString>(QStringLiteral("11")));
        QCOMPARE(Form1->StatusPanel1->text(), QStringLiteral("Статус  Тест завершено"));
        QCOMPARE(Form1->Label4->text(), QStringLiteral("19"));
        QCOMPARE(WaitUntil([] { return Form1->JournalNote->isVisible(); }, 10000), waits);
        if (waits) {
            const QString note = Form1->JournalNote->toolTip();
            QVERIFY2(note.startsWith(QStringLiteral("Результат тесту ще не записано в журнал: ")), qPrintable(note));
            QCOMPARE(Form1->JournalNote->accessibleName(), note);
            QVERIFY2(!Form1->JournalNote->icon().isNull(), "the note shows its warning sign");
            // The three panels say what they always say.
            QCOMPARE(Form1->StatusPanel2->text(), QStringLiteral("Питання Легкі"));
        }
        CloseProgram();
        QVERIFY(FBoxes->Seen().isEmpty());
        const QMap<QString, QByteArray> after = Snapshot(FFolder->Path());
        if (waits) {
            const QString answers = QStringLiteral("Results/") + AnswersFileName();
            QVERIFY(after.contains(answers));
            before.insert(answers, after.value(answers));
            QCOMPARE(AnswerRows().size(), 20);
            QCOMPARE(QDir(FFolder->StatePath(QStringLiteral("pending"))).entryList(QDir::Files).size(), 1);
        }
        QCOMPARE(after, before);
    }

    // Each question of a finished test gives a row of the answers file: its place, its file, the
    // fingerprint of the file's bytes, the option accepted and the verdict, with the journal row's
    // time, computer, login and student; the verdicts add up to the journal row's count.
    void answersRowsFollowTheTest()
    {
        QVERIFY(QDir(FFolder->Path()).mkdir(QStringLiteral("Results")));
        OpenWindows();
        Form1->N3->trigger();
        Form1->N11->trigger();
        QStringList files;
        QList<int> chosen;
        for (int i = 1; i <= 20; ++i) {
            const int number = TProgramFolderFixture::NumberInText(Form1->Memo1->document()->firstBlock().text());
            files << QStringLiteral("nuz%1.tx").arg(number);
            Answer(i % 3 != 0);
            chosen << Form1->TestRun().Selected;
            if (i < 20)
                Form1->FormKeyPress(13);
        }
        QVERIFY(TypeAndCloseResults(U'x').has_value());
        const int correct = Form1->TestRun().CorrectCount.value_or(-1);
        CloseProgram();

        const QList<QByteArray> journal =
            FFolder->ReadFile(QString(JournalFile()).remove(0, FFolder->Path().size() + 1)).split('\n');
        const auto row = ParseJournalLine(journal.value(1).toStdString());
        QVERIFY(row);
        const QList<TAnswerRecord> rows = AnswerRows();
        QCOMPARE(rows.size(), 20);
        int sum = 0;
        for (int i = 0; i < 20; ++i) {
            const TAnswerRecord& answer = rows[i];
            QCOMPARE(answer.Time, row->Time);
            QCOMPARE(answer.Computer, row->Computer);
            QCOMPARE(answer.Login, row->Login);
            QCOMPARE(answer.Student, std::string());
            QCOMPARE(answer.Position, i + 1);
            QCOMPARE(QString::fromStdString(answer.File), files[i]);
            const QByteArray bytes = FFolder->ReadFile(QStringLiteral("Nuz/") + files[i]);
            QCOMPARE(answer.Fingerprint, QuestionFingerprint(bytes.toStdString()));
            QCOMPARE(answer.Chosen, chosen[i]);
            sum += answer.Correct ? 1 : 0;
        }
        QCOMPARE(sum, correct);
        QCOMPARE(row->Correct, correct);
    }

    // A row that waits (its file held by another program) goes in with the next test's, before it,
    // once the file is free; the sign at the status bar's end goes with it.
    void aRowThatWaitsGoesInWithTheNextTest()
    {
        QVERIFY(QDir(FFolder->Path()).mkdir(QStringLiteral("Results")));
        TExclusiveHold hold(JournalFile().toStdString());
        QVERIFY(hold.Held());
        OpenWindows();
        QVERIFY(!Form1->JournalNote->isVisible());
        QCOMPARE(WholeTest(14), std::optional<QString>(QStringLiteral("8")));
        QVERIFY(WaitUntil([] { return Form1->JournalNote->isVisible(); }, 15000));
        const QString note = Form1->JournalNote->toolTip();
        QVERIFY2(note.contains(QStringLiteral("зайнятий")), qPrintable(note));
        // A click on the sign says it in a box.
        QTest::mouseClick(Form1->JournalNote, Qt::LeftButton);
        QCOMPARE(FBoxes->Seen().size(), 1);
        QCOMPARE(FBoxes->Seen()[0].Text, note);
        QCOMPARE(FBoxes->Seen()[0].Caption, QStringLiteral("Warning"));

        hold.Release();
        Form1->N12->trigger();
        QCOMPARE(WholeTest(20), std::optional<QString>(QStringLiteral("12")));
        QVERIFY(WaitUntil([] { return !Form1->JournalNote->isVisible(); }, 15000));
        CloseProgram();

        const QList<QByteArray> lines =
            FFolder->ReadFile(QString(JournalFile()).remove(0, FFolder->Path().size() + 1)).split('\n');
        QCOMPARE(lines.size(), 4);  // header, two rows, nothing after the last line end
        QCOMPARE(ParseJournalLine(lines[1].toStdString())->Correct, 14);
        QCOMPARE(ParseJournalLine(lines[2].toStdString())->Correct, 20);
        QCOMPARE(AnswerRows().size(), 40);
        QVERIFY(QDir(FFolder->StatePath(QStringLiteral("pending"))).entryList(QDir::Files).isEmpty());
    }

    // Without the setting, or with it at 0, a start asks nothing: the test runs at once.
    void withoutTheSettingNoNameIsAsked_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::newRow("no prog.ini") << QByteArray();
        QTest::newRow("AskName=0") << QByteArray("[Journal]\r\nAskName=0\r\n");
    }

    void withoutTheSettingNoNameIsAsked()
    {
        QFETCH(QByteArray, ini);
        if (!ini.isEmpty())
            FFolder->WriteFile(QStringLiteral("prog.ini"), ini);
        OpenWindows();
        bool asked = false;
        WhenActiveModal(
            [&asked](QWidget* modal) {
                auto* dialog = qobject_cast<TStudentNameDialog*>(modal);
                if (dialog) {
                    asked = true;
                    dialog->reject();
                }
                return dialog != nullptr;
            },
            2000);
        Form1->N3->trigger();
        Form1->N11->trigger();
        QVERIFY(!asked);
        QVERIFY(Form1->findChildren<TStudentNameDialog*>().isEmpty());
        QCOMPARE(Form1->StatusPanel1->text(), QStringLiteral("Статус  Тест розпочатий"));
        QVERIFY(Form1->Timer1->isActive());
        QVERIFY(FBoxes->Seen().isEmpty());
    }

    // With the setting on, a start asks for the name and the class before the test's clock runs.
    // Each refusal says why in a warning and keeps what was typed; the accepted name, trimmed, goes
    // into the journal row and every answers row.
    void theNameIsAskedBeforeTheClockRuns()
    {
        FFolder->WriteFile(QStringLiteral("prog.ini"), "[Journal]\r\nAskName=1\r\n");
        QVERIFY(QDir(FFolder->Path()).mkdir(QStringLiteral("Results")));
        OpenWindows();
        Form1->N3->trigger();
        struct TSeen {
            bool Asked = false;
            bool ClockRan = true;
            QString Status;
            QStringList Names;
            bool FocusInName = false;
            QString KeptName;
            bool FocusInClass = false;
        };
        auto seen = std::make_shared<TSeen>();
        TMessageBoxAnswerer* boxes = FBoxes.get();
        WhenActiveModal([seen, boxes](QWidget* modal) {
            auto* dialog = qobject_cast<TStudentNameDialog*>(modal);
            if (!dialog)
                return false;
            seen->Asked = true;
            seen->ClockRan = Form1->Timer1->isActive();
            seen->Status = Form1->StatusPanel1->text();
            seen->Names = {dialog->accessibleName(), dialog->Edit1->accessibleName(), dialog->Edit2->accessibleName(),
                           dialog->Button1->accessibleName(), dialog->Button2->accessibleName()};
            seen->FocusInName = QApplication::focusWidget() == dialog->Edit1;
            TypeText(dialog->Edit1, QStringLiteral("  Петренко Олена "));
            boxes->Queue(QStringLiteral("OK"));
            QTest::keyClick(dialog->Edit1, Qt::Key_Return);  // no class yet
            seen->KeptName = dialog->Edit1->text();
            // The field the dialog gives the focus back to once it is active again.
            seen->FocusInClass = dialog->focusWidget() == dialog->Edit2;
            TypeText(dialog->Edit2, QStringLiteral("7, Б"));
            boxes->Queue(QStringLiteral("OK"));
            QTest::keyClick(dialog->Edit2, Qt::Key_Return);  // a comma
            dialog->Edit2->selectAll();
            TypeText(dialog->Edit2, QStringLiteral("7-Б"));
            QTest::keyClick(dialog->Edit2, Qt::Key_Return);
            return true;
        });
        Form1->N11->trigger();
        QVERIFY(seen->Asked);
        QVERIFY(!seen->ClockRan);
        QCOMPARE(seen->Status, QStringLiteral("Статус  Тест не розпочатий"));
        QCOMPARE(seen->Names, (QStringList{QStringLiteral("Хто проходить тест"), QStringLiteral("Прізвище та ім'я"),
                                           QStringLiteral("Клас"), QStringLiteral("OK"), QStringLiteral("Скасувати")}));
        QVERIFY(seen->FocusInName);
        QCOMPARE(seen->KeptName, QStringLiteral("  Петренко Олена "));
        QVERIFY(seen->FocusInClass);
        QCOMPARE(FBoxes->Seen().size(), 2);
        QCOMPARE(FBoxes->Seen()[0].Text, QStringLiteral("Введіть клас, наприклад «7-Б»."));
        QCOMPARE(FBoxes->Seen()[1].Text, QStringLiteral("Клас не може містити коми. Напишіть його, наприклад, так: «7-Б»."));
        QCOMPARE(Form1->StatusPanel1->text(), QStringLiteral("Статус  Тест розпочатий"));
        QVERIFY(Form1->Timer1->isActive());

        for (int i = 1; i <= 20; ++i) {
            Answer(true);
            if (i < 20)
                Form1->FormKeyPress(13);
        }
        QVERIFY(TypeAndCloseResults(U'x').has_value());
        CloseProgram();
        const QList<QByteArray> lines =
            FFolder->ReadFile(QString(JournalFile()).remove(0, FFolder->Path().size() + 1)).split('\n');
        const auto row = ParseJournalLine(lines.value(1).toStdString());
        QVERIFY(row);
        QCOMPARE(QString::fromStdString(row->Student), QStringLiteral("Петренко Олена, 7-Б"));
        const QList<TAnswerRecord> answers = AnswerRows();
        QCOMPARE(answers.size(), 20);
        for (const TAnswerRecord& answer : answers)
            QCOMPARE(answer.Student, row->Student);
    }

    // «Скасувати», Esc and the close box start no test: everything stays as before the command.
    void cancellingTheNameStartsNoTest_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Скасувати") << QStringLiteral("button");
        QTest::newRow("Esc") << QStringLiteral("escape");
        QTest::newRow("close box") << QStringLiteral("close");
    }

    void cancellingTheNameStartsNoTest()
    {
        QFETCH(QString, how);
        FFolder->WriteFile(QStringLiteral("prog.ini"), "[Journal]\r\nAskName=1\r\n");
        OpenWindows();
        Form1->N3->trigger();
        WhenActiveModal([how](QWidget* modal) {
            auto* dialog = qobject_cast<TStudentNameDialog*>(modal);
            if (!dialog)
                return false;
            TypeText(dialog->Edit1, QStringLiteral("Петренко Олена"));
            if (how == QStringLiteral("button"))
                QTest::mouseClick(dialog->Button2, Qt::LeftButton);
            else if (how == QStringLiteral("escape"))
                QTest::keyClick(dialog->Edit1, Qt::Key_Escape);
            else
                dialog->close();
            return true;
        });
        Form1->N11->trigger();
        QVERIFY(Form1->N11->isEnabled());
        QVERIFY(!Form1->N12->isEnabled());
        QCOMPARE(Form1->StatusPanel1->text(), QStringLiteral("Статус  Тест не розпочатий"));
        QVERIFY(!Form1->Timer1->isActive());
        QCOMPARE(Form1->TestRun().Shown, 0);
        QVERIFY(FBoxes->Seen().isEmpty());
    }
};

QTEST_MAIN(TJournalTest)
#include "tst_journal.moc"
