#include "ui/Unit3.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/EditorPassword.h"
#include "ui/Application.h"
#include "ui/Forms.h"
#include "ui/MessageBoxes.h"
#include "ui/ProgramFolder.h"
#include "ui/PasswordField.h"
#include "ui/WindowLook.h"
#include "ui/Unit2.h"

namespace {

const QSize OuterSize(257, 149);

}  // namespace

TForm3::TForm3(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    // The hints exactly as given (no system menu is added), and no icon: the title bar holds only
    // the close box.
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Пароль"));
    setAccessibleName(windowTitle());
    ApplyWindowLook(this);
    ClearWindowIcon(this);
    resize(OuterSize);  // the client size until the first showing knows the frame
    move(470, 301);

    Label1 = new QLabel(QStringLiteral("Введіть пароль"), this);
    Label1->move(40, 8);
    Edit1 = MakePasswordField(this, QRect(32, 32, 185, 21), Label1->text());
    Label1->setBuddy(Edit1);
    Button1 = MakePlainButton(this, QStringLiteral("Прийняти"), QRect(24, 72, 75, 25));
    Button2 = MakePlainButton(this, QStringLiteral("Відмінити"), QRect(144, 72, 75, 25));
    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, Button2);

    Edit1->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
}

void TForm3::ShowModal()
{
    Edit1->setFocus();
    exec();
}

void TForm3::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!FShownBefore) {
        FShownBefore = true;
        ResizeToOuterSize(this, OuterSize);
    }
}

bool TForm3::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the password field accepts, exactly as "Прийняти" does.
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Button1Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm3::keyPressEvent(QKeyEvent* event)
{
    if (!HandlePasswordDialogKey(this, event))
        QDialog::keyPressEvent(event);
}

void TForm3::Button1Click()
{
    RunHandler([this] { CheckPassword(); });
}

void TForm3::CheckPassword()
{
    // prog.ini lives in the program folder only, never in whatever folder is current.
    const std::string exeDir = Form2 ? Form2->ExeDir() : ProgramFolder();
    if (!CheckEditorPassword(exeDir, Edit1->text().toStdString())) {
        ShowErrorBox(QStringLiteral("Невірний пароль"));
        Edit1->setFocus();
        return;
    }
    // The typed password has served: it is not kept in the field for anyone to come back to.
    Edit1->clear();
    // The check stays on screen, disabled behind the editor, and goes once the editor is closed.
    if (Form2)
        Form2->ShowModal();
    close();
}

void TForm3::Button2Click()
{
    close();
}
