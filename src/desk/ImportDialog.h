#pragma once
// The import of an Aiken file, shown before anything is written: which question lands on which
// number and what it replaces, which are left out and why, and the choice between filling the
// numbers 0 to 20 a test draws from and going on after the level's counter.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "banks/ImportPlan.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;

namespace desk {

class TImportDialog : public QDialog {
    Q_OBJECT
public:
    TImportDialog(const std::string& folder, TLevel level, banks::TAikenImport import, const QString& fileName,
                  QWidget* parent = nullptr);

    const banks::TImportPlan& Plan() const { return FPlan; }
    TLevel ImportedLevel() const { return FPlan.Level; }
    const std::vector<int32_t>& Numbers() const { return FNumbers; }  // written, once accepted
    QString Summary() const { return FSummary; }

    QComboBox* LevelBox = nullptr;
    QRadioButton* FillButton = nullptr;
    QRadioButton* AfterButton = nullptr;
    QLabel* Notes = nullptr;
    QTableView* PlanView = nullptr;
    QStandardItemModel* PlanModel = nullptr;
    QPushButton* ImportButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    void Replan();
    void Show(const banks::TImportPlan& plan);
    void ImportClicked();
    // Names the replaced files whose own rights did not carry over, if any.
    void WarnOfRightsNotKept(const banks::TImportSave& save);

    std::string FFolder;
    banks::TAikenImport FImport;
    QString FFileName;
    banks::TImportPlan FPlan;
    std::vector<int32_t> FNumbers;
    QString FSummary;
};

}  // namespace desk
