// The results journal seen from the main window: a whole test leaves one row when the program
// folder holds a Results folder, and without it the folder stays exactly as it was. A journal
// that cannot be written changes nothing in the test.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <QTest>
#include <ctime>
#include <memory>

#include "core/JournalFile.h"
#include "core/JournalRecord.h"
#include "core/platform/Machine.h"
#include "support/ModalHelpers.h"
#include "support/ProgramFolderFixture.h"
#include "ui/Forms.h"
#include "ui/Startup.h"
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

        QCOMPARE(QDir(FFolder->Path(QStringLiteral("Results"))).entryList(QDir::Files).size(), 1);
        const QList<QByteArray> lines = FFolder->ReadFile(QString(JournalFile()).remove(0, FFolder->Path().size() + 1))
                                            .split('\n');
        QCOMPARE(lines.size(), 3);
        const auto row = ParseJournalLine(lines[1].toStdString());
        QVERIFY(row);
        QCOMPARE(row->Correct, 20);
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

    void unwritableJournalLeavesTheTestUnchanged()
    {
        QFETCH(QString, blocker);
        if (blocker == QStringLiteral("folder"))
            QVERIFY(QDir().mkpath(JournalFile()));
        else
            FFolder->WriteFile(QStringLiteral("Results"), "notes");
        const QMap<QString, QByteArray> before = Snapshot(FFolder->Path());
        OpenWindows();
        QCOMPARE(WholeTest(19), std::optional<QString>(QStringLiteral("11")));
        QCOMPARE(Form1->StatusPanel1->text(), QStringLiteral("Статус  Тест завершено"));
        QCOMPARE(Form1->Label4->text(), QStringLiteral("19"));
        CloseProgram();
        QVERIFY(FBoxes->Seen().isEmpty());
        QCOMPARE(Snapshot(FFolder->Path()), before);
    }
};

QTEST_MAIN(TJournalTest)
#include "tst_journal.moc"
