// «Банки питань» as a teacher uses it: the level's list with the check's word on each file, a
// question fixed in place with the keyboard (Windows-1251, CR LF, the editor's six checks, no
// character silently replaced), a file changed meanwhile by someone else, a new question on a free
// number, a question put on a chosen number, the counter, the check of all banks, and the program's
// own editor saving into the same level at the same moment as the desk.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include "DeskTestSupport.h"
#include "core/ProgIni.h"
#include "desk/BanksPage.h"
#include "desk/CheckDialog.h"
#include "desk/CounterDialog.h"
#include "desk/QuestionListModel.h"
#include "desk/QuestionPreview.h"
#include "desk/QuestionTextEdit.h"
#include "desk/ReplaceDialog.h"
#include "support/KeyTyping.h"
#include "support/ModalHelpers.h"
#include "support/ModalScript.h"

using desk::TBanksPage;

namespace {

// Display text of one cell of the page's list. Column 1 holds the question's first line, column 2
// the correct answer and column 3 the check's verdict.
QString Cell(const TBanksPage* page, int row, int column)
{
    return page->Model->index(row, column).data().toString();
}

// The model maps a file number to its row. Extra files such as nuz25.tx also get rows, so row and
// number need not match.
int RowOf(const TBanksPage* page, int number)
{
    return page->Model->RowOf(number);
}

// Selects a question with the mouse and puts the caret at the end of its first line.
void OpenQuestion(TBanksPage* page, int number)
{
    // The click must both select the row and load that question into the editor, or the steps
    // below would type into another question.
    ClickRow(page->QuestionList, RowOf(page, number));
    QCOMPARE(page->EditedNumber(), std::optional<int32_t>(number));
    page->TextEdit->setFocus();
    // Ctrl+Home then End leaves the caret at the end of the question's first line, so typed text
    // extends that line.
    QTest::keyClick(page->TextEdit, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(page->TextEdit, Qt::Key_End);
}

}  // namespace

// init gives each test function a fresh program folder holding the easy level's bank. Each
// function then opens its own desk over that folder and drives it only through clicks, keys and
// scripted answers to message boxes.
class TestDeskBanks : public QObject {
    Q_OBJECT

private:
    // Replaced by RenewFolder before every test function, so files written by one test never reach
    // the next.
    std::unique_ptr<TProgramFolderFixture> FFolder;

private slots:
    // QtTest calls this before each test function.
    void init()
    {
        RenewFolder(FFolder);
        FFolder->MakeLevelFolders();
        FFolder->WriteBank(lvEasy);
    }

    // nuz7.tx is removed, nuz3.tx is given two correct answers and nuz25.tx is added past the
    // drawn numbers, so one list shows a missing file, a broken file, an unused file and good
    // ones.
    void listShowsEveryNumberWithTheCheck()
    {
        FFolder->RemoveFile("Nuz/nuz7.tx");
        FFolder->WriteFile("Nuz/nuz3.tx", QuestionFile({"Зламане", "", "", "а", "1", "б", "1", "в", "0"}));
        FFolder->WriteFile("Nuz/nuz25.tx", QuestionFile({"Зайве питання", "", "", "а", "0", "б", "1", "в", "0"}));
        auto window = OpenDesk(*FFolder);
        TBanksPage* page = window->Banks;

        // Numbers 0–20 give 21 rows, the missing nuz7 still among them, and nuz25 adds one more:
        // 22.
        QCOMPARE(page->Model->rowCount(), 22);
        QCOMPARE(Cell(page, RowOf(page, 0), 1), QStringLiteral("Питання 0"));
        QCOMPARE(Cell(page, RowOf(page, 1), 2), QStringLiteral("Відповідь 1.2"));
        // A missing file keeps its row, with a placeholder in place of the question text.
        QCOMPARE(Cell(page, RowOf(page, 7), 1), QStringLiteral("— файлу nuz7.tx немає —"));
        QVERIFY2(Cell(page, RowOf(page, 7), 3).startsWith(QStringLiteral("Бракує файлу nuz7.tx")),
                 qPrintable(Cell(page, RowOf(page, 7), 3)));
        // nuz3.tx marks both а and б with 1, so its verdict names two answers.
        QVERIFY2(Cell(page, RowOf(page, 3), 3).contains(QStringLiteral("дві відповіді")),
                 qPrintable(Cell(page, RowOf(page, 3), 3)));
        // With no single correct answer, the answer column shows a dash.
        QCOMPARE(Cell(page, RowOf(page, 3), 2), QStringLiteral("—"));
        QVERIFY(Cell(page, RowOf(page, 25), 3).contains(QStringLiteral("Тест його не бере")));
        QCOMPARE(Cell(page, RowOf(page, 5), 3), QStringLiteral("Гаразд"));
        // The fix rides with the problem.
        QVERIFY(page->Model->index(RowOf(page, 3), 3).data(Qt::ToolTipRole).toString().contains(
            QStringLiteral("Як виправити")));
        // The fixture writes no prog.ini here, and the counter reads as 0.
        QCOMPARE(page->CounterLabel->text(), QStringLiteral("Лічильник: 0"));
        QVERIFY(page->CounterMeaningLabel->text().contains(QStringLiteral("nuz0.tx")));

        // Another level by the keyboard: Alt+В reaches the level box.
        page->LevelBox->setFocus();
        // Down on the combo box moves to the next level, Середні. Its folder is empty, so all 21
        // rows name missing files, ser0.tx first.
        QTest::keyClick(page->LevelBox, Qt::Key_Down);
        QCOMPARE(page->Level(), lvMedium);
        QCOMPARE(page->Model->rowCount(), 21);
        QCOMPARE(Cell(page, 0, 1), QStringLiteral("— файлу ser0.tx немає —"));
    }

    // Saves one question in place with Ctrl+S. The file must come out in Windows-1251 with CR LF,
    // and the letters ґ and ї must survive the save.
    void questionFixedInPlaceWithTheKeyboard()
    {
        auto window = OpenDesk(*FFolder);
        TBanksPage* page = window->Banks;
        OpenQuestion(page, 4);
        QCOMPARE(page->Preview->QuestionBox->toPlainText().section(QLatin1Char('\n'), 0, 0), QStringLiteral("Питання 4"));
        // Save stays disabled until the text differs from the file.
        QVERIFY(!page->SaveButton->isEnabled());
        TypeText(page->TextEdit, QStringLiteral(": ґанок і їжак"));
        QVERIFY(page->SaveButton->isEnabled());
        // What the student will see follows the typing.
        QCOMPARE(page->Preview->QuestionBox->toPlainText().section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("Питання 4: ґанок і їжак"));
        // Ctrl+S reaches the same save as the Save button.
        QTest::keyClick(page->TextEdit, Qt::Key_S, Qt::ControlModifier);

        QCOMPARE(FFolder->ReadFile("Nuz/nuz4.tx"),
                 QuestionFile({"Питання 4: ґанок і їжак", "рядок 2", "рядок 3", "Відповідь 4.1", "0",
                               "Відповідь 4.2", "1", "Відповідь 4.3", "0"}));
        // After a good save the text matches the file again, so Save turns off.
        QVERIFY(!page->SaveButton->isEnabled());
        QCOMPARE(Cell(page, RowOf(page, 4), 1), QStringLiteral("Питання 4: ґанок і їжак"));
        // In place: the counter is the editor's, and nothing moved it.
        QVERIFY(!FFolder->ProgIniText("NUMBERS", "Number1").has_value());
        // Saving leaves the same question open.
        QCOMPARE(page->EditedNumber(), std::optional<int32_t>(4));
    }

    // Shows that a save is refused, with the reason given, when the text cannot be written in
    // Windows-1251 or fails one of the editor's checks, and that the file is never touched.
    void theEditorsChecksAndTheCodePageRefuseWithTheReason()
    {
        auto window = OpenDesk(*FFolder);
        TBanksPage* page = window->Banks;
        const QByteArray before = FFolder->ReadFile("Nuz/nuz2.tx");
        OpenQuestion(page, 2);
        // «≠» has no place in Windows-1251, so this text cannot be saved without changing a
        // character.
        TypeText(page->TextEdit, QStringLiteral(" ≠ 5"));
        // The script answers the first message box titled «Помилка» with OK and keeps its text in
        // Messages.
        TModalScript script;
        script.Answer("Помилка", "OK");
        page->SaveButton->click();
        QVERIFY2(script.Finished(), qPrintable(script.Failure));
        // The refusal names the character and its Unicode code point.
        QVERIFY2(script.Messages.value(0).contains(QStringLiteral("«≠» (U+2260)")), qPrintable(script.Messages.value(0)));
        QCOMPARE(FFolder->ReadFile("Nuz/nuz2.tx"), before);
        // The editor selects the offending character so the teacher can see and replace it.
        QCOMPARE(page->TextEdit->textCursor().selectedText(), QStringLiteral("≠"));
        QVERIFY(page->PreviewNotes->text().contains(QStringLiteral("«≠»")));

        // Two answers marked correct: the editor's own message, with which line is wrong.
        ShowAndActivate(window.get());
        // Both а and б carry 1, which the editor's own check rejects.
        page->TextEdit->SetQuestionText(QStringLiteral("П\r\n\r\n\r\nа\r\n1\r\nб\r\n1\r\nв\r\n0"));
        TModalScript twice;
        twice.Answer("Помилка", "OK");
        QTest::keyClick(page->TextEdit, Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(twice.Finished(), qPrintable(twice.Failure));
        QVERIFY(twice.Messages.value(0).startsWith(QStringLiteral("Ви не вірно написали текст файлу: «1» стоїть під двома")));
        // Neither refusal wrote anything.
        QCOMPARE(FFolder->ReadFile("Nuz/nuz2.tx"), before);
    }

    // The desk remembers the file as it was when opened. A file changed since then is never
    // overwritten until the teacher has seen it or chosen to write over it.
    void aFileChangedMeanwhileIsNeverWrittenOverUnseen()
    {
        auto window = OpenDesk(*FFolder);
        TBanksPage* page = window->Banks;
        OpenQuestion(page, 5);
        TypeText(page->TextEdit, QStringLiteral(" (моє)"));
        const QByteArray theirs = QuestionFile({"Їхнє питання", "", "", "а", "1", "б", "0", "в", "0"});
        FFolder->WriteFile("Nuz/nuz5.tx", theirs);  // saved meanwhile on another computer

        // Choosing to show the file's current text writes nothing and loads their text into the
        // editor, so the teacher's own edit is dropped.
        TModalScript show;
        show.Answer("Підтвердження", "&Показати, що там тепер");
        page->SaveButton->click();
        QVERIFY2(show.Finished(), qPrintable(show.Failure));
        QVERIFY(show.Messages.value(0).contains(QStringLiteral("«Їхнє питання»")));
        QCOMPARE(FFolder->ReadFile("Nuz/nuz5.tx"), theirs);
        // The editor now holds their text, and the file is untouched.
        QCOMPARE(page->TextEdit->QuestionText().section(QStringLiteral("\r\n"), 0, 0), QStringLiteral("Їхнє питання"));

        // Edited again and saved over theirs, knowingly.
        page->TextEdit->setFocus();
        // The caret is still on the first line after the reload, so End puts the «!» after «Їхнє
        // питання».
        QTest::keyClick(page->TextEdit, Qt::Key_End);
        TypeText(page->TextEdit, QStringLiteral("!"));
        // A third change after the reload makes the file differ again from what the editor loaded,
        // so the confirmation comes back.
        FFolder->WriteFile("Nuz/nuz5.tx", QuestionFile({"Третє", "", "", "а", "1", "б", "0", "в", "0"}));
        TModalScript mine;
        mine.Answer("Підтвердження", "&Записати мій текст");
        page->SaveButton->click();
        QVERIFY2(mine.Finished(), qPrintable(mine.Failure));
        // Writing mine replaces «Третє» with the edited text, their question plus «!».
        QCOMPARE(FFolder->ReadFile("Nuz/nuz5.tx"), QuestionFile({"Їхнє питання!", "", "", "а", "1", "б", "0", "в", "0"}));
    }

    // nuz9.tx is removed to leave a gap below the counter, and the counter is set to 21.
    void newQuestionsFillAGapFirstThenGoPastTheCounter()
    {
        FFolder->RemoveFile("Nuz/nuz9.tx");
        FFolder->WriteFile("prog.ini", "[NUMBERS]\r\nNumber1=21\r\n");
        auto window = OpenDesk(*FFolder);
        TBanksPage* page = window->Banks;
        QTest::mouseClick(page->NewButton, Qt::LeftButton);
        // With a gap among 0–20, New takes the gap, 9, before the counter's number.
        QVERIFY(page->EditorTitle->text().contains(QStringLiteral("номер 9")));
        // New puts the focus in the text box, so typing can start at once.
        QCOMPARE(QApplication::focusWidget(), page->TextEdit);
        // Ctrl+A selects whatever New put in the box, so the typed lines replace it.
        QTest::keyClick(page->TextEdit, Qt::Key_A, Qt::ControlModifier);
        TypeLines(page->TextEdit, {"Нове питання", "", "", "так", "0", "ні", "1", "не знаю", "0"});
        QTest::keyClick(page->TextEdit, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(FFolder->ReadFile("Nuz/nuz9.tx"),
                 QuestionFile({"Нове питання", "", "", "так", "0", "ні", "1", "не знаю", "0"}));
        QCOMPARE(page->EditedNumber(), std::optional<int32_t>(9));
        // Filling a gap leaves the counter where it was.
        QCOMPARE(FFolder->ProgIniText("NUMBERS", "Number1"), std::optional<std::string>("21"));

        // The drawn numbers are full now: the next goes to the counter's, with the warning.
        QTest::mouseClick(page->NewButton, Qt::LeftButton);
        // The next new question takes the counter's number, 21.
        QVERIFY(page->EditorTitle->text().contains(QStringLiteral("номер 21")));
        QVERIFY(page->EditorTitle->text().contains(QStringLiteral("Замінити")));
        QTest::keyClick(page->TextEdit, Qt::Key_A, Qt::ControlModifier);
        TypeLines(page->TextEdit, {"Ще одне", "", "", "так", "1", "ні", "0", "не знаю", "0"});
        TModalScript warning;
        // Saving past the drawn numbers shows a warning titled «Увага», answered with OK.
        warning.Answer("Увага", "OK");
        page->SaveButton->click();
        QVERIFY2(warning.Finished(), qPrintable(warning.Failure));
        QVERIFY(FFolder->Exists("Nuz/nuz21.tx"));
        // Using number 21 moves the counter on to 22, and the page shows the new value.
        QCOMPARE(FFolder->ProgIniText("NUMBERS", "Number1"), std::optional<std::string>("22"));
        QCOMPARE(page->CounterLabel->text(), QStringLiteral("Лічильник: 22"));
    }

    // Puts nuz30.tx, a question past the drawn numbers, onto number 6 through the replace dialog,
    // then a second replace is declined and changes nothing.
    void aQuestionPutOnAChosenNumberAfterAConfirmation()
    {
        FFolder->WriteFile("Nuz/nuz30.tx", QuestionFile({"Своє питання", "", "", "а", "0", "б", "0", "в", "1"}));
        auto window = OpenDesk(*FFolder);
        TBanksPage* page = window->Banks;
        ClickRow(page->QuestionList, RowOf(page, 30));
        TModalScript confirm;
        // The first step acts on the replace dialog when it comes up. It types 6, checks that the
        // dialog shows question 6's three lines, and accepts with Return.
        confirm.Then([](QWidget* w) { return qobject_cast<desk::TReplaceDialog*>(w) != nullptr; },
                     [](QWidget* w) {
                         auto* dialog = static_cast<desk::TReplaceDialog*>(w);
                         QTest::keyClick(dialog->NumberBox, Qt::Key_A, Qt::ControlModifier);
                         QTest::keyClicks(dialog->NumberBox, "6");
                         QVERIFY(dialog->Current->text().contains(QStringLiteral("«Питання 6 рядок 2 рядок 3»")));
                         QTest::keyClick(dialog->NumberBox, Qt::Key_Return);
                     });
        // The confirmation comes next, with the old question's first line quoted in it.
        confirm.Answer("Підтвердження", "&Замінити");
        QTest::mouseClick(page->ReplaceButton, Qt::LeftButton);
        QVERIFY2(confirm.Finished(), qPrintable(confirm.Failure));
        QVERIFY2(confirm.Messages.value(0).startsWith(QStringLiteral("Питання 6 («Питання 6») буде замінено")),
                 qPrintable(confirm.Messages.value(0)));
        // nuz6.tx now holds exactly the bytes of nuz30.tx.
        QCOMPARE(FFolder->ReadFile("Nuz/nuz6.tx"), FFolder->ReadFile("Nuz/nuz30.tx"));
        // The editor follows the question to its new number.
        QCOMPARE(page->EditedNumber(), std::optional<int32_t>(6));

        // Declined: nothing changes.
        ClickRow(page->QuestionList, RowOf(page, 1));
        const QByteArray seven = FFolder->ReadFile("Nuz/nuz7.tx");
        TModalScript decline;
        decline.Then([](QWidget* w) { return qobject_cast<desk::TReplaceDialog*>(w) != nullptr; },
                     [](QWidget* w) {
                         auto* dialog = static_cast<desk::TReplaceDialog*>(w);
                         // The number is set directly, not typed, here.
                         dialog->NumberBox->setValue(7);
                         dialog->OkButton->click();
                     });
        decline.Answer("Підтвердження", "&Ні");
        QTest::mouseClick(page->ReplaceButton, Qt::LeftButton);
        QVERIFY2(decline.Finished(), qPrintable(decline.Failure));
        // Answering «&Ні» to the confirmation leaves nuz7.tx as it was.
        QCOMPARE(FFolder->ReadFile("Nuz/nuz7.tx"), seven);
    }

    void counterSetWithItsMeaningInPlainWords()
    {
        // nuz25.tx is the highest file, so a counter placed past the files would be 26.
        FFolder->WriteFile("Nuz/nuz25.tx", QuestionFile({"Зайве", "", "", "а", "0", "б", "1", "в", "0"}));
        auto window = OpenDesk(*FFolder);
        TBanksPage* page = window->Banks;
        // The handler returns false for any other window, or when the value or its meaning is not
        // the one expected. It returns true only after accepting the counter dialog.
        WhenActiveModal([](QWidget* w) {
            auto* dialog = qobject_cast<desk::TCounterDialog*>(w);
            if (!dialog)
                return false;
            // One past the highest file, 25, gives 26.
            QTest::mouseClick(dialog->PastFilesButton, Qt::LeftButton);
            if (dialog->Value() != 26 || !dialog->Meaning->text().contains(QStringLiteral("nuz26.tx")) ||
                !dialog->Meaning->text().contains(QStringLiteral("лише питання з номерами 0–20")))
                return false;
            // Return in the value box accepts the dialog.
            QTest::keyClick(dialog->ValueBox, Qt::Key_Return);
            return true;
        });
        QTest::mouseClick(page->CounterButton, Qt::LeftButton);
        // The accepted value is written to prog.ini, and the page's label shows it.
        QCOMPARE(FFolder->ProgIniText("NUMBERS", "Number1"), std::optional<std::string>("26"));
        QCOMPARE(FFolder->ProgIniText("NUMBERS", "Number4"), std::optional<std::string>("0"));
        QCOMPARE(page->CounterLabel->text(), QStringLiteral("Лічильник: 26"));
    }

    // The preview's box size, option geometry and 11-pixel font are fixed, because the fit checks
    // below measure text against exactly these boxes.
    void thePreviewMarksWhatDoesNotFitItsPlace()
    {
        desk::TQuestionPreview preview;
        preview.show();
        QCOMPARE(preview.QuestionBox->geometry().size(), QSize(321, 65));
        QCOMPARE(preview.Options[0]->geometry(), QRect(8, 24, 297, 17));
        QCOMPARE(preview.QuestionBox->font().pixelSize(), 11);

        // A short question with three short answers fits everywhere, so no problems are reported.
        preview.ShowQuestion({QStringLiteral("Коротке"), QString(), QString()},
                             {QStringLiteral("так"), QStringLiteral("ні"), QStringLiteral("не знаю")}, 1);
        QVERIFY(preview.Problems().isEmpty());

        const QString longLine = QStringLiteral("Дуже довгий рядок питання, який ніяк не вміститься в поле питання головного вікна");
        const QString longAnswer = QStringLiteral("Відповідь, що геть не вміщується в рядок варіанта відповіді");
        // Each of the three question lines is too wide, and together they overflow the box. The
        // second answer is too long for its row.
        preview.ShowQuestion({longLine, longLine, longLine}, {QStringLiteral("так"), longAnswer, QString()}, 0);
        QList<desk::TFitProblem::TKind> kinds;
        for (const desk::TFitProblem& problem : preview.Problems())
            kinds << problem.Kind;
        // One wrap problem for each question line: exactly three.
        QVERIFY(kinds.count(desk::TFitProblem::LineWraps) == 3);
        QVERIFY(kinds.contains(desk::TFitProblem::BoxOverflows));
        QVERIFY(kinds.contains(desk::TFitProblem::AnswerCut));
        const QStringList texts = preview.ProblemTexts();
        QVERIFY(texts.join(" ").contains(QStringLiteral("Відповідь 2 не вміщується")));
        // The mark stands right of the line that wraps, in red.
        const QImage picture = preview.grab().toImage();
        QCOMPARE(picture.pixelColor(preview.width() - 10, 8), QColor(204, 0, 0));
    }

    // nuz3.tx is given no answer marked 1. The check dialog must list it under its level with a
    // fix naming «1», and choosing it must open that question.
    void theCheckShowsEachProblemOnItsFileWithItsFix()
    {
        FFolder->WriteFile("Nuz/nuz3.tx", QuestionFile({"Зламане", "", "", "а", "0", "б", "0", "в", "0"}));
        auto window = OpenDesk(*FFolder);
        TBanksPage* page = window->Banks;
        bool sawFix = false;
        WhenActiveModal([&sawFix](QWidget* w) {
            auto* dialog = qobject_cast<desk::TCheckDialog*>(w);
            if (!dialog)
                return false;
            // Level Легкі, its finding about nuz3.tx, chosen with the keyboard.
            const QModelIndex level = dialog->Model->index(0, 0);
            // The first top-level row is the Легкі level, and its children are its files. Column 2
            // of a file's row holds the fix.
            for (int i = 0; i < dialog->Model->rowCount(level); ++i) {
                const QModelIndex file = dialog->Model->index(i, 0, level);
                if (file.data().toString() != QStringLiteral("nuz3.tx"))
                    continue;
                sawFix = dialog->Model->index(i, 2, level).data().toString().contains(QStringLiteral("«1»"));
                dialog->Problems->setCurrentIndex(file);
                // Return on the file's row closes the dialog and opens that file's question in the
                // editor.
                QTest::keyClick(dialog->Problems, Qt::Key_Return);
                return true;
            }
            return false;
        });
        QTest::mouseClick(page->CheckButton, Qt::LeftButton);
        QVERIFY(sawFix);
        QCOMPARE(page->EditedNumber(), std::optional<int32_t>(3));
    }

    // Moving to another question with unsaved edits asks first. Cancel stays put with the edits
    // kept, and Save writes them and then moves.
    void unsavedChangesAreAskedAbout()
    {
        auto window = OpenDesk(*FFolder);
        TBanksPage* page = window->Banks;
        OpenQuestion(page, 1);
        TypeText(page->TextEdit, QStringLiteral(" змінено"));
        TModalScript stay;
        stay.Answer("Підтвердження", "Скасувати");
        ClickRow(page->QuestionList, RowOf(page, 2));
        QVERIFY2(stay.Finished(), qPrintable(stay.Failure));
        // Cancel keeps question 1 open, with the typed words still there.
        QCOMPARE(page->EditedNumber(), std::optional<int32_t>(1));
        QVERIFY(page->TextEdit->QuestionText().startsWith(QStringLiteral("Питання 1 змінено")));

        TModalScript save;
        save.Answer("Підтвердження", "&Записати");
        ClickRow(page->QuestionList, RowOf(page, 2));
        QVERIFY2(save.Finished(), qPrintable(save.Failure));
        QCOMPARE(page->EditedNumber(), std::optional<int32_t>(2));
        // Saving on the way out writes question 1 before number 2 opens.
        QVERIFY(FFolder->ReadFile("Nuz/nuz1.tx").startsWith(Cp1251(QStringLiteral("Питання 1 змінено\r\n"))));
    }

    // The program's editor (a process of its own, the student program's own window) saves new
    // questions of the level while the desk saves questions in place, both with the mouse and the
    // keyboard: every save of both lands, and the counter stands past the editor's questions.
    void aRunningEditorAndTheDeskSaveIntoOneLevelAtOnce()
    {
        // The editor process saves this many new questions.
        constexpr int EditorSaves = 15;
        // The counter is set to 21, so the editor's new questions should take nuz21.tx to nuz35.tx
        // in order.
        FFolder->WriteFile("prog.ini", "[NUMBERS]\r\nNumber1=21\r\n");
        auto window = OpenDesk(*FFolder);
        TBanksPage* page = window->Banks;

        QProcess editor;
        // The editor's error output goes to this process's own, so its failures show in the log.
        editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        editor.start(QStringLiteral(ROTANIK_RACE_EDITOR),
                     {QString::fromStdString(FFolder->ExeDir()), QString::number(EditorSaves)});
        QVERIFY(editor.waitForStarted(20000));
        // The editor prints «ready» once its window is up. Its saves must not start before the
        // desk is open.
        QVERIFY(QTest::qWaitFor([&] { return editor.canReadLine(); }, 60000));
        QCOMPARE(editor.readLine().trimmed(), QByteArray("ready"));
        // The editor waits for one line on its standard input, so writing it starts the editor's
        // saves alongside the desk's own.
        editor.write("go\n");

        QStringList deskTexts;
        for (int round = 0; round < 6; ++round) {
            // Numbers 0, 1 and 2 come round twice, so each gets two edits, for example rounds 0
            // and 3 for nuz0.tx.
            const int number = round % 3;
            OpenQuestion(page, number);
            const QString added = QStringLiteral(" · правка %1").arg(round);
            TypeText(page->TextEdit, added);
            QTest::keyClick(page->TextEdit, Qt::Key_S, Qt::ControlModifier);
            // Every save must go through at once. A refusal or a conflict box would leave unsaved
            // changes.
            QVERIFY(!page->HasUnsavedChanges());
        }
        QVERIFY(QTest::qWaitFor([&] { return editor.canReadLine() || editor.state() == QProcess::NotRunning; }, 120000));
        // «done 0»: no message box came up in the editor, so none of its saves was refused.
        QCOMPARE(editor.readLine().trimmed(), QByteArray("done 0"));
        QVERIFY(editor.state() == QProcess::NotRunning || editor.waitForFinished(20000));
        QCOMPARE(editor.exitCode(), 0);

        // Each editor save sits on its own number, counting up from 21 without gaps.
        for (int i = 0; i < EditorSaves; ++i)
            QCOMPARE(FFolder->ReadFile(QStringLiteral("Nuz/nuz%1.tx").arg(21 + i)),
                     QuestionFile({QStringLiteral("Питання з редактора %1").arg(i), "", "", "так", "1", "ні", "0",
                                   "можливо", "0"}));
        // Nothing past nuz35.tx was written, and the counter stands at 36, just past the editor's
        // questions.
        QVERIFY(!FFolder->Exists(QStringLiteral("Nuz/nuz%1.tx").arg(21 + EditorSaves)));
        QCOMPARE(FFolder->ProgIniText("NUMBERS", "Number1"), std::optional<std::string>(std::to_string(21 + EditorSaves)));
        // Both edits of each question are kept in order, so neither save of the desk was lost.
        QVERIFY(FFolder->ReadFile("Nuz/nuz0.tx").startsWith(Cp1251(QStringLiteral("Питання 0 · правка 0 · правка 3\r\n"))));
        QVERIFY(FFolder->ReadFile("Nuz/nuz1.tx").startsWith(Cp1251(QStringLiteral("Питання 1 · правка 1 · правка 4\r\n"))));
        QVERIFY(FFolder->ReadFile("Nuz/nuz2.tx").startsWith(Cp1251(QStringLiteral("Питання 2 · правка 2 · правка 5\r\n"))));
    }
};

// QTEST_MAIN builds the application and runs every private slot above as a test, with init before
// each.
QTEST_MAIN(TestDeskBanks)
#include "tst_deskbanks.moc"
