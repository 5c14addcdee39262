#pragma once
// The question the main window asks when a test starts while the journal asks for names
// ([Journal] AskName=1 in prog.ini): the student's name and class, both required. OK accepts
// what CheckStudentInput accepts and otherwise says why in a warning, keeping what was typed;
// «Скасувати», Esc and the close box start no test.
#include <QDialog>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class TStudentNameDialog : public QDialog {
    Q_OBJECT
public:
    explicit TStudentNameDialog(QWidget* parent = nullptr);

    // Shows the dialog modally with the name field empty and the class as it was last given (the
    // next student in the lab is usually of the same class). The name and the class, trimmed,
    // as StudentField joins them; nothing when the student cancels.
    std::optional<std::string> Ask();

    QLabel* Label1 = nullptr;  // «Прізвище та ім'я»
    QLineEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr;  // «Клас»
    QLineEdit* Edit2 = nullptr;
    QPushButton* Button1 = nullptr;  // OK
    QPushButton* Button2 = nullptr;  // «Скасувати»

    // Checks what is typed: accepts the dialog, or says why not and puts the focus where the
    // fault is, with the text left as typed.
    void Button1Click();

private:
    std::string FAccepted;
};
