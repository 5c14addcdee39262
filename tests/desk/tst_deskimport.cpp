// An Aiken file imported through the desk: chosen in the file dialog, its plan shown before
// anything is written (which question lands on which number, what it replaces, what is skipped and
// why), the sample numbers 0 to 20 filled or the questions put after the counter, and the export
// back to Aiken.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include "DeskTestSupport.h"
#include "core/FileIo.h"
#include "desk/BanksPage.h"
#include "desk/ImportDialog.h"
#include "desk/QuestionListModel.h"
#include "support/ModalHelpers.h"
#include "support/ModalScript.h"

using desk::TBanksPage;

namespace {

// The file holds five questions. The first two use the "A." and "A)" option forms. The third has
// no ANSWER line. The fourth's text holds «≠». The plan skips both the third and the fourth, so
// only three questions get numbers.
const QString Aiken = QStringLiteral(
    "Столиця України?\n"
    "A. Київ\n"
    "B. Львів\n"
    "C. Одеса\n"
    "ANSWER: A\n"
    "\n"
    "Скільки буде 2 + 2?\n"
    "A) 3\n"
    "B) 4\n"
    "C) 5\n"
    "ANSWER: B\n"
    "\n"
    "Без відповіді\n"
    "A. так\n"
    "B. ні\n"
    "C. можливо\n"
    "\n"
    "Який знак ≠?\n"
    "A. так\n"
    "B. ні\n"
    "C. можливо\n"
    "ANSWER: A\n"
    "\n"
    "Рік незалежності?\n"
    "A. 1990\n"
    "B. 1991\n"
    "C. 1992\n"
    "ANSWER: B\n");

// Types the file's full name into the dialog's name field and presses Enter, as a teacher would.
bool ChooseFile(QWidget* window, const QString& fileName)
{
    // Any window other than a file dialog is left untouched, and false comes back.
    auto* dialog = qobject_cast<QFileDialog*>(window);
    if (!dialog)
        return false;
    // The dialog's name field is found by its object name. Setting a full path there and pressing
    // Enter accepts it, the same as typing it.
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    name->setText(fileName);
    QTest::keyClick(name, Qt::Key_Return);
    return true;
}

// Collects the display text of one column in row order.
QStringList Column(const QStandardItemModel* model, int column)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

}  // namespace

// Each slot opens the desk on a folder holding the easy level's sample questions and the Aiken
// file. Imports go through the plan dialog, driven by TModalScript steps.
class TestDeskImport : public QObject {
    Q_OBJECT

private:
    // Renewed in init, so every slot starts from the shipped state.
    std::unique_ptr<TProgramFolderFixture> FFolder;

private slots:
    // The folder has level folders, the easy sample bank, no prog.ini and the Aiken file saved as
    // UTF-8.
    void init()
    {
        RenewFolder(FFolder);
        FFolder->MakeLevelFolders();
        FFolder->WriteBank(lvEasy);  // the sample questions, and no prog.ini, as shipped
        FFolder->WriteFile("питання.txt", Aiken.toUtf8());
    }

    // Puts the process's working directory back in the temp folder after each test.
    void cleanup() { QDir().setCurrent(QDir::tempPath()); }

    void anAikenFileFillsTheSampleNumbers()
    {
        auto window = OpenDesk(*FFolder);
        TBanksPage* page = window->Banks;
        const QString fileName = FFolder->Path("питання.txt");
        QStringList planned, what, notes;
        TModalScript script;
        script.Then([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                    [&](QWidget* w) { ChooseFile(w, fileName); });
        script.Then([](QWidget* w) { return qobject_cast<desk::TImportDialog*>(w) != nullptr; },
                    [&](QWidget* w) {
                        auto* dialog = static_cast<desk::TImportDialog*>(w);
                        // Samples are there and no counter: filling is offered first, as it replaces
                        // them in order; the other way would replace them too.
                        QTest::mouseClick(dialog->FillButton, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
                        // The plan's columns are read inside the step, while the dialog is open.
                        // Column 2 holds the number each question gets. Column 3 holds what
                        // happens to it.
                        planned = Column(dialog->PlanModel, 2);
                        what = Column(dialog->PlanModel, 3);
                        notes << dialog->Notes->text();
                        QTest::mouseClick(dialog->ImportButton, Qt::LeftButton);
                    });
        // Filling replaces files that exist, so a confirmation titled «Підтвердження» follows.
        // «Замінити» accepts it.
        script.Answer("Підтвердження", "&Замінити");
        // The import button first opens the file dialog and then the plan dialog. The script's
        // first two steps are in that same order.
        QTest::mouseClick(page->ImportButton, Qt::LeftButton);
        QVERIFY2(script.Finished(), qPrintable(script.Failure));

        // Skipped questions take no number. Five questions plan as 0, 1, —, —, 2, and the fifth
        // takes number 2, not 4.
        QCOMPARE(planned, (QStringList{"0", "1", "—", "—", "2"}));
        QVERIFY2(what.value(0).startsWith(QStringLiteral("замінить nuz0.tx: «Питання 0»")), qPrintable(what.value(0)));
        QVERIFY2(what.value(2).startsWith(QStringLiteral("пропущено: ")), qPrintable(what.value(2)));
        QVERIFY2(what.value(3).contains(QStringLiteral("«≠»")), qPrintable(what.value(3)));
        // Three replaced means nuz0.tx to nuz2.tx. The note and the confirmation both give that
        // count.
        QVERIFY2(notes.value(0).contains(QStringLiteral("буде замінено 3 наявні питання")), qPrintable(notes.value(0)));
        QVERIFY(script.Messages.value(0).contains(QStringLiteral("замінить 3 наявні питання")));

        // The stored form is the question's text and two empty extra lines. Then come the options,
        // each followed by 1 for the right one or 0. The filled files end with one more empty
        // item.
        QCOMPARE(FFolder->ReadFile("Nuz/nuz0.tx"),
                 QuestionFile({"Столиця України?", "", "", "Київ", "1", "Львів", "0", "Одеса", "0", ""}));
        QCOMPARE(FFolder->ReadFile("Nuz/nuz2.tx"),
                 QuestionFile({"Рік незалежності?", "", "", "1990", "0", "1991", "1", "1992", "0", ""}));
        // Number 3 is past the three filled, so it keeps its sample text. Number1 ends at 3, one
        // past the last number filled.
        QCOMPARE(FFolder->ReadFile("Nuz/nuz3.tx"), QuestionFile({"Питання 3", "рядок 2", "рядок 3", "Відповідь 3.1",
                                                                "1", "Відповідь 3.2", "0", "Відповідь 3.3", "0"}));
        QCOMPARE(FFolder->ProgIniText("NUMBERS", "Number1"), std::optional<std::string>("3"));
        // The list shows the new questions and the first one is selected.
        QCOMPARE(page->Model->index(page->Model->RowOf(1), 1).data().toString(), QStringLiteral("Скільки буде 2 + 2?"));
        // After the import, the first new question, number 0, is the one selected.
        QCOMPARE(page->EditedNumber(), std::optional<int32_t>(0));
    }

    // Replaced files whose own rights could not be given to the new ones (only a real Windows
    // refuses; a stand-in answers for the system here) are named after the save, which still wrote
    // every question.
    void replacedFilesThatLostTheirOwnRightsAreNamed()
    {
        auto window = OpenDesk(*FFolder);
        TModalScript script;
        script.Then([](QWidget* w) { return qobject_cast<desk::TImportDialog*>(w) != nullptr; },
                    [&](QWidget* w) {
                        auto* dialog = static_cast<desk::TImportDialog*>(w);
                        QTest::mouseClick(dialog->FillButton, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
                        QTest::mouseClick(dialog->ImportButton, Qt::LeftButton);
                    });
        script.Answer("Підтвердження", "&Замінити");
        script.Answer("Увага", "OK");
        // The seam reports that rights were denied for every replaced file. It is reset to nullptr
        // right after, so later tests see the normal path. ImportFile skips the file dialog.
        SetKeepRightsSeamForTesting([](const std::string&) { return SystemErrorOfKind(ekDenied); });
        window->Banks->ImportFile(FFolder->Path("питання.txt"));
        SetKeepRightsSeamForTesting(nullptr);
        QVERIFY2(script.Finished(), qPrintable(script.Failure));
        // Message 0 is the replace confirmation. Message 1 is the warning that follows the save.
        const QString warning = script.Messages.value(1);
        QVERIFY2(warning.startsWith(QStringLiteral("Питання записано у файли nuz0.tx, nuz1.tx, nuz2.tx, але права, "
                                                   "задані саме цим файлам, не вдалося перенести")),
                 qPrintable(warning));
        QCOMPARE(FFolder->ReadFile("Nuz/nuz2.tx"),
                 QuestionFile({"Рік незалежності?", "", "", "1990", "0", "1991", "1", "1992", "0", ""}));
        QCOMPARE(FFolder->ProgIniText("NUMBERS", "Number1"), std::optional<std::string>("3"));
    }

    void afterTheCounterWarnsThatHigherNumbersNeverAppear()
    {
        // The medium level's counter already stands at 21. Adding after the counter starts there.
        FFolder->WriteFile("prog.ini", "[NUMBERS]\r\nNumber2=21\r\n");
        auto window = OpenDesk(*FFolder);
        TBanksPage* page = window->Banks;
        QString notes;
        QStringList planned;
        TModalScript script;
        script.Then([](QWidget* w) { return qobject_cast<desk::TImportDialog*>(w) != nullptr; },
                    [&](QWidget* w) {
                        auto* dialog = static_cast<desk::TImportDialog*>(w);
                        // Another level by the keyboard, in the dialog itself.
                        dialog->LevelBox->setFocus();
                        // One arrow down in the level box moves from the easy level to the medium
                        // one. The page follows that choice after the import.
                        QTest::keyClick(dialog->LevelBox, Qt::Key_Down);
                        QTest::mouseClick(dialog->AfterButton, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
                        notes = dialog->Notes->text();
                        planned = Column(dialog->PlanModel, 2);
                        // Enter in the dialog imports, as the file ser23.tx written afterwards
                        // shows.
                        QTest::keyClick(dialog, Qt::Key_Return);
                    });
        page->ImportFile(FFolder->Path("питання.txt"));
        QVERIFY2(script.Finished(), qPrintable(script.Failure));
        // As with filling, skipped questions take no number. Three questions get 21, 22 and 23,
        // and the counter moves to 24.
        QCOMPARE(planned, (QStringList{"21", "22", "—", "—", "23"}));
        QVERIFY2(notes.contains(QStringLiteral("тест бере лише питання з номерами 0–20")), qPrintable(notes));
        QVERIFY(FFolder->Exists("Ser/ser23.tx"));
        QCOMPARE(FFolder->ProgIniText("NUMBERS", "Number2"), std::optional<std::string>("24"));
        QCOMPARE(page->Level(), lvMedium);
        // The easy level's sample stays as it was, in CP1251 with CR line ends.
        QCOMPARE(FFolder->ReadFile("Nuz/nuz0.tx").left(10), Cp1251(QStringLiteral("Питання 0\r")));
    }

    void aFileThatIsNoAikenTextIsRefusedBeforeAnyPlan()
    {
        // FF FE is the UTF-16 little-endian byte order mark. The file is refused with an error
        // naming UTF-16, and no plan dialog step is scripted.
        FFolder->WriteFile("utf16.txt", QByteArray("\xFF\xFE\x41\x00", 4));
        auto window = OpenDesk(*FFolder);
        TModalScript script;
        script.Answer("Помилка", "OK");
        window->Banks->ImportFile(FFolder->Path("utf16.txt"));
        QVERIFY2(script.Finished(), qPrintable(script.Failure));
        QVERIFY(script.Messages.value(0).contains(QStringLiteral("UTF-16")));
    }

    void exportWritesTheLevelAsAiken()
    {
        auto window = OpenDesk(*FFolder);
        const QString target = FFolder->Path("Легкі.txt");
        TModalScript script;
        // The first question asks which numbers to export. This answer keeps only the test's
        // numbers 0 to 20, so 21 questions of the samples go out.
        script.Answer("Підтвердження", "Лише питання &тесту (0–20)");
        script.Then([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                    [&](QWidget* w) { ChooseFile(w, target); });
        script.Answer("Готово", "OK");
        QTest::mouseClick(window->Banks->ExportButton, Qt::LeftButton);
        QVERIFY2(script.Finished(), qPrintable(script.Failure));
        // Message 1 is the report after the save, as message 0 was the choice of numbers.
        QVERIFY(script.Messages.value(1).startsWith(QStringLiteral("Експортовано питань: 21")));
        const QString text = QString::fromUtf8(FFolder->ReadFile("Легкі.txt"));
        // Each question is written as its text lines, then options lettered "A. " onward, then one
        // ANSWER line. The count of ANSWER lines therefore equals the number of questions.
        QVERIFY(text.startsWith(QStringLiteral("Питання 0\nрядок 2\nрядок 3\nA. Відповідь 0.1\n")));
        QCOMPARE(text.count(QStringLiteral("ANSWER: ")), 21);
    }
};

// Builds the application object and runs every private slot of the class in order.
QTEST_MAIN(TestDeskImport)
#include "tst_deskimport.moc"
