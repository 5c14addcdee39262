#pragma once
// «Результати»: the journal and the asking of the student's name switched on and off where this
// account may (else who may is said), the tests of the journal filtered by period, level, class and
// name in a table that sorts by any column, the grade distribution and each question's facility
// with its flags for the shown tests, the HTML report of them, and the journal's rows of all
// computers written to one CSV file.
#include <QUrl>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Questions.h"
#include "desk/QuestionFigures.h"
#include "results/ResultsData.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSortFilterProxyModel;
class QTableView;

namespace desk {

class TFacilityChart;
class TGradeChart;
class TTestsModel;

class TResultsPage : public QWidget {
    Q_OBJECT
public:
    TResultsPage(const std::string& folder, QWidget* parent = nullptr);

    // Reads the journal afresh and shows it through the filters.
    void Reload();
    // Shows the journal's tests through the filters again, without reading.
    void ApplyFilters();
    // Writes the shown tests as one CSV file.
    bool ExportCsv(const QString& fileName);
    // Writes the HTML report of the shown tests, then offers to open it in the browser. A name
    // that does not end in ".html" or ".htm" gets ".html".
    bool SaveReport(const QString& fileName);
    // The tests the filters let through.
    const std::vector<results::TTest>& ShownTests() const { return FShown; }
    const results::TResults& Results() const { return FResults; }

    // How a saved report is opened in the browser: the system's handler for the file's address
    // (QDesktopServices); tests put their own here.
    std::function<bool(const QUrl&)> OpenInBrowser;

    QLabel* JournalState = nullptr;
    QPushButton* JournalButton = nullptr;
    QCheckBox* AskNameBox = nullptr;
    QLabel* RightsNote = nullptr;
    QComboBox* PeriodBox = nullptr;
    QLineEdit* FromEdit = nullptr;
    QLineEdit* ToEdit = nullptr;
    QComboBox* LevelBox = nullptr;
    QComboBox* ClassBox = nullptr;
    QLineEdit* NameEdit = nullptr;
    QLabel* FilterNote = nullptr;
    QTableView* TestsView = nullptr;
    TTestsModel* Tests = nullptr;
    QSortFilterProxyModel* SortedTests = nullptr;
    TGradeChart* Grades = nullptr;
    TFacilityChart* Facility = nullptr;
    QScrollArea* FacilityArea = nullptr;
    QLabel* Summary = nullptr;
    QPushButton* RefreshButton = nullptr;
    QPushButton* ReportButton = nullptr;
    QPushButton* CsvButton = nullptr;

signals:
    void Said(const QString& text);
    // A question's figures chosen: show that question in «Банки питань».
    void QuestionChosen(TLevel level, int32_t number);
    // The figures of every question over all the journal's tests, after each reading.
    void FiguresRead(const desk::TFiguresMap& figures);

private:
    void UpdateJournalState();
    void UpdateClasses();
    void JournalClicked();
    void AskNameClicked(bool on);
    void CsvClicked();
    void ReportClicked();
    results::TResultsFilter CurrentFilter(QString& error) const;

    std::string FFolder;
    std::string FResultsFolder;  // where the journal was read from; empty while it is off
    results::TResults FResults;
    std::vector<results::TTest> FShown;
    results::TResultsFilter FFilter;
    bool FJournalOn = false;
};

}  // namespace desk
