#pragma once
// «Результати»: the journal switched on and off where this account may, the tests of the journal
// filtered by period and level in a table that sorts by any column, the grade distribution of the
// shown tests, and the shown tests written to one CSV file.
#include <QWidget>
#include <cstdint>
#include <string>

#include "core/Questions.h"
#include "results/JournalRows.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace desk {

class TGradeChart;
class TTestsModel;

class TResultsPage : public QWidget {
    Q_OBJECT
public:
    TResultsPage(const std::string& folder, QWidget* parent = nullptr);

    // Reads the journal afresh and shows it through the filters.
    void Reload();
    // Shows the journal's rows through the filters again, without reading.
    void ApplyFilters();
    // Writes the shown rows as one CSV file.
    bool ExportCsv(const QString& fileName);

    QLabel* JournalState = nullptr;
    QPushButton* JournalButton = nullptr;
    QLabel* RightsNote = nullptr;
    QComboBox* PeriodBox = nullptr;
    QLineEdit* FromEdit = nullptr;
    QLineEdit* ToEdit = nullptr;
    QComboBox* LevelBox = nullptr;
    QLabel* FilterNote = nullptr;
    QTableView* TestsView = nullptr;
    TTestsModel* Tests = nullptr;
    QSortFilterProxyModel* SortedTests = nullptr;
    TGradeChart* Grades = nullptr;
    QLabel* Summary = nullptr;
    QPushButton* RefreshButton = nullptr;
    QPushButton* CsvButton = nullptr;

signals:
    void Said(const QString& text);
    // A question's figures chosen: show that question in «Банки питань».
    void QuestionChosen(TLevel level, int32_t number);

private:
    void UpdateJournalState();
    void JournalClicked();
    void CsvClicked();

    std::string FFolder;
    results::TJournalContents FContents;
    bool FJournalOn = false;
};

}  // namespace desk
