#pragma once
// The results window: the share of correct answers as a pie gauge, the grade, the level's name
// and a note inviting the student to try again. Every activation reads the level label and the
// correct-answer counter of the main window afresh.
#include <QDialog>
#include <cstdint>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TPieGauge;
class TShape;

class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent);

    TPieGauge* Gauge1;
    TShape* Shape1;
    TShape* Shape2;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QPlainTextEdit* Memo1;
    QPushButton* Button1;

    void FormActivate();
    void Button1Click();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The window's only commands are "Ok" and the close box: Esc does nothing, and Enter presses
    // "Ok" only when "Ok" has the focus.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A showing activates the window at once; the handler has already run for the showing then.
    bool FActivatedByShow = false;

    void RunActivateHandler();
};

// The whole number of a text, as the platform converts it; throws EConvertError
// ("'<text>' is not a valid integer value") with the text in UTF-8.
int32_t StrToInt(const QString& text);
