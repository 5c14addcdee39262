#pragma once
// The new-password dialog, shown while no editor password has been set: the password is typed
// twice, the editor opens, and the password is stored once the editor has been closed.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TForm7 : public QDialog {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);

    void FormCreate();
    void ShowModal();

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

public slots:
    void Button1Click();
    void Button2Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AcceptNewPassword();
};
