// Every window as a screen reader reads it, through Qt's accessibility layer, and every window
// driven from the keyboard alone.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <memory>
#include <optional>

#include "support/ModalHelpers.h"
#include "support/PointerAt.h"
#include "support/ProgramFolderFixture.h"
#include "ui/Forms.h"
#include "ui/PieGauge.h"
#include "ui/Shape.h"
#include "ui/Startup.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit6.h"
#include "ui/Unit7.h"

namespace {

// A caption as it reads on screen: "&&" is an ampersand, a single "&" marks the access key.
QString WithoutAccessKeys(const QString& text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

// One object of the accessible tree as a screen reader gets it.
struct TReadNode {
    QObject* Object = nullptr;
    QAccessible::Role Role = QAccessible::NoRole;
    QString Name;
    QString Description;
    QAccessible::State State;
};

void Walk(QAccessibleInterface* node, QList<TReadNode>& read, int depth)
{
    if (!node || !node->isValid() || depth > 40)
        return;
    read.append({node->object(), node->role(), node->text(QAccessible::Name),
                 node->text(QAccessible::Description), node->state()});
    for (int i = 0; i < node->childCount(); ++i)
        Walk(node->child(i), read, depth + 1);
}

// The window's whole accessible tree, its menu bar and menus included.
QList<TReadNode> ReadWindow(QWidget* window)
{
    QList<TReadNode> read;
    Walk(QAccessible::queryAccessibleInterface(window), read, 0);
    return read;
}

// The label of a field: the label that names it as its buddy, or else the group it stands in.
QString LabelTextFor(const QWidget* field)
{
    for (const QLabel* label : field->window()->findChildren<QLabel*>())
        if (label->buddy() == field)
            return WithoutAccessKeys(label->text());
    if (const auto* group = qobject_cast<const QGroupBox*>(field->parentWidget()))
        return WithoutAccessKeys(group->title());
    return QString();
}

// The name a person must hear for a control they read or use: its visible text; for a field,
// the text of its label; for a control that shows no text (a picture button, an unlabelled text
// box), its hint. Nothing for pictures and decorations, which say nothing themselves.
std::optional<QString> ExpectedName(const QWidget* widget)
{
    if (const auto* menu = qobject_cast<const QMenu*>(widget))
        return WithoutAccessKeys(menu->title());
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        if (!button->text().isEmpty())
            return WithoutAccessKeys(button->text());
        // An option with no answer on it yet is read by its group.
        return button->toolTip().isEmpty() ? LabelTextFor(widget) : button->toolTip();
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(widget))
        return WithoutAccessKeys(box->title());
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (!label->pixmap().isNull())
            return std::nullopt;
        return label->buddy() ? WithoutAccessKeys(label->text()) : label->text();
    }
    if (qobject_cast<const QLineEdit*>(widget))
        return LabelTextFor(widget);
    if (const auto* box = qobject_cast<const QPlainTextEdit*>(widget)) {
        // A read-only box is read out as what it shows; the text a user types is the value of
        // an edit box, whose name says what belongs there.
        const QString shown = box->toPlainText().replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
        if (box->isReadOnly() && !shown.isEmpty())
            return shown;
        const QString label = LabelTextFor(widget);
        return label.isEmpty() ? box->toolTip() : label;
    }
    return std::nullopt;
}

// Checks every control of the window that the tree reaches, and that the tree reaches every one
// of them.
void CheckNames(QWidget* window)
{
    const QList<TReadNode> read = ReadWindow(window);
    QVERIFY2(!read.isEmpty(), qPrintable(window->windowTitle()));
    QSet<const QObject*> reached;
    for (const TReadNode& node : read) {
        reached.insert(node.Object);
        if (const auto* action = qobject_cast<const QAction*>(node.Object)) {
            const QString where = QStringLiteral("menu item \"%1\"").arg(action->text());
            QVERIFY2(node.Name == WithoutAccessKeys(action->text()), qPrintable(where + ": " + node.Name));
            QVERIFY2(node.State.disabled == !action->isEnabled(), qPrintable(where));
            QVERIFY2(node.State.checkable == action->isCheckable(), qPrintable(where));
            QVERIFY2(node.State.checked == action->isChecked(), qPrintable(where));
            continue;
        }
        const auto* widget = qobject_cast<const QWidget*>(node.Object);
        if (!widget)
            continue;
        const std::optional<QString> expected = ExpectedName(widget);
        if (!expected)
            continue;
        const QString where = QStringLiteral("%1 in \"%2\"")
                                  .arg(QString::fromLatin1(widget->metaObject()->className()),
                                       window->windowTitle());
        QVERIFY2(node.Name == *expected,
                 qPrintable(QStringLiteral("%1: name \"%2\", expected \"%3\"").arg(where, node.Name, *expected)));
        QVERIFY2(node.State.disabled == !widget->isEnabled(), qPrintable(where));
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            QVERIFY2(node.State.checked == button->isChecked(), qPrintable(where));
    }
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        // Qt's own helpers (the menu bar's overflow button) are no controls of the window.
        if (control->window() != window || control->objectName().startsWith(QLatin1String("qt_")) ||
            !ExpectedName(control))
            continue;
        QVERIFY2(reached.contains(control),
                 qPrintable(QStringLiteral("\"%1\" is not in the accessible tree of \"%2\"")
                                .arg(control->objectName(), window->windowTitle())));
    }
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        for (const QAction* item : main->menuBar()->actions()) {
            QVERIFY(reached.contains(item));
            if (item->menu())
                for (const QAction* inner : item->menu()->actions())
                    QVERIFY2(reached.contains(inner), qPrintable(inner->text()));
        }
    }
}

// What a meter (a bar, the time indicator, the gauge) tells a screen reader.
QString Reading(QWidget* meter)
{
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(meter);
    const QString name = node->text(QAccessible::Name);
    const QString description = node->text(QAccessible::Description);
    return description.isEmpty() ? name : name + QStringLiteral(" | ") + description;
}

// A widget's state, or a menu item's as the main window's tree holds it (a menu item has no
// interface of its own outside its menu).
QAccessible::State StateOf(QObject* object)
{
    if (qobject_cast<QAction*>(object)) {
        for (const TReadNode& node : ReadWindow(Form1))
            if (node.Object == object)
                return node.State;
        QTest::qFail("menu item not in the accessible tree", __FILE__, __LINE__);
        return {};
    }
    return QAccessible::queryAccessibleInterface(object)->state();
}

// Presses a key where the keyboard focus is, as the platform delivers it.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::activePopupWidget();
    if (!target)
        target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    QTest::keyClick(target, key, modifiers);
}

bool ShowAndActivate(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// The controls the focus visits from `start`, Tab after Tab, until it comes back to `start`.
QList<QWidget*> TabChain(QWidget* start)
{
    QList<QWidget*> chain{start};
    start->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 12; ++i) {
        Press(Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (now == start || !now)
            break;
        chain.append(now);
    }
    return chain;
}

QString Names(const QList<QWidget*>& chain)
{
    QStringList names;
    for (const QWidget* widget : chain)
        names << QAccessible::queryAccessibleInterface(const_cast<QWidget*>(widget))->text(QAccessible::Name);
    return names.join(QStringLiteral(" → "));
}

}  // namespace

class TAccessibilityTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TProgramFolderFixture> FFolder;
    std::unique_ptr<TMessageBoxAnswerer> FBoxes;

    QList<QWidget*> AllWindows() const { return {Form1, Form4, Form2, Form3, Form7, Form6}; }

    // Level, start, and a question on screen, all from the menu.
    void StartEasyTest()
    {
        Form1->N3->trigger();
        Form1->N11->trigger();
    }

    int CorrectOption() const
    {
        const QString first = Form1->Memo1->document()->firstBlock().text();
        return TProgramFolderFixture::CorrectOptionOf(TProgramFolderFixture::NumberInText(first));
    }

private slots:
    void init()
    {
        FBoxes = std::make_unique<TMessageBoxAnswerer>();
        FFolder = std::make_unique<TProgramFolderFixture>();
        FFolder->WriteBanner();
        FFolder->WriteMusic();
        FFolder->MakeLevelFolders();
        FFolder->WriteBank(lvEasy);
        CreateForms();
        for (QWidget* window : AllWindows())
            QVERIFY(window);
    }

    void cleanup()
    {
        for (QWidget* window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2),
                                static_cast<QWidget*>(Form3), static_cast<QWidget*>(Form6),
                                static_cast<QWidget*>(Form7)})
            delete window;  // the results windows are the main window's children
        Form1 = nullptr;
        Form2 = nullptr;
        Form3 = nullptr;
        Form4 = nullptr;
        Form6 = nullptr;
        Form7 = nullptr;
        FFolder.reset();
        FBoxes.reset();
    }

    // Every window, read before a test and again with a question and answers on screen.
    void everyControlIsNamedAsItReads()
    {
        for (QWidget* window : AllWindows())
            CheckNames(window);
        StartEasyTest();
        QVERIFY(!Form1->RadioButton1->text().isEmpty());
        Form1->RadioButton2->click();
        QVERIFY(Form1->Timer2->isActive());
        QVERIFY(WaitUntil([] { return !Form1->StatusPanel3->text().isEmpty(); }, 3000));
        CheckNames(Form1);
        QVERIFY(StateOf(Form1->RadioButton2).checked);
        QVERIFY(!StateOf(Form1->RadioButton1).checked);
        QVERIFY(FBoxes->Seen().isEmpty());
    }

    // The three answer options read as radio buttons of the answer group, each with its checked
    // state, although none need be marked; a screen reader's action marks one as a click does.
    void answerOptionsAreRadioButtonsOfOneGroup()
    {
        QRadioButton* options[] = {Form1->RadioButton1, Form1->RadioButton2, Form1->RadioButton3};
        auto marks = [&] {
            QString read;
            for (QRadioButton* option : options) {
                QAccessibleInterface* node = QAccessible::queryAccessibleInterface(option);
                if (node->role() != QAccessible::RadioButton || !node->state().checkable)
                    return QStringLiteral("not a radio button: ") + node->text(QAccessible::Name);
                read += node->state().checked ? QLatin1Char('x') : QLatin1Char('-');
            }
            return read;
        };
        for (QRadioButton* option : options) {
            QVERIFY(!option->autoExclusive());
            QAccessibleInterface* group = QAccessible::queryAccessibleInterface(option)->parent();
            QCOMPARE(group->object(), static_cast<QObject*>(Form1->GroupBox1));
            QCOMPARE(group->role(), QAccessible::Grouping);
            QCOMPARE(group->text(QAccessible::Name), QStringLiteral("Варіанти відповідей"));
        }
        QCOMPARE(marks(), QStringLiteral("---"));

        FFolder->WriteAnswerSounds();
        StartEasyTest();
        QCOMPARE(marks(), QStringLiteral("---"));
        QAccessibleInterface* second = QAccessible::queryAccessibleInterface(Form1->RadioButton2);
        QCOMPARE(second->text(QAccessible::Name), Form1->RadioButton2->text());
        QVERIFY(second->actionInterface());
        QVERIFY(second->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        second->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(Form1->TestRun().Selected, 2);
        QCOMPARE(marks(), QStringLiteral("-x-"));
        Form1->RadioButton3->click();
        QCOMPARE(marks(), QStringLiteral("--x"));
        // Once the answer is accepted the options are closed, also to a screen reader.
        Form1->Button1Click();
        QVERIFY(second->state().disabled);
        QVERIFY(!second->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        second->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(Form1->TestRun().Selected, 3);
        QCOMPARE(marks(), QStringLiteral("--x"));
    }

    // A magnifier or a screen reader that "clicks the object" clicks the centre of the extents it
    // reads. An option's extents are its whole row, and exactly the area that takes a click: its
    // centre and its corners mark the option, the points just past its corners do not.
    void answerOptionExtentsAreWhereItTakesTheClick()
    {
        QVERIFY(ShowAndActivate(Form1));
        StartEasyTest();
        QRadioButton* options[] = {Form1->RadioButton1, Form1->RadioButton2, Form1->RadioButton3};
        auto clickAt = [](QPoint onScreen) { PointerAt(QTest::MouseClick, Form1, Form1->mapFromGlobal(onScreen)); };
        for (int i = 0; i < 3; ++i) {
            const QRect extents = QAccessible::queryAccessibleInterface(options[i])->rect();
            QCOMPARE(extents, QRect(options[i]->mapToGlobal(QPoint(0, 0)), QSize(297, 17)));
            const QRect past = extents.adjusted(-1, -1, 1, 1);
            const int before = Form1->TestRun().Selected;
            for (QPoint outside : {past.topLeft(), past.topRight(), past.bottomLeft(), past.bottomRight()}) {
                clickAt(outside);
                QCOMPARE(Form1->TestRun().Selected, before);
            }
            for (QPoint inside : {extents.center(), extents.topLeft(), extents.topRight(),
                                  extents.bottomLeft(), extents.bottomRight()}) {
                options[(i + 1) % 3]->click();  // the mark elsewhere, so that the click must move it
                clickAt(inside);
                QCOMPARE(Form1->TestRun().Selected, i + 1);
            }
        }
        QVERIFY(FBoxes->Seen().isEmpty());
    }

    // An ampersand in an answer is a character the student reads, not an access key.
    void answersWithAmpersandsReadAsWritten()
    {
        const QStringList answers{QStringLiteral("R & D"), QStringLiteral("Ф&Б"), QStringLiteral("&&")};
        for (int number = 0; number <= 20; ++number)
            FFolder->WriteQuestion(lvEasy, number, {QStringLiteral("Питання %1").arg(number), "", ""},
                                   answers, 1);
        StartEasyTest();
        const QRadioButton* options[] = {Form1->RadioButton1, Form1->RadioButton2, Form1->RadioButton3};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(WithoutAccessKeys(options[i]->text()), answers[i]);
            QCOMPARE(QAccessible::queryAccessibleInterface(const_cast<QRadioButton*>(options[i]))
                         ->text(QAccessible::Name),
                     answers[i]);
        }
        CheckNames(Form1);
    }

    // The bars, the time indicator and the gauge say what they show, and follow it.
    void metersSayWhatTheyShow()
    {
        QCOMPARE(Reading(Form1->Shape6), QStringLiteral("Правильні відповіді: 0"));
        QCOMPARE(Reading(Form1->Shape3), QStringLiteral("Неправильні відповіді: 0"));
        QCOMPARE(Reading(Form1->Shape9), QStringLiteral("Індикатор прoйденого часу: 1 / 489"));
        QCOMPARE(Reading(Form4->Gauge1), QStringLiteral("0% | Правильні відповіді: 0%"));

        StartEasyTest();
        Form1->Timer1Timer();
        QCOMPARE(Reading(Form1->Shape9), QStringLiteral("Індикатор прoйденого часу: 2 / 489"));
        for (int i = 0; i < 3; ++i) {
            const bool correct = i != 1;
            const int option = correct ? CorrectOption() : CorrectOption() % 3 + 1;
            Form1->OptionClick(option);
            Form1->Button1Click();
            Form1->FormKeyPress(13);
        }
        QCOMPARE(Reading(Form1->Shape6), QStringLiteral("Правильні відповіді: 2"));
        QCOMPARE(Reading(Form1->Shape3), QStringLiteral("Неправильні відповіді: 1"));

        QVERIFY(ShowAndActivate(Form4));
        QCOMPARE(Reading(Form4->Gauge1), QStringLiteral("10% | Правильні відповіді: 10%"));
        Form4->hide();
        QVERIFY(FBoxes->Seen().isEmpty());
    }

    // The menu items' availability and check marks, read as the test run sets them.
    void menuStatesFollowTheTestRun()
    {
        auto read = [] {
            QString states;
            for (QAction* item : {Form1->N1->menuAction(), Form1->N11, Form1->N12, Form1->N13,
                                  Form1->N2->menuAction(), Form1->N3, Form1->N4, Form1->N5,
                                  Form1->N6, Form1->N7, Form1->N8->menuAction(), Form1->N10}) {
                const QAccessible::State state = StateOf(item);
                states += state.disabled ? QLatin1Char('-') : state.checked ? QLatin1Char('x') : QLatin1Char('+');
                if (item == Form1->N13 || item == Form1->N6)
                    states += QLatin1Char(' ');
            }
            return states;
        };
        // Тест: itself, start, restart, close | levels: itself, four levels | editor | info: itself, About
        QCOMPARE(read(), QStringLiteral("+--+ +++++ +++"));
        QVERIFY(StateOf(Form1->N3).checkable);
        QVERIFY(!StateOf(Form1->N11).checkable);

        Form1->N4->trigger();
        QCOMPARE(read(), QStringLiteral("++-+ -+x++ +++"));
        Form1->N11->trigger();
        QCOMPARE(read(), QStringLiteral("+-++ -+x++ --+"));
        Form1->N12->trigger();
        QCOMPARE(read(), QStringLiteral("+-++ +++++ +++"));
        CheckNames(Form1);
    }

    // The captions carry no access keys, so Alt alone and F10 are the ways into the menu bar.
    void menuBarFromTheKeyboard()
    {
        const bool styleHasAltKeys =
            QApplication::style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation, nullptr, nullptr) != 0;
        qInfo("The %s style %s Alt-key navigation of the menu bar", qPrintable(QApplication::style()->name()),
              styleHasAltKeys ? "has" : "has no");
        QVERIFY(ShowAndActivate(Form1));
        QCOMPARE(Form1->N1->title(), QStringLiteral("Тест"));
        QCOMPARE(Form1->N2->title(), QStringLiteral("Складність питань"));
        QCOMPARE(Form1->N7->text(), QStringLiteral("Редактор питань"));
        QCOMPARE(Form1->N8->title(), QStringLiteral("Відомості"));

        // Alt pressed and released alone selects the first menu; Down opens it, Right the next.
        Form1->setFocus();
        Press(Qt::Key_Alt);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1->menuBar()));
        QCOMPARE(Form1->menuBar()->activeAction(), Form1->N1->menuAction());
        Press(Qt::Key_Down);
        QVERIFY(WaitUntil([] { return Form1->N1->isVisible(); }));
        Press(Qt::Key_Right);
        QVERIFY(WaitUntil([] { return Form1->N2->isVisible(); }));
        // A menu opened from the keyboard starts on its first item: the first level, and Enter.
        QCOMPARE(Form1->N2->activeAction(), Form1->N3);
        Press(Qt::Key_Return);
        QVERIFY(WaitUntil([] { return !Form1->N2->isVisible(); }));
        QVERIFY(Form1->N3->isChecked());
        QVERIFY(StateOf(Form1->N2->menuAction()).disabled);
        QCOMPARE(Form1->Label1->text(), QStringLiteral("Легкі"));

        // F10, with the window itself holding the focus and with a control holding it.
        for (QWidget* focus : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form1->Memo1)}) {
            focus->setFocus();
            Press(Qt::Key_F10);
            QVERIFY(WaitUntil([] { return Form1->N1->isVisible(); }));
            QCOMPARE(Form1->menuBar()->activeAction(), Form1->N1->menuAction());
            Press(Qt::Key_Escape);
            QVERIFY(WaitUntil([] { return !Form1->N1->isVisible(); }));
            if (QApplication::focusWidget() == Form1->menuBar())
                Press(Qt::Key_Escape);  // out of the menu bar again
            QCOMPARE(QApplication::focusWidget(), focus);
        }

        // Alt with another key is no menu key: Alt+F4 asks to close, the menu bar stays shut.
        FBoxes->Queue(QStringLiteral("&No"));
        Form1->setFocus();
        QTest::keyClick(Form1, Qt::Key_F4, Qt::AltModifier);
        QVERIFY(FBoxes->WaitForBoxes(1));
        QVERIFY(Form1->isVisible());
        QVERIFY(!Form1->N1->isVisible());
        QVERIFY(QApplication::focusWidget() != Form1->menuBar());
    }

    // A whole question without the mouse: Ctrl+A starts, Tab reaches the options, Space marks
    // one, Tab reaches the accept button, Enter accepts and Enter again goes on.
    void mainWindowWithoutTheMouse()
    {
        QVERIFY(ShowAndActivate(Form1));
        Form1->N3->trigger();
        Form1->setFocus();
        Press(Qt::Key_A, Qt::ControlModifier);
        QVERIFY(Form1->Button1->isEnabled() || Form1->GroupBox1->isEnabled());
        const QString question = Form1->Memo1->document()->firstBlock().text();

        const QList<QWidget*> chain = TabChain(Form1->Memo1);
        const QList<QWidget*> expected{Form1->Memo1, Form1->RadioButton1, Form1->RadioButton2,
                                       Form1->RadioButton3, Form1->Button1};
        QVERIFY2(chain == expected, qPrintable(Names(chain)));

        Form1->setFocus();
        Press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1->Memo1));
        for (int i = 0; i < CorrectOption(); ++i)
            Press(Qt::Key_Tab);
        Press(Qt::Key_Space);
        QVERIFY(StateOf(QApplication::focusWidget()).checked);
        while (QApplication::focusWidget() != Form1->Button1)
            Press(Qt::Key_Tab);
        QVERIFY(Form1->Button1->isEnabled());
        Press(Qt::Key_Return);
        QCOMPARE(Form1->Label4->text(), QStringLiteral("1"));
        QVERIFY(Form1->Label8->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1));
        Press(Qt::Key_Return);
        QVERIFY(Form1->Label8->isHidden());
        QVERIFY(Form1->Memo1->document()->firstBlock().text() != question);
        QVERIFY(FBoxes->Seen().isEmpty());
    }

    // Each dialog's controls, Tab after Tab, and the button that ends it pressed from the
    // keyboard where the window's rules give it a key.
    void dialogsWithoutTheMouse()
    {
        StartEasyTest();  // the results window reads a count from the main window
        struct TCase {
            QWidget* Window;
            QList<QWidget*> Chain;
        };
        const TCase cases[] = {
            {Form4, {Form4->Button1, Form4->Memo1}},
            {Form6, {Form6->Button1}},
            {Form2, {Form2->Memo1, Form2->RadioButton1, Form2->Button1, Form2->Button2, Form2->Button3,
                     Form2->BitBtn1}},
            {Form3, {Form3->Edit1, Form3->Button1, Form3->Button2}},
            {Form7, {Form7->Edit1, Form7->Button1, Form7->Button2, Form7->Edit2}},
        };
        for (const TCase& test : cases) {
            QVERIFY2(ShowAndActivate(test.Window), qPrintable(test.Window->windowTitle()));
            // The window opens with the focus on its first stop.
            QCOMPARE(QApplication::focusWidget(), test.Chain.first());
            const QList<QWidget*> chain = TabChain(test.Chain.first());
            QVERIFY2(chain == test.Chain, qPrintable(test.Window->windowTitle() + ": " + Names(chain)));
            test.Window->hide();
        }

        // "Ok" and "Ok!" answer Enter where the window opens, and Space.
        for (QDialog* window : {static_cast<QDialog*>(Form4), static_cast<QDialog*>(Form6)}) {
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
                QVERIFY(ShowAndActivate(window));
                Press(key);
                QVERIFY2(WaitUntil([window] { return !window->isVisible(); }), qPrintable(window->windowTitle()));
            }
        }
        // "Ok" is no default button: Enter in the results note leaves the window open.
        QVERIFY(ShowAndActivate(Form4));
        Form4->Memo1->setFocus();
        Press(Qt::Key_Return);
        QTest::qWait(50);
        QVERIFY(Form4->isVisible());
        Form4->hide();
        QVERIFY(FBoxes->Seen().isEmpty());
    }
};

QTEST_MAIN(TAccessibilityTest)
#include "tst_accessibility.moc"
