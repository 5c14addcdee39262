#pragma once
// The question editor: a teacher types or opens a question text of nine lines, picks a level and
// stores the text as that level's next question file.
#include <QDialog>
#include <string>

#include "core/Questions.h"

class QFileDialog;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    void FormCreate();
    // Shown modally by the password dialogs; returns when the editor has been closed.
    void ShowModal();

    // The program folder taken at creation; the save and the password check use it.
    const std::string& ExeDir() const { return FExeDir; }

    // The text box's text with CR LF between lines, exactly as a save stores it.
    QString MemoText() const;
    // Puts a text with CR LF, lone CR or lone LF breaks into the text box.
    void SetMemoText(const QString& text);
    TLevel CheckedLevel() const;

    QPlainTextEdit* Memo1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    // The file-open dialog, made the first time it is needed: Qt's file dialog is costly to build
    // (a file system model, the style's icons), and most runs of the program never open a file.
    QFileDialog* OpenDialog1();

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void BitBtn1Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QFileDialog* FOpenDialog1 = nullptr;
    QRadioButton* RadioButtonOf(TLevel level) const;
    void KeepCheckedRadioAsTabStop();
    void SaveAsNewQuestion();
    void OpenAsStartingPoint();
    void ReportUnmappable(const QString& text);

    std::string FExeDir;
    bool FShownBefore = false;
};
