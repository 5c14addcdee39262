// The desk's door: the question editor's password, the same Kod in prog.ini. A new password where
// none is set, as the program's new-password dialog sets it; the check with any number of tries;
// and a lock the program itself keeps shut keeps the desk shut too.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "DeskTestSupport.h"
#include "core/EditorPassword.h"
#include "core/Password.h"
#include "desk/DeskGate.h"
#include "support/KeyTyping.h"
#include "support/ModalHelpers.h"
#include "support/ModalScript.h"

using desk::TDeskGate;
using desk::TGateState;

// Each test slot starts from a fresh program folder. Pass runs the gate on it while a TModalScript
// plays the steps given for the windows that open, in order.
class TestDeskGate : public QObject {
    Q_OBJECT

private:
    // Renewed by init before every slot, so no prog.ini or password left by one test reaches the
    // next.
    std::unique_ptr<TProgramFolderFixture> FFolder;

    // Runs the gate as the desk's entry does, with the given steps for its windows; its answer.
    bool Pass(TModalScript& script)
    {
        // Runs modally, so the script's steps act on the windows while this call waits. The answer
        // comes back only after the gate closes.
        const bool passed = TDeskGate::Pass(FFolder->ExeDir());
        // QVERIFY2 returns from the function it stands in. Inside this immediately called lambda,
        // a script left unfinished fails the test but ends only the lambda, and Pass still hands
        // back the gate's answer.
        [&] { QVERIFY2(script.Finished(), qPrintable(script.Failure)); }();
        return passed;
    }

private slots:
    // Runs before each test function. Every slot sees a folder as fresh as a new install.
    void init() { RenewFolder(FFolder); }

    // Only the exact value "Yes" asks for the check. A missing file or "No" leads to setting a new
    // password. "yes" in lower case, or an empty value, keeps the desk shut, so case matters.
    void statesFollowTheEditorsLock_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("state");
        QTest::newRow("no prog.ini") << QByteArray() << int(TGateState::NewPassword);
        QTest::newRow("Ent=No") << QByteArray("[ENTER]\r\nEnt=No\r\n") << int(TGateState::NewPassword);
        QTest::newRow("Ent=Yes") << QByteArray("[ENTER]\r\nEnt=Yes\r\n") << int(TGateState::Check);
        QTest::newRow("Ent=yes") << QByteArray("[ENTER]\r\nEnt=yes\r\n") << int(TGateState::Blocked);
        QTest::newRow("Ent empty") << QByteArray("[ENTER]\r\nEnt=\r\n") << int(TGateState::Blocked);
    }

    void statesFollowTheEditorsLock()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, state);
        // An empty ini column stands for no prog.ini at all, so nothing is written for that row.
        if (!ini.isEmpty())
            FFolder->WriteFile("prog.ini", ini);
        QCOMPARE(int(desk::GateStateOf(FFolder->ExeDir())), state);
    }

    void aNewPasswordIsSetTypedTwiceAndThenOpensTheEditorToo()
    {
        TModalScript script;
        script.Then([](QWidget* w) { return qobject_cast<TDeskGate*>(w) != nullptr; },
                    [](QWidget* w) {
                        auto* gate = static_cast<TDeskGate*>(w);
                        // The repeat field exists only when a new password is being set. The check
                        // state has none, as the later test shows.
                        QVERIFY(gate->RepeatEdit != nullptr);
                        QCOMPARE(gate->focusWidget(), gate->PasswordEdit);
                        // The two entries differ in their last letter, so the first Enter must
                        // bring an error rather than store anything.
                        TypeText(gate->PasswordEdit, QStringLiteral("Вчитель 5-А"));
                        QTest::keyClick(gate->PasswordEdit, Qt::Key_Tab);
                        TypeText(gate->RepeatEdit, QStringLiteral("Вчитель 5-Б"));
                        QTest::keyClick(gate->RepeatEdit, Qt::Key_Return);
                    });
        // The mismatch is told in a message titled «Помилка», answered with OK. Its text is
        // checked after the gate closes.
        script.Answer("Помилка", "OK");
        script.Then([](QWidget* w) { return qobject_cast<TDeskGate*>(w) != nullptr; },
                    [](QWidget* w) {
                        auto* gate = static_cast<TDeskGate*>(w);
                        // After the error, the focus goes back to the repeat field with its text
                        // selected, so typing replaces the wrong repeat instead of adding to it.
                        QCOMPARE(gate->focusWidget(), gate->RepeatEdit);
                        QCOMPARE(gate->RepeatEdit->selectedText(), QStringLiteral("Вчитель 5-Б"));
                        TypeText(gate->RepeatEdit, QStringLiteral("Вчитель 5-А"));
                        QTest::keyClick(gate->RepeatEdit, Qt::Key_Return);
                    });
        QVERIFY(Pass(script));
        QVERIFY(script.Messages.value(0).contains(QStringLiteral("Повтор не збігається")));
        // Setting the password also switches the lock on, with Ent=Yes. Kod is written in the
        // marked stored form.
        QCOMPARE(FFolder->ProgIniText("ENTER", "Ent"), std::optional<std::string>("Yes"));
        const std::optional<std::string> kod = FFolder->ProgIniText("PASSWORD", "Kod");
        QVERIFY(kod && kod->starts_with(StoredPasswordMarker));
        // The program's own password check takes it.
        QVERIFY(CheckEditorPassword(FFolder->ExeDir(), "Вчитель 5-А"));
        QVERIFY(!CheckEditorPassword(FFolder->ExeDir(), "вчитель 5-а"));
    }

    void theCheckAllowsAnyNumberOfTriesAndEscLeaves()
    {
        // A password stored beforehand puts the gate in the check state, with no repeat field.
        StoreEditorPassword(FFolder->ExeDir(), MakeStoredPassword("секрет"));
        TModalScript script;
        script.Then([](QWidget* w) { return qobject_cast<TDeskGate*>(w) != nullptr; },
                    [](QWidget* w) {
                        auto* gate = static_cast<TDeskGate*>(w);
                        QVERIFY(gate->RepeatEdit == nullptr);
                        // This differs from the stored «секрет» only in its first letter's case,
                        // so it is refused.
                        TypeText(gate->PasswordEdit, QStringLiteral("Секрет"));
                        QTest::keyClick(gate->PasswordEdit, Qt::Key_Return);
                    });
        script.Answer("Помилка", "OK");
        script.Then([](QWidget* w) { return qobject_cast<TDeskGate*>(w) != nullptr; },
                    [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        QVERIFY(!Pass(script));
        QCOMPARE(script.Messages, QStringList{QStringLiteral("Невірний пароль")});

        // A second script is used, as the first has played all its steps.
        TModalScript right;
        right.Then([](QWidget* w) { return qobject_cast<TDeskGate*>(w) != nullptr; },
                   [](QWidget* w) {
                       auto* gate = static_cast<TDeskGate*>(w);
                       TypeText(gate->PasswordEdit, QStringLiteral("секрет"));
                       // A click on the open button does what Enter does on the password field.
                       QTest::mouseClick(gate->OpenButton, Qt::LeftButton);
                   });
        QVERIFY(Pass(right));
    }

    void aLegacyPasswordOpensTheDeskAndIsStoredHashed()
    {
        // "abc" reversed, with six characters of filler, as the old program stored it.
        FFolder->WriteFile("prog.ini", "[ENTER]\r\nEnt=Yes\r\n[PASSWORD]\r\nKod=cba123456\r\n");
        TModalScript script;
        script.Then([](QWidget* w) { return qobject_cast<TDeskGate*>(w) != nullptr; },
                    [](QWidget* w) {
                        auto* gate = static_cast<TDeskGate*>(w);
                        TypeText(gate->PasswordEdit, QStringLiteral("abc"));
                        QTest::keyClick(gate->PasswordEdit, Qt::Key_Return);
                    });
        QVERIFY(Pass(script));
        // A legacy Kod that passes is written again in the marked stored form.
        QVERIFY(FFolder->ProgIniText("PASSWORD", "Kod")->starts_with(StoredPasswordMarker));
    }

    void aLockTheProgramKeepsShutKeepsTheDeskShut()
    {
        // Ent=yes in lower case blocks the desk. The script holds only the error's answer, and
        // Pass gives false.
        FFolder->WriteFile("prog.ini", "[ENTER]\r\nEnt=yes\r\n[PASSWORD]\r\nKod=cba123456\r\n");
        TModalScript script;
        script.Answer("Помилка", "OK");
        QVERIFY(!Pass(script));
        // The message names both the value found and the form expected.
        QVERIFY(script.Messages.value(0).contains(QStringLiteral("значення «yes»")));
        QVERIFY(script.Messages.value(0).contains(QStringLiteral("Ent=Yes")));
    }
};

// Builds the application object and runs every private slot of the class in order.
QTEST_MAIN(TestDeskGate)
#include "tst_deskgate.moc"
