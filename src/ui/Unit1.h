#pragma once
// The main test window: shows the test run's fields in its controls, passes the student's commands,
// clicks, typed characters and timer ticks to the test run, and does the test run's outward work
// (sounds, warnings, the results window) as its host.
#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>

#include "core/TestRun.h"

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;
class TBevelPanel;
class TPicture;
class TRunJournal;
class TShape;
class TSoundPlayer;
class TStudentNameDialog;

class TForm1 : public QMainWindow, public TTestRunHost {
    Q_OBJECT
public:
    // Builds the controls as they look before the creation handler runs, then runs FormCreate;
    // a failure of the creation handler is reported at once and the window is still made.
    TForm1();
    ~TForm1() override;

    // Menu
    QMenu* N1;
    QAction* N11;
    QAction* N12;
    QAction* N13;
    QMenu* N2;
    QAction* N3;
    QAction* N4;
    QAction* N5;
    QAction* N6;
    QAction* N7;
    QMenu* N8;
    QAction* N10;

    // Controls, in the client area below the menu bar
    QFrame* ToolBar1;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    TBevelPanel* Panel1;
    TPicture* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QPlainTextEdit* Memo1;
    QGroupBox* GroupBox1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QPushButton* Button1;
    TShape* Shape1;
    TShape* Shape2;
    TShape* Shape3;
    TShape* Shape4;
    TShape* Shape5;
    TShape* Shape6;
    TShape* Shape7;
    TShape* Shape8;
    TShape* Shape9;
    QFrame* StatusBar1;
    QLabel* StatusPanel1;  // the run's status
    QLabel* StatusPanel2;  // the level's status text
    QLabel* StatusPanel3;  // the clock
    // Beyond the three panels, and only while journal rows wait or were lost: a warning sign whose
    // tooltip, accessible name and click say why. Hidden otherwise, so the window looks as always.
    QToolButton* JournalNote;
    QTimer* Timer1;        // the test run's one-second clock
    QTimer* Timer2;        // the status-bar clock

    std::string ExeDir;

    TTestRun& TestRun() { return *FTestRun; }
    const TSoundPlayer& SoundPlayer() const;

    // Handlers
    void FormCreate();
    void N3Click();
    void N4Click();
    void N5Click();
    void N6Click();
    void N7Click();
    void N10Click();
    void N11Click();
    void N12Click();
    void N13Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void Image1Click();
    void OptionClick(int option);
    void Button1Click();
    void FormKeyPress(char32_t key);
    void Timer1Timer();
    void Timer2Timer();
    void FormCloseQuery(bool& canClose);
    void JournalNoteClick();

    // TTestRunHost
    void StopMusic() override;
    void StartMusic() override;
    void PlayAnswerSound(bool correct) override;
    void ShowWarning(const std::string& text) override;
    void ShowResults(bool modal) override;
    void FieldsChanged() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateMenu();
    void CreateControls(QWidget* client);
    void UpdateControls();
    void ShowQuestion(const TQuestion& question);
    void UpdateJournalNote();
    // Where the journal asks for names: the student's name and class, or nothing when the
    // student cancelled; an empty field where names are not asked.
    std::optional<std::string> AskStudent();
    void LetSoundOut();
    // Runs one engine operation as a handler: failures are reported, and the controls are brought
    // up to date however the operation ended.
    template <class F>
    void EngineOperation(F&& operation);

    std::unique_ptr<TSoundPlayer> FSoundPlayer;
    std::unique_ptr<TTestRun> FTestRun;
    std::unique_ptr<TRunJournal> FJournal;  // the results journal, when the teacher keeps one
    TStudentNameDialog* FStudentDialog = nullptr;  // made when first needed
    QString FJournalNoteText;
    TQuestion FShownQuestion;       // what the question box and the options show now
    QString FNoLevelCaption;        // the level label with no level: empty until the first restart
    QString FClockFormat;           // the system's long time format, worked out once
    bool FCentred = false;
};

// Creates Form1 and runs its creation handler.
void CreateForm1();
