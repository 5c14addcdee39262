#pragma once
// «Банки питань»: a level's questions listed with what the check says of each, the selected one in
// a text box to edit and beside it as the main window will show it; saving in place, a new question
// on a free number, a question put on a chosen number 0 to 20, the level's counter, import from an
// Aiken file and export to one, and the check of all four banks.
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

#include "core/Questions.h"
#include "desk/QuestionFigures.h"

class QComboBox;
class QLabel;
class QModelIndex;
class QPushButton;
class QTableView;

namespace desk {

class TQuestionListModel;
class TQuestionPreview;
class TQuestionTextEdit;

class TBanksPage : public QWidget {
    Q_OBJECT
public:
    TBanksPage(const std::string& folder, QWidget* parent = nullptr);

    // Reads the level's files and the check afresh; the selection stays on the same number.
    void Reload();
    // Shows a level and selects a question of it (a number without a file selects nothing).
    void ShowQuestion(TLevel level, int32_t number);
    TLevel Level() const;
    // The number in the text box: the selected question's, or none for a new question.
    std::optional<int32_t> EditedNumber() const;
    bool HasUnsavedChanges() const;
    // Asks what to do with unsaved changes before they would be lost; false when the teacher
    // chose to stay.
    bool SettleUnsavedChanges();

    // The journal's figures of every question, shown beside each question of a level.
    void SetFigures(const TFiguresMap& figures);

    // The import of an Aiken file, as the button does it after the file dialog.
    void ImportFile(const QString& fileName);

    QComboBox* LevelBox = nullptr;
    QLabel* CounterLabel = nullptr;
    QPushButton* CounterButton = nullptr;
    QLabel* CounterMeaningLabel = nullptr;
    QPushButton* CheckButton = nullptr;
    QPushButton* ImportButton = nullptr;
    QPushButton* ExportButton = nullptr;
    QTableView* QuestionList = nullptr;
    TQuestionListModel* Model = nullptr;
    QLabel* EditorTitle = nullptr;
    TQuestionTextEdit* TextEdit = nullptr;
    TQuestionPreview* Preview = nullptr;
    QLabel* PreviewNotes = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* RevertButton = nullptr;
    QPushButton* NewButton = nullptr;
    QPushButton* ReplaceButton = nullptr;

signals:
    // A line for the window's status bar.
    void Said(const QString& text);

private:
    // What the text box holds and where «Записати» puts it.
    struct TTarget {
        enum TKind { NoQuestion, OnNumber, NewQuestion } Kind = NoQuestion;
        int32_t Number = 0;
        std::optional<std::string> Seen;  // the file's bytes as loaded; nothing for a number without a file
        bool Unreadable = false;          // the file is there but could not be read
    };

    void LevelChosen(int index);
    void RowChosen(const QModelIndex& current, const QModelIndex& previous);
    void LoadTarget(const TTarget& target, const QString& text);
    void TextChanged();
    void UpdateCounter();
    void UpdateButtons();

    void SaveClicked();
    void RevertClicked();
    void NewClicked();
    void ReplaceClicked();
    void CounterClicked();
    void CheckClicked();
    void ImportClicked();
    void ExportClicked();

    // The text box's text as the bytes of a question file, after the editor's six checks and the
    // code page; nothing, with the teacher told why, when it cannot be saved.
    std::optional<std::string> TextToSave();
    // Writes bytes on a number as the teacher saw it; asks when another save changed it meanwhile.
    bool SaveOnNumber(int32_t number, const std::string& bytes, std::optional<std::string> seen, bool unreadable);
    void ReportWriteFailure(const QString& what, const std::string& error);
    void SelectNumber(int32_t number);

    std::string FFolder;
    TTarget FTarget;
    bool FLoading = false;   // the text box is being filled, not edited
    bool FModified = false;
    bool FSelecting = false; // the selection is being set back, not chosen
};

}  // namespace desk
