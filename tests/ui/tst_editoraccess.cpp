// The password lock in front of the editor: the entry step's three states, the new-password
// dialog with its writes after the editor closes, and the password check.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/Password.h"
#include "support/KeyTyping.h"
#include "support/ModalHelpers.h"
#include "support/ModalScript.h"
#include "support/ProgramFolderFixture.h"
#include "ui/EditorEntry.h"
#include "ui/Forms.h"
#include "ui/MessageBoxes.h"
#include "ui/Startup.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit7.h"

namespace {

// Types into a field as a user would, key by key.
void Type(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->clear();
    TypeText(field, text);
}

}  // namespace

class TestEditorAccess : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TProgramFolderFixture> FFolder;

    void WriteIni(const QByteArray& bytes) { FFolder->WriteFile("prog.ini", bytes); }

private slots:
    void initTestCase()
    {
        RenewFolder(FFolder);
        FFolder->MakeLevelFolders();
        CreateForm2();
        CreateForm3();
        CreateForm7();
    }

    void init()
    {
        RenewFolder(FFolder);
        FFolder->MakeLevelFolders();
        Form2->FormCreate();
        Form7->Edit1->clear();
        Form7->Edit2->clear();
    }

    void dialogsLayout()
    {
        QCOMPARE(Form3->windowTitle(), QStringLiteral("Пароль"));
        QCOMPARE(Form3->pos(), QPoint(470, 301));
        QCOMPARE(Form3->Label1->text(), QStringLiteral("Введіть пароль"));
        QCOMPARE(Form3->Edit1->geometry(), QRect(32, 32, 185, 21));
        QCOMPARE(Form3->Button1->text(), QStringLiteral("Прийняти"));
        QCOMPARE(Form3->Button2->text(), QStringLiteral("Відмінити"));
        QCOMPARE(Form7->windowTitle(), QStringLiteral("Введення паролю"));
        QCOMPARE(Form7->pos(), QPoint(370, 290));
        QCOMPARE(Form7->size(), QSize(312, 136));
        QCOMPARE(Form7->minimumSize(), Form7->maximumSize());
        QCOMPARE(Form7->Label2->text(), QStringLiteral("Повторіть введений пароль"));
        QCOMPARE(Form7->Edit2->geometry(), QRect(40, 64, 225, 21));

        // Masked with "*", named after their labels.
        const QList<std::pair<QLineEdit*, QString>> fields{{Form3->Edit1, "Введіть пароль"},
                                                           {Form7->Edit1, "Введіть новий пароль"},
                                                           {Form7->Edit2, "Повторіть введений пароль"}};
        for (const auto& [field, name] : fields) {
            QCOMPARE(field->echoMode(), QLineEdit::Password);
            QCOMPARE(field->accessibleName(), name);
            field->setText("abc");
            QCOMPARE(field->displayText(), QStringLiteral("***"));
            field->clear();
        }
        for (QPushButton* button : {Form3->Button1, Form3->Button2, Form7->Button1, Form7->Button2})
            QVERIFY(!button->isDefault() && !button->autoDefault());
    }

    void entryStates_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("opens");
        QTest::newRow("no prog.ini") << QByteArray() << "Form7";
        QTest::newRow("No") << QByteArray("[ENTER]\r\nEnt=No\r\n") << "Form7";
        QTest::newRow("No, a Kod present") << QByteArray("[ENTER]\r\nEnt=No\r\n[PASSWORD]\r\nKod=654321\r\n") << "Form7";
        QTest::newRow("Yes") << QByteArray("[ENTER]\r\nEnt=Yes\r\n") << "Form3";
        QTest::newRow("yes in small letters") << QByteArray("[ENTER]\r\nEnt=yes\r\n") << "";
        QTest::newRow("empty") << QByteArray("[ENTER]\r\nEnt=\r\n") << "";
        QTest::newRow("trailing blank") << QByteArray("[ENTER]\r\nEnt=Yes \r\n") << "";
    }

    // Absent or "No" opens the new-password dialog, "Yes" the check, anything else nothing.
    void entryStates()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, opens);
        if (!ini.isEmpty())
            WriteIni(ini);
        TModalScript script;
        QString opened;
        if (!opens.isEmpty())
            script.Then([](QWidget* w) { return w == Form3 || w == Form7; },
                        [&](QWidget* w) {
                            opened = w->objectName();
                            w->close();
                        });
        RunEditorEntry(FFolder->ExeDir());
        QVERIFY2(script.Finished(), qPrintable(script.Failure));
        QCOMPARE(opened, opens);
        QCOMPARE(FFolder->ReadFile("prog.ini"), ini.isEmpty() ? QByteArray("(missing)") : ini);
    }

    // A mismatched repeat writes nothing; a matching one opens the editor and stores the password
    // only once the editor has been closed: Ent first, then Kod, never the typed text.
    void newPassword()
    {
        TModalScript script;
        QString iniWhileEditorOpen;
        script.Then(Is(Form7), [](QWidget*) {
            Type(Form7->Edit1, "Таємниця 1");
            Type(Form7->Edit2, "таємниця 1");
            Form7->Button1->setFocus();
            Form7->Button1->click();
        });
        script.Answer("Error", "OK");
        script.Then(Is(Form7), [](QWidget*) {
            QVERIFY(!Form2->isVisible());
            QCOMPARE(Form7->Edit2->text(), QStringLiteral("таємниця 1"));
            QCOMPARE(Form7->focusWidget(), Form7->Button1);
            Type(Form7->Edit2, "Таємниця 1");
            Form7->Button1->click();
        });
        script.Then(Is(Form2), [&](QWidget*) {
            iniWhileEditorOpen = QString::fromLatin1(FFolder->ReadFile("prog.ini"));
            QVERIFY(Form7->isVisible());
            Form2->Button2->click();
        });
        RunEditorEntry(FFolder->ExeDir());
        QVERIFY2(script.Finished(), qPrintable(script.Failure));
        QCOMPARE(script.Messages, QStringList{"Не правильний повтор паролю"});
        QCOMPARE(iniWhileEditorOpen, QStringLiteral("(missing)"));
        QVERIFY(!Form7->isVisible());

        const QByteArray ini = FFolder->ReadFile("prog.ini");
        QVERIFY2(ini.startsWith("[ENTER]\r\nEnt=Yes\r\n[PASSWORD]\r\nKod=$argon2id$"), ini.constData());
        QVERIFY(!ini.contains(QString("Таємниця").toUtf8()) && !ini.contains(Cp1251("Таємниця")));
        QVERIFY(PasswordMatches("Таємниця 1", FFolder->ProgIniText("PASSWORD", "Kod")));
        QVERIFY(Form7->Edit1->text().isEmpty() && Form7->Edit2->text().isEmpty());  // kept nowhere
    }

    // Both fields empty: accepted; afterwards the empty check field opens the editor.
    void emptyPasswordIsSetAndAccepted()
    {
        TModalScript script;
        script.Then(Is(Form7), [](QWidget*) { Form7->Button1->click(); });
        script.Then(Is(Form2), [](QWidget*) { Form2->close(); });
        RunEditorEntry(FFolder->ExeDir());
        QVERIFY2(script.Finished(), qPrintable(script.Failure));
        QCOMPARE(FFolder->ProgIniText("ENTER", "Ent"), std::optional<std::string>("Yes"));

        Form3->Edit1->setText("left from before");  // the entry step empties the field
        TModalScript check;
        check.Then(Is(Form3), [](QWidget*) {
            QCOMPARE(Form3->Edit1->text(), QString());
            Form3->Button1->click();
        });
        check.Then(Is(Form2), [](QWidget*) { Form2->close(); });
        RunEditorEntry(FFolder->ExeDir());
        QVERIFY2(check.Finished(), qPrintable(check.Failure));
    }

    // The first write fails (a folder stands where prog.ini should be): the error box, and the
    // dialog stays open with both fields as typed.
    void newPasswordWriteFailureKeepsTheDialog()
    {
        QDir(FFolder->Path()).mkdir("prog.ini");
        TModalScript script;
        script.Then(Is(Form7), [](QWidget*) {
            Type(Form7->Edit1, "pw");
            Type(Form7->Edit2, "pw");
            Form7->Button1->click();
        });
        script.Then(Is(Form2), [](QWidget*) { Form2->close(); });
        script.Answer(ApplicationTitle(), "OK");
        script.Then(Is(Form7), [](QWidget*) {
            QCOMPARE(Form7->Edit1->text(), QStringLiteral("pw"));
            QCOMPARE(Form7->Edit2->text(), QStringLiteral("pw"));
            Form7->Button2->click();
        });
        RunEditorEntry(FFolder->ExeDir());
        QVERIFY2(script.Finished(), qPrintable(script.Failure));
        QCOMPARE(script.Messages, QStringList{"Unable to write to " + FFolder->Path("prog.ini") + "."});
    }

    void check_data()
    {
        QTest::addColumn<QByteArray>("kod");  // empty: no Kod entry at all
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opens");
        const QByteArray hashed = QByteArray::fromStdString(MakeStoredPassword("Пароль"));
        QTest::newRow("hashed, right") << hashed << "Пароль" << true;
        QTest::newRow("hashed, other case") << hashed << "пароль" << false;
        QTest::newRow("hashed, trailing blank") << hashed << "Пароль " << false;
        QTest::newRow("no Kod, empty") << QByteArray() << "" << false;
        QTest::newRow("no Kod, text") << QByteArray() << "Пароль" << false;
        QTest::newRow("legacy of six, empty") << QByteArray("qwerty") << "" << true;
        QTest::newRow("legacy of six, text") << QByteArray("qwerty") << "q" << false;
        QTest::newRow("legacy, reversed") << Cp1251("ьлорапXXXXXX") << "пароль" << true;
        QTest::newRow("legacy under six") << QByteArray("cba") << "abc" << true;
    }

    // A wrong password: the message once (also by Enter), the focus back in the field with its
    // text. The right one: the editor opens while the check stays on screen behind it.
    void check()
    {
        QFETCH(QByteArray, kod);
        QFETCH(QString, typed);
        QFETCH(bool, opens);
        WriteIni("[ENTER]\r\nEnt=Yes\r\n" + (kod.isEmpty() ? QByteArray() : "[PASSWORD]\r\nKod=" + kod + "\r\n"));

        TModalScript script;
        bool checkShownBehind = false;
        script.Then(Is(Form3), [typed](QWidget*) {
            Type(Form3->Edit1, typed);
            Form3->Button1->setFocus();  // the message must bring the focus back to the field
            QTest::keyClick(Form3->Edit1, Qt::Key_Return);
        });
        if (opens) {
            script.Then(Is(Form2), [&](QWidget*) {
                checkShownBehind = Form3->isVisible();
                Form2->close();
            });
        } else {
            script.Answer("Error", "OK");
            script.Then(Is(Form3), [typed](QWidget*) {
                // The window's own focus: the offscreen platform does not activate it again.
                QCOMPARE(Form3->focusWidget(), Form3->Edit1);
                QCOMPARE(Form3->Edit1->text(), typed);
                QTest::keyClick(Form3->Edit1, Qt::Key_Escape);  // Esc does not close the dialog
                QVERIFY(Form3->isVisible());
                Form3->Button2->click();
            });
        }
        RunEditorEntry(FFolder->ExeDir());
        QVERIFY2(script.Finished(), qPrintable(script.Failure));
        QCOMPARE(script.Messages, opens ? QStringList() : QStringList{"Невірний пароль"});
        QCOMPARE(checkShownBehind, opens);
        QVERIFY(!Form3->isVisible());
        if (opens)
            QVERIFY(Form3->Edit1->text().isEmpty());  // a password that opened is kept nowhere

        // The right password replaces a legacy Kod with the hashed form; nothing else rewrites it.
        const std::optional<std::string> after = FFolder->ProgIniText("PASSWORD", "Kod");
        const bool legacy = !kod.isEmpty() && !kod.startsWith("$argon2id$");
        if (opens && legacy) {
            QVERIFY(after && after->starts_with(StoredPasswordMarker));
            QVERIFY(PasswordMatches(typed.toStdString(), after));
        } else {
            QCOMPARE(after, kod.isEmpty() ? std::nullopt : std::optional(kod.toStdString()));
        }
    }

    // A folder that takes no write keeps the legacy form, and the right password still opens the
    // editor without a message.
    void legacyCheckOpensTheEditorWhenTheRewriteFails()
    {
        WriteIni("[ENTER]\r\nEnt=Yes\r\n[PASSWORD]\r\nKod=cba123456\r\n");
        QVERIFY(QDir(FFolder->Path()).mkdir("prog.ini.lock"));  // no lock, no write
        TModalScript script;
        script.Then(Is(Form3), [](QWidget*) {
            Type(Form3->Edit1, "abc");
            Form3->Button1->click();
        });
        bool editorOpened = false;
        script.Then(Is(Form2), [&](QWidget*) {
            editorOpened = true;
            Form2->close();
        });
        RunEditorEntry(FFolder->ExeDir());
        QVERIFY2(script.Finished(), qPrintable(script.Failure));
        QVERIFY(editorOpened);
        QCOMPARE(script.Messages, QStringList());
        QCOMPARE(FFolder->ProgIniText("PASSWORD", "Kod"), std::optional<std::string>("cba123456"));
    }

    // Without the editor window the check still reads prog.ini from the program folder, never
    // one lying in the current folder.
    void checkWithoutTheEditorReadsTheProgramFolder()
    {
        const auto iniWith = [](const char* password) {
            return "[ENTER]\r\nEnt=Yes\r\n[PASSWORD]\r\nKod=" +
                   QByteArray::fromStdString(MakeStoredPassword(password)) + "\r\n";
        };
        WriteIni(iniWith("Пароль"));
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        QFile stray(elsewhere.filePath("prog.ini"));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.write(iniWith("Інший"));
        stray.close();
        const QString previousFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        TForm2* const editor = Form2;
        Form2 = nullptr;

        TMessageBoxAnswerer boxes;
        Form3->show();
        Type(Form3->Edit1, "Пароль");
        Form3->Button1->click();
        const bool closed = !Form3->isVisible();
        Form3->hide();
        Form2 = editor;
        QDir::setCurrent(previousFolder);
        QCOMPARE(boxes.Seen().size(), 0);
        QVERIFY(closed);
    }

    // Tab runs through the first field, both buttons, then the repeat; Esc closes nothing.
    void newPasswordKeys()
    {
        TModalScript script;
        script.Then(Is(Form7), [](QWidget*) {
            Form7->Edit1->setFocus();
            for (QWidget* next : QList<QWidget*>{Form7->Button1, Form7->Button2, Form7->Edit2, Form7->Edit1}) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), next);
            }
            QTest::keyClick(Form7->Edit1, Qt::Key_Escape);
            QTest::keyClick(Form7->Edit1, Qt::Key_Return);  // Enter in a field does nothing
            QVERIFY(Form7->isVisible());
            QVERIFY(!Form2->isVisible());
            Form7->close();
        });
        RunEditorEntry(FFolder->ExeDir());
        QVERIFY2(script.Finished(), qPrintable(script.Failure));
        QVERIFY(!FFolder->Exists("prog.ini"));
    }
};

QTEST_MAIN(TestEditorAccess)
#include "tst_editoraccess.moc"
