// The question editor window: its start state and keys, the save with its checks and failures,
// the refusal of characters outside Windows-1251, and opening a file as a starting point.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>

#include "FileFixture.h"
#include "core/FileIo.h"
#include "support/KeyTyping.h"
#include "support/ModalHelpers.h"
#include "support/ModalScript.h"
#include "support/ProgramFolderFixture.h"
#include "support/TestSystem.h"
#include "ui/EditorEntry.h"
#include "ui/Forms.h"
#include "ui/MessageBoxes.h"
#include "ui/Startup.h"
#include "ui/Unit2.h"

namespace {

const QString InvalidText = QStringLiteral("Ви не вірно написали текст файлу");

// Nine lines with the given flags at lines 4, 6 and 8, CR LF between them.
QString Question(const QString& first, const QString& f4, const QString& f6, const QString& f8)
{
    return QStringList{first, "", "", "Відповідь 1", f4, "Відповідь 2", f6, "Відповідь 3", f8}.join("\r\n");
}

void ShowAndActivate(QWidget* window, QWidget* focus)
{
    window->show();
    QApplication::setActiveWindow(window);  // the offscreen platform does not activate a re-shown window
    QVERIFY(QTest::qWaitForWindowActive(window));
    focus->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), focus);
}

// Types the file's full name into the dialog's name field and accepts, as a user would.
void ChooseFile(QFileDialog* dialog, const QString& fileName)
{
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(fileName);
    static_cast<QDialog*>(dialog)->accept();
}

}  // namespace

class TestEditor : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TProgramFolderFixture> FFolder;

private slots:
    void initTestCase()
    {
        RenewFolder(FFolder);
        FFolder->MakeLevelFolders();
        CreateForm2();
        QVERIFY(Form2 != nullptr);
    }

    // Each test gets an empty program folder; the editor takes it as at start-up.
    void init()
    {
        // The open dialog watches the last folder it showed, and under Wine that keeps the folder
        // from being removed: it is sent elsewhere first.
        Form2->OpenDialog1()->setDirectory(QDir::tempPath());
        RenewFolder(FFolder);
        FFolder->MakeLevelFolders();
        Form2->FormCreate();
    }

    void cleanup() { Form2->hide(); }

    void startState()
    {
        // First, before any test changes the text box: one empty line, caret on the second line.
        QCOMPARE(Form2->MemoText(), QStringLiteral("\r\n"));
        QCOMPARE(Form2->Memo1->textCursor().blockNumber(), 1);
        QCOMPARE(Form2->Memo1->textCursor().positionInBlock(), 0);

        QCOMPARE(Form2->windowTitle(), QStringLiteral("Редактор питань"));
        QVERIFY(Form2->RadioButton1->isChecked());
        QCOMPARE(Form2->CheckedLevel(), lvEasy);
        const QStringList captions{"Легкі", "Середні", "Достатні", "Складні"};
        const QList<QRadioButton*> radios{Form2->RadioButton1, Form2->RadioButton2, Form2->RadioButton3,
                                          Form2->RadioButton4};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(radios[i]->text(), captions[i]);
            QCOMPARE(radios[i]->accessibleName(), captions[i]);
            QCOMPARE(radios[i]->geometry(), QRect(8, 24 + 24 * i, 113, 17));
        }
        QCOMPARE(Form2->Memo1->geometry(), QRect(24, 24, 321, 137));
        QCOMPARE(Form2->GroupBox1->geometry(), QRect(368, 32, 137, 129));
        QCOMPARE(Form2->GroupBox1->title(), QStringLiteral("Складність питань"));
        const QList<std::pair<QPushButton*, QString>> buttons{{Form2->Button1, "Записати"},
                                                              {Form2->Button2, "Закрити"},
                                                              {Form2->Button3, "Відкрити"},
                                                              {Form2->BitBtn1, "Очистити"}};
        for (const auto& [button, text] : buttons) {
            QCOMPARE(button->text(), text);
            QCOMPARE(button->accessibleName(), text);
            QVERIFY(!button->isDefault() && !button->autoDefault());
        }
        QCOMPARE(Form2->BitBtn1->iconSize(), QSize(18, 18));
        const QIcon cross = Form2->BitBtn1->icon();
        QVERIFY(cross.pixmap(18, 18, QIcon::Normal).toImage() != cross.pixmap(18, 18, QIcon::Disabled).toImage());
        QCOMPARE(cross.pixmap(18, 18).toImage().pixelColor(9, 9).red(), 204);

        QCOMPARE(Form2->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(Form2->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(Form2->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(Form2->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(Form2->windowFlags() & Qt::WindowMaximizeButtonHint));

        // Saving the text box as it starts is refused: lines 4, 6 and 8 are empty.
        TModalScript script;
        script.Answer("Error", "OK");
        Form2->Button1Click();
        QVERIFY2(script.Finished(), qPrintable(script.Failure));
        QCOMPARE(script.Messages, QStringList{InvalidText});
        QVERIFY(!FFolder->Exists("Nuz/nuz0.tx"));
    }

    // A control without a hint of its own shows the hint of what contains it.
    void hintsFallBackToTheContainer()
    {
        ShowAndActivate(Form2, Form2->Memo1);
        const auto hintOver = [](QWidget* widget) {
            QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(widget, &event);
            const QString text = QToolTip::text();
            QToolTip::hideText();
            return text;
        };
        QCOMPARE(hintOver(Form2->RadioButton3), QStringLiteral("Вибір складності питань"));
        QCOMPARE(hintOver(Form2->Button2), QStringLiteral("Редактор питань"));
        QCOMPARE(hintOver(Form2->Button1), QStringLiteral("Записати запитання"));
        QCOMPARE(hintOver(Form2->Memo1->viewport()), QStringLiteral("Текст запитання"));
    }

    void tabOrderAndLevelKeys()
    {
        ShowAndActivate(Form2, Form2->Memo1);
        const QList<QWidget*> order{Form2->RadioButton1, Form2->Button1, Form2->Button2,
                                    Form2->Button3, Form2->BitBtn1, Form2->Memo1};
        for (QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // The arrow keys move the check; Tab then reaches the checked level only.
        Form2->RadioButton1->setFocus();
        QTest::keyClick(Form2->RadioButton1, Qt::Key_Down);
        QTest::keyClick(Form2->RadioButton2, Qt::Key_Down);
        QVERIFY(Form2->RadioButton3->isChecked());
        QVERIFY(!Form2->RadioButton1->isChecked());
        Form2->Memo1->setFocus();
        QTest::keyClick(Form2->Memo1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Form2->RadioButton3);
        QTest::keyClick(Form2->RadioButton3, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Form2->Button1);
    }

    void escapeClearsOutsideTheTextBoxOnly()
    {
        ShowAndActivate(Form2, Form2->Memo1);
        Form2->SetMemoText("a\r\nb");
        QTest::keyClick(Form2->Memo1, Qt::Key_Escape);
        QCOMPARE(Form2->MemoText(), QStringLiteral("a\r\nb"));
        QVERIFY(Form2->isVisible());

        for (QWidget* control : QList<QWidget*>{Form2->Button1, Form2->RadioButton1}) {
            Form2->SetMemoText("a\r\nb");
            control->setFocus();
            QTest::keyClick(control, Qt::Key_Escape);
            QCOMPARE(Form2->MemoText(), QString());
            QVERIFY(Form2->isVisible());
        }
    }

    // Enter in the text box is a line break, never a save; Enter on a button presses that button.
    void enterKey()
    {
        ShowAndActivate(Form2, Form2->Memo1);
        Form2->SetMemoText(Question("Q", "1", "0", "0"));
        Form2->Memo1->moveCursor(QTextCursor::End);
        QTest::keyClick(Form2->Memo1, Qt::Key_Return);
        QCOMPARE(Form2->MemoText(), Question("Q", "1", "0", "0") + "\r\n");
        QVERIFY(!FFolder->Exists("Nuz/nuz0.tx"));

        Form2->BitBtn1->setFocus();
        QTest::keyClick(Form2->BitBtn1, Qt::Key_Return);
        QCOMPARE(Form2->MemoText(), QString());
    }

    // Typed from the start state, the question begins on line 1, so its flags miss lines 4, 6 and
    // 8; with the first line break deleted it saves, CR LF between lines.
    void typedQuestionAndTheFirstLineBreak()
    {
        ShowAndActivate(Form2, Form2->Memo1);
        Form2->SetMemoText("\r\n");
        Form2->Memo1->moveCursor(QTextCursor::End);
        const QStringList lines{"Скільки?", "", "", "Два", "0", "Три", "1", "Сім", "0"};
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(Form2->Memo1, Qt::Key_Return);
            TypeText(Form2->Memo1, lines[i]);
        }
        {
            TModalScript script;
            script.Answer("Error", "OK");
            QTest::keyClick(Form2->Memo1, Qt::Key_Tab);  // Tab leaves the box; it types nothing
            QTest::keyClick(Form2->RadioButton1, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), Form2->Button1);
            QTest::keyClick(Form2->Button1, Qt::Key_Space);
            QTRY_VERIFY2(script.Finished(), qPrintable(script.Failure));
            QCOMPARE(script.Messages, QStringList{InvalidText});
        }
        QTest::keyClick(Form2->Memo1, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(Form2->Memo1, Qt::Key_Delete);
        Form2->Button1Click();
        QCOMPARE(FFolder->ReadFile("Nuz/nuz0.tx"), Cp1251(lines.join("\r\n")));
    }

    void saveNumbersPerLevel_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("program folder") << QString();
        QTest::newRow("Cyrillic letters and blanks") << CyrillicFolder;
    }

    // With no prog.ini, a question of level Середні goes to Ser/ser0.tx; the next of the same text
    // to ser1.tx; switching the level advances only that level's counter.
    void saveNumbersPerLevel()
    {
        QFETCH(QString, folder);
        if (!folder.isEmpty()) {
            RenewFolder(FFolder, folder);
            FFolder->MakeLevelFolders();
            Form2->FormCreate();
        }
        const QString text = Question("Столиця України?", "0", "1", "0");
        Form2->SetMemoText(text);
        Form2->RadioButton2->setChecked(true);
        Form2->Button1Click();
        QCOMPARE(FFolder->ReadFile("Ser/ser0.tx"), Cp1251(text));
        QCOMPARE(FFolder->ReadFile("prog.ini"), QByteArray("[NUMBERS]\r\nNumber1=0\r\nNumber2=1\r\nNumber3=0\r\nNumber4=0\r\n"));
        QCOMPARE(Form2->MemoText(), text);  // the text and the level stay
        QVERIFY(Form2->RadioButton2->isChecked());

        Form2->Button1Click();
        QCOMPARE(FFolder->ReadFile("Ser/ser1.tx"), Cp1251(text));
        Form2->RadioButton4->setChecked(true);
        Form2->Button1Click();
        QCOMPARE(FFolder->ReadFile("Vus/vus0.tx"), Cp1251(text));
        QCOMPARE(FFolder->ProgIniText("NUMBERS", "Number1"), std::optional<std::string>("0"));
        QCOMPARE(FFolder->ProgIniText("NUMBERS", "Number2"), std::optional<std::string>("2"));
        QCOMPARE(FFolder->ProgIniText("NUMBERS", "Number4"), std::optional<std::string>("1"));
    }

    void invalidTextsAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("two correct") << Question("Q", "1", "1", "0");
        QTest::newRow("three correct") << Question("Q", "1", "1", "1");
        QTest::newRow("none correct") << Question("Q", "0", "0", "0");
        QTest::newRow("flag with a blank") << Question("Q", "1 ", "0", "0");
        QTest::newRow("flag 2") << Question("Q", "0", "2", "0");
        QTest::newRow("eight lines") << Question("Q", "0", "1", "0").chopped(3);
    }

    void invalidTextsAreRefused()
    {
        QFETCH(QString, text);
        Form2->SetMemoText(text);
        TModalScript script;
        script.Answer("Error", "OK");
        Form2->Button1Click();
        QVERIFY2(script.Finished(), qPrintable(script.Failure));
        QCOMPARE(script.Messages, QStringList{InvalidText});
        QCOMPARE(Form2->MemoText(), text);
        QVERIFY(!FFolder->Exists("Nuz/nuz0.tx"));
        QVERIFY(!FFolder->Exists("prog.ini"));
    }

    // What the box shows is what the file gets: non-breaking spaces, tabs, blanks at line ends,
    // lines after line 8, no final line break.
    void textIsStoredWhole()
    {
        const QString text = Question("Рядок\u00A0з пробілом ", "0", "0", "1") + "\r\n\tрядок 9\r\nрядок 10\r\nрядок 11 ";
        Form2->SetMemoText(text);
        QCOMPARE(Form2->MemoText(), text);
        Form2->Button1Click();
        QCOMPARE(FFolder->ReadFile("Nuz/nuz0.tx"), Cp1251(text));
    }

    void charactersOutsideWindows1251AreRefused()
    {
        const QString text = Question("Ціна 5 € за 😀 та ✓", "1", "0", "0");
        Form2->SetMemoText(text);
        TModalScript script;
        script.Answer("Error", "OK");
        Form2->Button1Click();
        QVERIFY2(script.Finished(), qPrintable(script.Failure));
        QCOMPARE(script.Messages.size(), 1);
        QVERIFY2(script.Messages[0].contains(QStringLiteral("«😀» (U+1F600)")), qPrintable(script.Messages[0]));
        QVERIFY(script.Messages[0].contains(QStringLiteral("Windows-1251")));
        QCOMPARE(Form2->MemoText(), text);
        QCOMPARE(Form2->Memo1->textCursor().selectedText(), QStringLiteral("😀"));
        QVERIFY(!FFolder->Exists("Nuz/nuz0.tx"));
        QVERIFY(!FFolder->Exists("prog.ini"));
    }

    // A file of the counter's number exists: No writes nothing; Yes replaces it.
    void existingFileIsReplacedOnlyAfterYes()
    {
        FFolder->WriteFile("Nuz/nuz0.tx", "old question");
        const QString text = Question("Q", "0", "0", "1");
        Form2->SetMemoText(text);
        const QString question = QStringLiteral("Файл питання \"%1\" вже існує. Замінити його?")
                                     .arg(FFolder->Path("Nuz/nuz0.tx"));
        {
            TModalScript script;
            script.Answer("Confirm", "&No");
            Form2->Button1Click();
            QVERIFY2(script.Finished(), qPrintable(script.Failure));
            QCOMPARE(script.Messages, QStringList{question});
            QCOMPARE(FFolder->ReadFile("Nuz/nuz0.tx"), QByteArray("old question"));
            QVERIFY(!FFolder->Exists("prog.ini"));
        }
        {
            TModalScript script;
            script.Answer("Confirm", "&Yes");
            Form2->Button1Click();
            QVERIFY2(script.Finished(), qPrintable(script.Failure));
            QCOMPARE(FFolder->ReadFile("Nuz/nuz0.tx"), Cp1251(text));
            QCOMPARE(FFolder->ProgIniText("NUMBERS", "Number1"), std::optional<std::string>("1"));
        }
    }

    // A replaced file whose own rights could not be given to the new one (only a real Windows
    // refuses; a stand-in answers for the system here): the question is saved, and a warning after
    // it names the file.
    void replacedFileThatLostItsOwnRightsIsNamed()
    {
        FFolder->WriteFile("Nuz/nuz0.tx", "old question");
        const QString text = Question("Q", "0", "0", "1");
        Form2->SetMemoText(text);
        TModalScript script;
        script.Answer("Confirm", "&Yes");
        script.Answer("Warning", "OK");
        SetKeepRightsSeamForTesting([](const std::string&) { return SystemErrorOfKind(ekDenied); });
        Form2->Button1Click();
        SetKeepRightsSeamForTesting(nullptr);
        QVERIFY2(script.Finished(), qPrintable(script.Failure));
        QVERIFY2(script.Messages.value(1).startsWith(QStringLiteral("Питання записано у файл \"%1\", але права")
                                                         .arg(FFolder->Path("Nuz/nuz0.tx"))),
                 qPrintable(script.Messages.value(1)));
        QCOMPARE(FFolder->ReadFile("Nuz/nuz0.tx"), Cp1251(text));
        QCOMPARE(FFolder->ProgIniText("NUMBERS", "Number1"), std::optional<std::string>("1"));
    }

    void missingLevelFolderShowsTheCreateError()
    {
        QDir(FFolder->Path("Vus")).removeRecursively();
        const QString text = Question("Q", "0", "0", "1");
        Form2->SetMemoText(text);
        Form2->RadioButton4->setChecked(true);
        TModalScript script;
        script.Answer(ApplicationTitle(), "OK");
        Form2->Button1Click();
        QVERIFY2(script.Finished(), qPrintable(script.Failure));
        QCOMPARE(script.Messages, QStringList{QStringLiteral("Cannot create file \"%1\". %2.")
                                                  .arg(FFolder->Path("Vus/vus0.tx"),
                                                       QString::fromStdString(ExpectedReason(frMissingFolder)))});
        QCOMPARE(Form2->MemoText(), text);
        QVERIFY(!FFolder->Exists("prog.ini"));
    }

    // prog.ini cannot be written (a folder stands in its place, which holds for root too): the
    // question file is written, then the save ends with the settings error.
    void unwritableProgIniShowsTheWriteErrorAfterTheFile()
    {
        QDir(FFolder->Path()).mkdir("prog.ini");
        const QString text = Question("Q", "0", "1", "0");
        Form2->SetMemoText(text);
        TModalScript script;
        script.Answer(ApplicationTitle(), "OK");
        Form2->Button1Click();
        QVERIFY2(script.Finished(), qPrintable(script.Failure));
        QCOMPARE(script.Messages, QStringList{"Unable to write to " + FFolder->Path("prog.ini") + "."});
        QCOMPARE(FFolder->ReadFile("Nuz/nuz0.tx"), Cp1251(text));
        QCOMPARE(Form2->MemoText(), text);
    }

    // Somebody keeps the settings lock (a student can open prog.ini.lock): the save waits its few
    // seconds, then says in a box of its own that the settings are busy and that nothing was saved,
    // with the text kept; the next save, once the lock is free, goes through.
    void aSettingsLockKeptTooLongIsReportedNotWaitedFor()
    {
        TExclusiveHold hold(FFolder->Path("prog.ini.lock").toStdString());
        QVERIFY(hold.Held());
        const QString text = Question("Q", "1", "0", "0");
        Form2->SetMemoText(text);
        TMessageBoxAnswerer boxes;
        Form2->Button1Click();
        QCOMPARE(boxes.Seen().size(), 1);
        const TSeenMessageBox& box = boxes.Seen()[0];
        QCOMPARE(box.Caption, QStringLiteral("Error"));
        QCOMPARE(box.Icon, QMessageBox::Critical);
        QVERIFY2(box.Text.startsWith(QStringLiteral("Налаштування програми зараз зайняті: файл блокування «%1» "
                                                    "довше ніж 5 с утримує ")
                                         .arg(FFolder->Path("prog.ini.lock"))),
                 qPrintable(box.Text));
        QVERIFY2(box.Text.contains(QStringLiteral("\n\nПитання не записано. Спробуйте ще раз за хвилину.")),
                 qPrintable(box.Text));
        QVERIFY(!FFolder->Exists("Nuz/nuz0.tx"));
        QVERIFY(!FFolder->Exists("prog.ini"));
        QCOMPARE(Form2->MemoText(), text);

        hold.Release();
        Form2->Button1Click();
        QCOMPARE(boxes.Seen().size(), 1);
        QCOMPARE(FFolder->ReadFile("Nuz/nuz0.tx"), Cp1251(text));
    }

    void openDialogFilters()
    {
        QFileDialog* dialog = Form2->OpenDialog1();
        QCOMPARE(dialog->nameFilters(), (QStringList{"Текстові файли *.txt (*.txt)", "Файли запитань *.tx (*.tx)"}));
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        QVERIFY(types != nullptr);
        QCOMPARE(types->count(), 2);
        QCOMPARE(types->itemText(0), QStringLiteral("Текстові файли *.txt"));
        QCOMPARE(types->itemText(1), QStringLiteral("Файли запитань *.tx"));
        QCOMPARE(types->currentIndex(), 0);
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
    }

    // A file with LF or CR line ends opens with CR LF breaks and saves with them; the opened file
    // is not touched, the checked level stays, and the dialog offers the file again next time.
    void openedFileIsSavedWithCrLf()
    {
        const QByteArray loneBreaks = Cp1251("Питання\n\n\rВідповідь 1\n1\nВідповідь 2\r0\nВідповідь 3\n0\n");
        FFolder->WriteFile("Vus/vus7.tx", loneBreaks);
        Form2->RadioButton1->setChecked(true);
        {
            TModalScript script;
            script.Then(Is(Form2->OpenDialog1()), [this](QWidget*) {
                ChooseFile(Form2->OpenDialog1(), FFolder->Path("Vus/vus7.tx"));
            });
            Form2->Button3Click();
            QVERIFY2(script.Finished(), qPrintable(script.Failure));
        }
        const QString crLf = "Питання\r\n\r\n\r\nВідповідь 1\r\n1\r\nВідповідь 2\r\n0\r\nВідповідь 3\r\n0\r\n";
        QCOMPARE(Form2->MemoText(), crLf);
        QVERIFY(Form2->RadioButton1->isChecked());
        Form2->Button1Click();
        QCOMPARE(FFolder->ReadFile("Nuz/nuz0.tx"), Cp1251(crLf));
        QCOMPARE(FFolder->ReadFile("Vus/vus7.tx"), loneBreaks);

        // Cancelled: the last file is offered and nothing changes.
        TModalScript script;
        QString offered;
        script.Then(Is(Form2->OpenDialog1()), [&](QWidget*) {
            offered = Form2->OpenDialog1()->selectedFiles().value(0);
            Form2->OpenDialog1()->reject();
        });
        Form2->Button3Click();
        QVERIFY2(script.Finished(), qPrintable(script.Failure));
        QCOMPARE(QDir::toNativeSeparators(offered), FFolder->Path("Vus/vus7.tx"));
        QCOMPARE(Form2->MemoText(), crLf);
    }

    void openOfAMissingFileShowsTheOpenError()
    {
        Form2->SetMemoText("kept");
        TModalScript script;
        script.Then(Is(Form2->OpenDialog1()), [this](QWidget*) {
            ChooseFile(Form2->OpenDialog1(), FFolder->Path("Nuz/none.txt"));
        });
        script.Answer(ApplicationTitle(), "OK");
        Form2->Button3Click();
        QVERIFY2(script.Finished(), qPrintable(script.Failure));
        QCOMPARE(script.Messages, QStringList{QStringLiteral("Cannot open file \"%1\". %2.")
                                                  .arg(FFolder->Path("Nuz/none.txt"),
                                                       QString::fromStdString(ExpectedReason(frMissingFile)))});
        QCOMPARE(Form2->MemoText(), QStringLiteral("kept"));
    }

    // A file too big for a question, a device and a folder given as the name are refused before
    // reading, each with its reason; the text box keeps its text.
    void openRefusesHugeFilesAndFolders()
    {
        FFolder->WriteFile("Nuz/huge.txt", QByteArray(2 * 1024 * 1024, 'a'));
        const QString huge = FFolder->Path("Nuz/huge.txt");
        const QString device = DeviceFileName();  // read, it would empty the text box
        const QString folder = FFolder->Path("Nuz");
        Form2->SetMemoText("kept");
        QStringList messages;
        for (const QString& name : {huge, device, folder}) {
            TModalScript script;
            script.Then(Is(Form2->OpenDialog1()), [name, folder](QWidget*) {
                if (name != folder) {
                    ChooseFile(Form2->OpenDialog1(), name);
                    return;
                }
                // Typed into this dialog, a folder's name opens the folder; a dialog may still
                // hand one back, so it is given back here as the dialog's answer.
                Form2->OpenDialog1()->findChild<QLineEdit*>("fileNameEdit")->setText(name);
                Form2->OpenDialog1()->QDialog::accept();
            });
            script.Answer("Error", "OK");
            Form2->Button3Click();
            QVERIFY2(script.Finished(), qPrintable(name + ": " + script.Failure));
            messages += script.Messages;
        }
        QCOMPARE(messages, (QStringList{
                               QStringLiteral("Файл \"%1\" завеликий для запитання (понад 1 МБ).").arg(huge),
                               QStringLiteral("\"%1\" не є звичайним файлом.").arg(device),
                               QStringLiteral("\"%1\" не є звичайним файлом.").arg(folder)}));
        QCOMPARE(Form2->MemoText(), QStringLiteral("kept"));
    }

    // Closing hides the window; shown again, it has the same text, level and place.
    void closeAndReopenKeepsTextLevelAndPlace()
    {
        Form2->SetMemoText("text\r\nstays");
        Form2->RadioButton3->setChecked(true);
        QPoint firstPlace;
        {
            TModalScript script;
            script.Then(Is(Form2), [&](QWidget*) {
                firstPlace = Form2->pos();
                Form2->move(firstPlace + QPoint(15, 10));
                Form2->Button2->click();
            });
            Form2->ShowModal();
            QVERIFY2(script.Finished(), qPrintable(script.Failure));
        }
        QVERIFY(!Form2->isVisible());
        QPoint secondPlace;
        {
            TModalScript script;
            script.Then(Is(Form2), [&](QWidget*) {
                secondPlace = Form2->pos();
                Form2->close();
            });
            Form2->ShowModal();
            QVERIFY2(script.Finished(), qPrintable(script.Failure));
        }
        QCOMPARE(secondPlace, firstPlace + QPoint(15, 10));
        QCOMPARE(Form2->MemoText(), QStringLiteral("text\r\nstays"));
        QVERIFY(Form2->RadioButton3->isChecked());
    }
};

QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
