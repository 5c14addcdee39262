// The desk as a screen reader reads it, through Qt's accessibility layer: every button named by its
// text, every field by its label, and every control reached with Tab alone, in the desk and in
// each of its dialogs.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include "DeskTestSupport.h"
#include "banks/AikenImport.h"
#include "desk/BanksPage.h"
#include "desk/CheckDialog.h"
#include "desk/CounterDialog.h"
#include "desk/DeskGate.h"
#include "desk/ImportDialog.h"
#include "desk/ReplaceDialog.h"
#include "desk/FacilityChart.h"
#include "desk/ResultsPage.h"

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

QString LabelOf(const QWidget* field)
{
    for (const QLabel* label : field->window()->findChildren<QLabel*>()) {
        if (label->buddy() != field)
            continue;
        QString text = WithoutAccessKeys(label->text());
        if (text.endsWith(QLatin1Char(':')))
            text.chop(1);
        return text;
    }
    return QString();
}

QString NameOf(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// Every visible control of the window: buttons by their text, labelled fields by their label.
void CheckNames(QWidget* window)
{
    int checked = 0;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QString where = QStringLiteral("%1 «%2» in «%3»")
                                  .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                                       window->windowTitle());
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty()) {
            QCOMPARE(NameOf(button), WithoutAccessKeys(button->text()));
            ++checked;
            continue;
        }
        const bool field = qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
                           qobject_cast<QSpinBox*>(widget) || qobject_cast<QAbstractItemView*>(widget) ||
                           (qobject_cast<QPlainTextEdit*>(widget) && !static_cast<QPlainTextEdit*>(widget)->isReadOnly());
        const QString label = field ? LabelOf(widget) : QString();
        if (!label.isEmpty()) {
            // Qt on Linux reads a combo box's name as its value and tells its label by the
            // "labelled by" relation, which the buddy gives; the name set for other systems is the
            // label's text all the same.
            const QString name = qobject_cast<QComboBox*>(widget) ? widget->accessibleName() : NameOf(widget);
            QVERIFY2(name == label, qPrintable(where + ": " + name + " ≠ " + label));
            if (qobject_cast<QComboBox*>(widget)) {
                bool labelled = false;
                for (const auto& [other, relation] :
                     QAccessible::queryAccessibleInterface(widget)->relations(QAccessible::Label))
                    labelled = labelled || WithoutAccessKeys(other->text(QAccessible::Name)).startsWith(label);
                QVERIFY2(labelled, qPrintable(where + ": no label relation"));
            }
            ++checked;
        } else if (field && widget->focusPolicy() != Qt::NoFocus && widget->isEnabled()) {
            QVERIFY2(!NameOf(widget).isEmpty(), qPrintable(where + " has no name"));
        }
    }
    QVERIFY2(checked > 0, qPrintable(window->windowTitle()));
}

// Tab from the first control goes round every control that takes the focus.
void CheckTabReachesEverything(QWidget* window, QWidget* start)
{
    QSet<QWidget*> reached;
    start->setFocus();
    QWidget* at = start;
    for (int step = 0; step < 200; ++step) {
        reached.insert(at);
        at = at->nextInFocusChain();
        while (at && !(at->isVisible() && at->isEnabled() && (at->focusPolicy() & Qt::TabFocus) &&
                       at->window() == window))
            at = at->nextInFocusChain();
        if (!at || at == start)
            break;
    }
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
            widget->window() == window && !qobject_cast<QTabBar*>(widget) && !widget->focusProxy())
            QVERIFY2(reached.contains(widget), qPrintable(QStringLiteral("Tab never reaches %1 «%2»")
                                                               .arg(QString::fromLatin1(widget->metaObject()->className()),
                                                                    widget->objectName())));
    }
}

}  // namespace

class TestDeskAccessibility : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TProgramFolderFixture> FFolder;

private slots:
    void init()
    {
        RenewFolder(FFolder);
        FFolder->MakeLevelFolders();
        FFolder->WriteBank(lvEasy);
    }

    void theDesksPagesAreNamedAndReachedByTab()
    {
        auto window = OpenDesk(*FFolder);
        CheckNames(window.get());
        CheckTabReachesEverything(window.get(), window->Banks->LevelBox);
        QCOMPARE(window->Tabs->tabText(0), QStringLiteral("&Банки питань"));
        window->Tabs->setCurrentWidget(window->Results);
        CheckNames(window.get());
        CheckTabReachesEverything(window.get(), window->Results->JournalButton);
        // The facility chart, a drawing that takes the focus, reads as its label, and the question
        // at its cursor as its description.
        QCOMPARE(NameOf(window->Results->Facility), LabelOf(window->Results->Facility));
        QVERIFY(!QAccessible::queryAccessibleInterface(window->Results->Facility)->text(QAccessible::Description).isEmpty());
    }

    void theDialogsAreNamedAndReachedByTab()
    {
        const std::string folder = FFolder->ExeDir();
        desk::TDeskGate gate(folder, desk::TGateState::NewPassword);
        gate.show();
        CheckNames(&gate);
        CheckTabReachesEverything(&gate, gate.PasswordEdit);

        desk::TCounterDialog counter(folder, lvEasy);
        counter.show();
        CheckNames(&counter);
        CheckTabReachesEverything(&counter, counter.ValueBox);

        desk::TReplaceDialog replace(folder, lvEasy, 3);
        replace.show();
        CheckNames(&replace);
        CheckTabReachesEverything(&replace, replace.NumberBox);

        desk::TCheckDialog check(folder);
        check.show();
        CheckNames(&check);
        CheckTabReachesEverything(&check, check.Problems);

        desk::TImportDialog import(folder, lvEasy,
                                   banks::ReadAikenImport("Питання?\nA. так\nB. ні\nC. можливо\nANSWER: A\n"),
                                   FFolder->Path("a.txt"));
        import.show();
        CheckNames(&import);
        CheckTabReachesEverything(&import, import.LevelBox);
    }
};

QTEST_MAIN(TestDeskAccessibility)
#include "tst_deskaccessibility.moc"
