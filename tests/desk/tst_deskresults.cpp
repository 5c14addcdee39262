// «Результати»: the journal switched on and off, its tests in a table that sorts by any column,
// the filters by period and level changing the table and the grade chart, a date typed wrongly
// told as such, and the shown tests written to one CSV file.
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

#include "DeskTestSupport.h"
#include "core/Grade.h"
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

std::string JournalLine(const TTest& test)
{
    TJournalRecord record;
    record.Time = IsoLocalTime(QDateTime(test.Day, QTime(10, 15)).toSecsSinceEpoch());
    record.Computer = "КЛАС-3";
    record.Login = "учень";
    record.Level = test.Level;
    record.Correct = test.Correct;
    record.Wrong = 20 - test.Correct;
    record.Grade = *GradeFor(test.Correct);
    record.Seconds = 300 + test.Correct;
    record.Student = test.Student;
    return FormatJournalLine(record);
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
                           QByteArray::fromStdString(head + JournalLine({FToday, "Складні", 20, "Петренко Олена, 7-Б"})));
        auto window = OpenDesk(*FFolder);
        QTest::keyClick(window->Tabs, Qt::Key_Tab, Qt::ControlModifier);  // the next tab
        QCOMPARE(window->Tabs->currentWidget(), window->Results);
        TResultsPage* page = window->Results;

        QVERIFY(page->JournalState->text().startsWith(QStringLiteral("Журнал результатів увімкнено")));
        QCOMPARE(page->Tests->rowCount(), 4);
        QCOMPARE(Sum(page->Grades->Counts()), 4L);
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
