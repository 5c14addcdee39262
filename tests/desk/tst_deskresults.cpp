// «Результати»: the journal switched on and off, its tests in a table that sorts by any column,
// the filters by period, level, class and name changing the table and both charts, a date typed
// wrongly told as such, a question's figures opening it in «Банки питань» and standing beside it
// there, the asking of the name switched, the HTML report saved and offered to the browser, and
// the shown tests written to one CSV file.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QScrollArea>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <set>

#include "DeskTestSupport.h"
#include "core/AnswerRecord.h"
#include "core/Grade.h"
#include "core/JournalSettings.h"
#include "core/Sha256.h"
#include "desk/BanksPage.h"
#include "desk/FacilityChart.h"
#include "desk/QuestionListModel.h"
#include "core/JournalRecord.h"
#include "desk/GradeChart.h"
#include "desk/ResultsPage.h"
#include "desk/TestsModel.h"
#include "support/KeyTyping.h"
#include "support/ModalScript.h"

using desk::TResultsPage;

namespace {

struct TTest {
    QDate Day;
    const char* Level;
    int Correct;
    const char* Student;
};

std::string JournalLine(const TTest& test, const char* computer = "КЛАС-3")
{
    TJournalRecord record;
    record.Time = IsoLocalTime(QDateTime(test.Day, QTime(10, 15)).toSecsSinceEpoch());
    record.Computer = computer;
    record.Login = "учень";
    record.Level = test.Level;
    record.Correct = test.Correct;
    record.Wrong = 20 - test.Correct;
    record.Grade = *GradeFor(test.Correct);
    record.Seconds = 300 + test.Correct;
    record.Student = test.Student;
    return FormatJournalLine(record);
}

// A named student's test of the easy level, questions 1 to 20 on the files nuz0.tx to nuz19.tx,
// with its journal row and its answers, each fingerprint that of the file in the folder. wrong
// lists the files answered with a wrong option.
void WriteNamedTest(const TProgramFolderFixture& folder, int minute, const char* student, std::set<int> wrong)
{
    const std::string time = IsoLocalTime(QDateTime(QDate::currentDate(), QTime(9, minute)).toSecsSinceEpoch());
    const std::string computer = "КЛАС-5", login = "учень";
    std::string answers;
    int correct = 0;
    for (int i = 0; i < 20; ++i) {
        TAnswerRecord answer;
        answer.Time = time;
        answer.Computer = computer;
        answer.Login = login;
        answer.Student = student;
        answer.Level = "Легкі";
        answer.Position = i + 1;
        answer.File = "nuz" + std::to_string(i) + ".tx";
        answer.Fingerprint = QuestionFingerprint(folder.ReadFile(QStringLiteral("Nuz/nuz%1.tx").arg(i)).toStdString());
        const int key = TProgramFolderFixture::CorrectOptionOf(i);
        answer.Correct = !wrong.contains(i);
        answer.Chosen = answer.Correct ? key : key % 3 + 1;
        correct += answer.Correct ? 1 : 0;
        answers += FormatAnswerLine(answer);
    }
    TJournalRecord record;
    record.Time = time;
    record.Computer = computer;
    record.Login = login;
    record.Level = "Легкі";
    record.Correct = correct;
    record.Wrong = 20 - correct;
    record.Grade = *GradeFor(correct);
    record.Seconds = 400;
    record.Student = student;
    const QString journal = QStringLiteral("Results/КЛАС-5_учень.csv");
    const QString answersFile = QStringLiteral("Results/КЛАС-5_учень.answers.csv");
    const std::string bom(JournalByteOrderMark);
    QByteArray journalBytes = folder.Exists(journal) ? folder.ReadFile(journal)
                                                     : QByteArray::fromStdString(bom + JournalHeader() + "\r\n");
    QByteArray answersBytes = folder.Exists(answersFile) ? folder.ReadFile(answersFile)
                                                         : QByteArray::fromStdString(bom + AnswersHeader() + "\r\n");
    folder.WriteFile(journal, journalBytes + QByteArray::fromStdString(FormatJournalLine(record)));
    folder.WriteFile(answersFile, answersBytes + QByteArray::fromStdString(answers));
}

// The chart's row of an easy question, or -1.
int ChartRow(const desk::TFacilityChart* chart, int number)
{
    for (int row = 0; row < static_cast<int>(chart->Figures().size()); ++row)
        if (chart->Figures()[static_cast<std::size_t>(row)].Level == lvEasy &&
            chart->Figures()[static_cast<std::size_t>(row)].Number == number)
            return row;
    return -1;
}

double FacilityOf(const desk::TFacilityChart* chart, int number)
{
    const int row = ChartRow(chart, number);
    return row < 0 ? -1.0 : chart->Figures()[static_cast<std::size_t>(row)].Stats.Facility;
}

// Six pupils of 7-А answer everything right; six of 7-Б get question 4 wrong, and Олена of 7-Б
// question 7 too. Twelve answers each: enough for flags.
void WriteTwoClasses(const TProgramFolderFixture& folder)
{
    folder.WriteBank(lvEasy);
    const char* first[] = {"Бойко Андрій, 7-А", "Шевчук Олег, 7-А", "Ткаченко Ірина, 7-А",
                           "Мельник Денис, 7-А", "Лисенко Софія, 7-А", "Кравчук Богдан, 7-А"};
    const char* second[] = {"Петренко Олена, 7-Б", "Олійник Дарина, 7-Б", "Коваль Юрій, 7-Б",
                            "Гнатюк Ліна, 7-Б", "Савчук Ігор, 7-Б", "Романенко Ася, 7-Б"};
    int minute = 0;
    for (const char* student : first)
        WriteNamedTest(folder, minute++, student, {});
    for (const char* student : second)
        WriteNamedTest(folder, minute++, student,
                       QString::fromUtf8(student).startsWith(QStringLiteral("Петренко")) ? std::set<int>{4, 7} : std::set<int>{4});
}

long Sum(const std::array<long, 13>& counts)
{
    long total = 0;
    for (const long count : counts)
        total += count;
    return total;
}

void ChoosePeriod(TResultsPage* page, int index)
{
    page->PeriodBox->setFocus();
    while (page->PeriodBox->currentIndex() < index)
        QTest::keyClick(page->PeriodBox, Qt::Key_Down);
    while (page->PeriodBox->currentIndex() > index)
        QTest::keyClick(page->PeriodBox, Qt::Key_Up);
}

}  // namespace

class TestDeskResults : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TProgramFolderFixture> FFolder;
    QDate FToday, FLastWeek, FLastYear;

private slots:
    void init()
    {
        RenewFolder(FFolder);
        FFolder->MakeLevelFolders();
        FToday = QDate::currentDate();
        FLastWeek = FToday.addDays(-FToday.dayOfWeek());  // Sunday before this week's Monday
        FLastYear = FToday.addYears(-1);
    }

    void filtersChangeTheTableAndTheChart()
    {
        const std::string head = std::string(JournalByteOrderMark) + JournalHeader() + "\r\n";
        FFolder->WriteFile("Results/КЛАС-3_учень.csv",
                           QByteArray::fromStdString(head + JournalLine({FToday, "Легкі", 18, ""}) +
                                                     JournalLine({FLastWeek, "Середні", 10, ""}) +
                                                     JournalLine({FLastYear, "Легкі", 5, ""})));
        FFolder->WriteFile("Results/КЛАС-4_учень.csv",
                           QByteArray::fromStdString(head + JournalLine({FToday, "Складні", 20, "Петренко Олена, 7-Б"}, "КЛАС-4") +
                                                     // a row that claims another computer's name
                                                     JournalLine({FToday, "Легкі", 20, "Підробка Учень, 7-Б"})));
        auto window = OpenDesk(*FFolder);
        QTest::keyClick(window->Tabs, Qt::Key_Tab, Qt::ControlModifier);  // the next tab
        QCOMPARE(window->Tabs->currentWidget(), window->Results);
        TResultsPage* page = window->Results;

        QVERIFY(page->JournalState->text().startsWith(QStringLiteral("Журнал результатів увімкнено")));
        QCOMPARE(page->Tests->rowCount(), 4);
        QCOMPARE(Sum(page->Grades->Counts()), 4L);
        // The forged row is set apart, counted nowhere, and said to be so.
        QVERIFY(page->Summary->text().contains(QStringLiteral("Чужих або підроблених рядків відкладено: 1")));
        QCOMPARE(page->Grades->Counts()[12], 1L);
        QCOMPARE(page->Grades->Counts()[static_cast<std::size_t>(std::stoi(*GradeFor(5)))], 1L);
        // The name and class a student typed stand in their own columns.
        QStringList students;
        for (int row = 0; row < page->Tests->rowCount(); ++row)
            students << page->Tests->index(row, desk::TTestsModel::StudentColumn).data().toString() + "|" +
                            page->Tests->index(row, desk::TTestsModel::ClassColumn).data().toString();
        QVERIFY(students.contains(QStringLiteral("Петренко Олена|7-Б")));

        ChoosePeriod(page, 1);  // this week
        QCOMPARE(page->Tests->rowCount(), 2);
        QCOMPARE(Sum(page->Grades->Counts()), 2L);
        QCOMPARE(page->Grades->Counts()[static_cast<std::size_t>(std::stoi(*GradeFor(18)))], 1L);

        ChoosePeriod(page, 2);  // this semester: from 1 September or from 1 January
        const bool sameSemester = FLastWeek.year() == FToday.year() && (FLastWeek.month() >= 9) == (FToday.month() >= 9);
        QCOMPARE(page->Tests->rowCount(), sameSemester ? 3 : 2);

        // From–to, typed as a teacher writes dates.
        ChoosePeriod(page, 3);
        QVERIFY(page->FromEdit->isEnabled());
        page->FromEdit->setFocus();
        TypeText(page->FromEdit, FLastYear.toString(QStringLiteral("dd.MM.yyyy")));
        QTest::keyClick(page->FromEdit, Qt::Key_Tab);
        TypeText(page->ToEdit, FLastYear.toString(QStringLiteral("dd.MM.yyyy")));
        QTest::keyClick(page->ToEdit, Qt::Key_Return);
        QCOMPARE(page->Tests->rowCount(), 1);
        QCOMPARE(Sum(page->Grades->Counts()), 1L);

        // A day that does not exist is told, and the table stays as it was.
        page->ToEdit->setFocus();
        page->ToEdit->selectAll();
        TypeText(page->ToEdit, QStringLiteral("31.02.2026"));
        QTest::keyClick(page->ToEdit, Qt::Key_Return);
        QVERIFY(page->FilterNote->isVisible());
        QVERIFY(page->FilterNote->text().contains(QStringLiteral("«31.02.2026» — не дата")));
        QCOMPARE(page->Tests->rowCount(), 1);

        // All tests again, of one level.
        ChoosePeriod(page, 0);
        QVERIFY(!page->FilterNote->isVisible());
        page->LevelBox->setCurrentIndex(1);  // Легкі
        QCOMPARE(page->Tests->rowCount(), 2);
        QCOMPARE(Sum(page->Grades->Counts()), 2L);
        page->LevelBox->setCurrentIndex(0);

        // Sorted by grade with a click on its header, lowest first.
        QHeaderView* header = page->TestsView->horizontalHeader();
        const int gradeX = header->sectionViewportPosition(desk::TTestsModel::GradeColumn) +
                           header->sectionSize(desk::TTestsModel::GradeColumn) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(gradeX, header->height() / 2));
        if (header->sortIndicatorOrder() != Qt::AscendingOrder)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(gradeX, header->height() / 2));
        QCOMPARE(page->SortedTests->index(0, desk::TTestsModel::GradeColumn).data().toString(),
                 QString::fromStdString(*GradeFor(5)));
        QCOMPARE(page->SortedTests->index(3, desk::TTestsModel::GradeColumn).data().toString(), QStringLiteral("12"));

        // All rows of both computers in one file.
        const QString csv = FFolder->Path("усі.csv");
        QVERIFY(page->ExportCsv(csv));
        QVERIFY(FFolder->ReadFile("усі.csv").startsWith("\xEF\xBB\xBF"));
        const QString text = QString::fromUtf8(FFolder->ReadFile("усі.csv"));
        QCOMPARE(text.count(QStringLiteral("\r\n")), 5);
        // The rows of both files, the second computer's student among them.
        QVERIFY(text.contains(QStringLiteral("Петренко Олена, 7-Б")));
        QVERIFY(!text.contains(QStringLiteral("Підробка")));
    }

    void classAndNameFiltersChangeBothCharts()
    {
        WriteTwoClasses(*FFolder);
        auto window = OpenDesk(*FFolder);
        QTest::keyClick(window->Tabs, Qt::Key_Tab, Qt::ControlModifier);
        TResultsPage* page = window->Results;
        QCOMPARE(page->Tests->rowCount(), 12);
        QCOMPARE(FacilityOf(page->Facility, 4), 50.0);
        QCOMPARE(page->Facility->Figures().size(), std::size_t{20});
        // Question 0, right in every test, is too easy; its flag stands beside its bar.
        QVERIFY(page->Facility->RowText(ChartRow(page->Facility, 0)).contains(QStringLiteral("занадто легке")));

        // The classes typed are offered, in order, after «Усі класи».
        QStringList classes;
        for (int i = 0; i < page->ClassBox->count(); ++i)
            classes << page->ClassBox->itemText(i);
        QCOMPARE(classes, (QStringList{QStringLiteral("Усі класи"), QStringLiteral("7-А"), QStringLiteral("7-Б")}));

        // The arrow down twice: 7-Б.
        page->ClassBox->setFocus();
        QTest::keyClick(page->ClassBox, Qt::Key_Down);
        QTest::keyClick(page->ClassBox, Qt::Key_Down);
        QCOMPARE(page->ClassBox->currentText(), QStringLiteral("7-Б"));
        QCOMPARE(page->Tests->rowCount(), 6);
        QCOMPARE(Sum(page->Grades->Counts()), 6L);
        QCOMPARE(FacilityOf(page->Facility, 4), 0.0);
        // Six answers are too few for a flag, and the chart says so.
        QVERIFY(page->Facility->RowText(ChartRow(page->Facility, 4)).endsWith(QStringLiteral("замало відповідей для висновків")));

        // A part of a name, in any letter case, within the class.
        page->NameEdit->setFocus();
        TypeText(page->NameEdit, QStringLiteral("олена"));
        QCOMPARE(page->Tests->rowCount(), 1);
        QCOMPARE(FacilityOf(page->Facility, 7), 0.0);
        QCOMPARE(page->Facility->Figures().front().Stats.Answers, 1L);
        // One answer tells nothing: no flag, and the chart says so.
        QVERIFY(page->Facility->RowText(0).contains(QStringLiteral("замало")));

        // The name in another class finds nobody; both charts empty.
        page->ClassBox->setCurrentIndex(1);
        QCOMPARE(page->Tests->rowCount(), 0);
        QCOMPARE(Sum(page->Grades->Counts()), 0L);
        QVERIFY(page->Facility->Figures().empty());
        QCOMPARE(page->Summary->text(), QStringLiteral("Тестів за цими умовами немає."));

        page->NameEdit->clear();
        page->ClassBox->setCurrentIndex(0);
        QCOMPARE(page->Tests->rowCount(), 12);
        QCOMPARE(FacilityOf(page->Facility, 7), 100.0 * 11 / 12);
    }

    void aQuestionsFiguresOpenItInTheBanks()
    {
        WriteTwoClasses(*FFolder);
        auto window = OpenDesk(*FFolder);
        // Beside each question of the bank: its figures over all the journal's tests, flags told.
        desk::TQuestionListModel* list = window->Banks->Model;
        const QString zero = list->index(list->RowOf(0), desk::TQuestionListModel::FiguresColumn).data().toString();
        QCOMPARE(zero, QStringLiteral("100 % з 12 · занадто легке"));
        QVERIFY(list->index(list->RowOf(0), desk::TQuestionListModel::FiguresColumn).data(Qt::ToolTipRole)
                    .toString().contains(QStringLiteral("занадто легке: ")));
        QVERIFY(list->index(list->RowOf(4), desk::TQuestionListModel::FiguresColumn).data().toString()
                    .startsWith(QStringLiteral("50 % з 12")));
        // A number the tests never drew shows nothing.
        QCOMPARE(list->index(list->RowOf(20), desk::TQuestionListModel::FiguresColumn).data().toString(), QString());

        QTest::keyClick(window->Tabs, Qt::Key_Tab, Qt::ControlModifier);
        TResultsPage* page = window->Results;
        desk::TFacilityChart* chart = page->Facility;
        // A double-click on question 4's bar.
        const int row = ChartRow(chart, 4);
        page->FacilityArea->ensureVisible(0, chart->RowRect(row).center().y());
        QTest::mouseDClick(chart, Qt::LeftButton, Qt::NoModifier, chart->RowRect(row).center());
        QCOMPARE(window->Tabs->currentWidget(), window->Banks);
        QCOMPARE(window->Banks->Level(), lvEasy);
        QCOMPARE(window->Banks->EditedNumber(), std::optional<int32_t>(4));

        // From the keyboard: the chart takes the focus, the arrows move along it, Enter opens.
        QTest::keyClick(window->Tabs, Qt::Key_Tab, Qt::ControlModifier);
        chart->setFocus();
        QTest::keyClick(chart, Qt::Key_Home);
        QTest::keyClick(chart, Qt::Key_Down);
        QTest::keyClick(chart, Qt::Key_Down);
        QVERIFY(chart->accessibleDescription().startsWith(QStringLiteral("Легкі, № 2: ")));
        QTest::keyClick(chart, Qt::Key_Return);
        QCOMPARE(window->Tabs->currentWidget(), window->Banks);
        QCOMPARE(window->Banks->EditedNumber(), std::optional<int32_t>(2));

        // A question changed since its tests shows no figures of its old text.
        FFolder->WriteQuestion(lvEasy, 4, {"Питання 4 інакше", "", ""}, {"а", "б", "в"}, 1);
        window->Banks->Reload();
        QCOMPARE(list->index(list->RowOf(4), desk::TQuestionListModel::FiguresColumn).data().toString(),
                 QStringLiteral("змінене після тестів"));
    }

    void theReportIsSavedAndOfferedToTheBrowser()
    {
        WriteTwoClasses(*FFolder);
        // A name that would be markup in the page.
        WriteNamedTest(*FFolder, 40, "<b>Злий</b> Учень, 7-А", {});
        auto window = OpenDesk(*FFolder);
        TResultsPage* page = window->Results;
        std::vector<QUrl> opened;
        page->OpenInBrowser = [&](const QUrl& url) {
            opened.push_back(url);
            return true;
        };
        page->ClassBox->setCurrentIndex(page->ClassBox->findText(QStringLiteral("7-Б")));
        const QString file = FFolder->Path("звіт 7-Б.html");

        // «Зберегти звіт…», the name typed into the dialog, then «Відкрити».
        TModalScript script;
        script.Then([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                    [&](QWidget* w) {
                        auto* name = w->findChild<QLineEdit*>("fileNameEdit");
                        name->setText(file);
                        QTest::keyClick(name, Qt::Key_Return);
                    });
        script.Answer("Звіт записано", "&Відкрити");
        QTest::mouseClick(page->ReportButton, Qt::LeftButton);
        QVERIFY2(script.Finished(), qPrintable(script.Failure));
        QVERIFY(script.Messages.value(0).contains(QStringLiteral("Відкрити його в браузері?")));
        QCOMPARE(opened.size(), std::size_t{1});
        QCOMPARE(opened.front(), QUrl::fromLocalFile(file));
        const QString html = QString::fromUtf8(FFolder->ReadFile("звіт 7-Б.html"));
        QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
        // The shown class only: its students in, the other class's out.
        QVERIFY(html.contains(QStringLiteral("Петренко Олена")));
        QVERIFY(!html.contains(QStringLiteral("Бойко Андрій")));

        // All classes, and «Не зараз»: written, nothing opened; the name is text, not markup.
        page->ClassBox->setCurrentIndex(0);
        TModalScript later;
        later.Answer("Звіт записано", "&Не зараз");
        QVERIFY(page->SaveReport(file));
        QVERIFY2(later.Finished(), qPrintable(later.Failure));
        QCOMPARE(opened.size(), std::size_t{1});
        const QString all = QString::fromUtf8(FFolder->ReadFile("звіт 7-Б.html"));
        QVERIFY(all.contains(QStringLiteral("Бойко Андрій")));
        QVERIFY(all.contains(QStringLiteral("&lt;b&gt;Злий")));
        QVERIFY(!all.contains(QStringLiteral("<b>Злий")));

        // A name of another kind is never handed to the system as it is: the page gets ".html".
        TModalScript other;
        other.Answer("Звіт записано", "&Відкрити");
        QVERIFY(page->SaveReport(FFolder->Path("звіт.bat")));
        QVERIFY2(other.Finished(), qPrintable(other.Failure));
        QVERIFY(!FFolder->Exists("звіт.bat"));
        QVERIFY(FFolder->ReadFile("звіт.bat.html").startsWith("<!DOCTYPE html>"));
        QCOMPARE(opened.back(), QUrl::fromLocalFile(FFolder->Path("звіт.bat.html")));
    }

    void theNameIsAskedFromTheDesk()
    {
        FFolder->MakeLevelFolders();
        auto window = OpenDesk(*FFolder);
        TResultsPage* page = window->Results;
        QVERIFY(page->AskNameBox->isEnabled());
        QVERIFY(!page->AskNameBox->isChecked());
        page->AskNameBox->setFocus();
        QTest::keyClick(page->AskNameBox, Qt::Key_Space);
        QVERIFY(ReadAskName(FFolder->ExeDir()));
        QCOMPARE(FFolder->ProgIniText("Journal", "AskName"), std::optional<std::string>("1"));
        QTest::mouseClick(page->AskNameBox, Qt::LeftButton);
        QVERIFY(!ReadAskName(FFolder->ExeDir()));
        QCOMPARE(page->AskNameBox->accessibleName(), QStringLiteral("Запитувати ім'я учня"));
    }

    void theJournalSwitchedOnAndOffFromTheDesk()
    {
        auto window = OpenDesk(*FFolder);
        TResultsPage* page = window->Results;
        QVERIFY(page->JournalState->text().contains(QStringLiteral("вимкнено")));
        QCOMPARE(page->JournalButton->text(), QStringLiteral("Увімкнути &журнал"));
        QVERIFY(page->Summary->text().contains(QStringLiteral("Увімкніть журнал")));
        QTest::mouseClick(page->JournalButton, Qt::LeftButton);
        QVERIFY(QDir(FFolder->Path("Results")).exists());
        QVERIFY(page->JournalState->text().contains(QStringLiteral("увімкнено")));
        QCOMPARE(page->JournalButton->accessibleName(), QStringLiteral("Вимкнути журнал"));

        // A journal with rows is not thrown away: switching off says what to do first.
        FFolder->WriteFile("Results/КЛАС-3_учень.csv",
                           QByteArray::fromStdString(JournalHeader() + "\r\n" + JournalLine({FToday, "Легкі", 18, ""})));
        TModalScript script;
        script.Answer("Увага", "OK");
        QTest::mouseClick(page->JournalButton, Qt::LeftButton);
        QVERIFY2(script.Finished(), qPrintable(script.Failure));
        QVERIFY(script.Messages.value(0).contains(QStringLiteral("Експорт у CSV")));
        QVERIFY(QDir(FFolder->Path("Results")).exists());
        QCOMPARE(page->Tests->rowCount(), 1);

        FFolder->RemoveFile("Results/КЛАС-3_учень.csv");
        QTest::mouseClick(page->JournalButton, Qt::LeftButton);
        QVERIFY(!QDir(FFolder->Path("Results")).exists());
        QVERIFY(page->JournalState->text().contains(QStringLiteral("вимкнено")));
    }
};

QTEST_MAIN(TestDeskResults)
#include "tst_deskresults.moc"
