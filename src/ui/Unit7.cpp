#include "ui/Unit7.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/EditorPassword.h"
#include "core/Password.h"
#include "core/SettingsLock.h"
#include "ui/Application.h"
#include "ui/Forms.h"
#include "ui/MessageBoxes.h"
#include "ui/PasswordField.h"
#include "ui/WindowLook.h"
#include "ui/ProgramFolder.h"
#include "ui/Unit2.h"

TForm7::TForm7(QWidget* parent)
    : QDialog(parent)
{
    ApplyFixedDialogFrame(this);
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Введення паролю"));
    setAccessibleName(windowTitle());
    ApplyWindowLook(this);
    setFixedSize(312, 136);

    Label1 = new QLabel(QStringLiteral("Введіть новий пароль"), this);
    Label1->move(48, 8);
    Edit1 = MakePasswordField(this, QRect(40, 24, 225, 21), Label1->text());
    Label1->setBuddy(Edit1);
    Label2 = new QLabel(QStringLiteral("Повторіть введений пароль"), this);
    Label2->move(48, 48);
    Edit2 = MakePasswordField(this, QRect(40, 64, 225, 21), Label2->text());
    Label2->setBuddy(Edit2);
    Button1 = MakePlainButton(this, QStringLiteral("Прийняти"), QRect(48, 96, 75, 25));
    Button2 = MakePlainButton(this, QStringLiteral("Відмінити"), QRect(176, 96, 75, 25));
    // The repeat comes last: Tab goes from the first field to the buttons.
    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Edit2);

    connect(Button1, &QPushButton::clicked, this, &TForm7::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm7::Button2Click);
}

void TForm7::FormCreate()
{
    // Placed here once; a later move by the user is kept for the next opening.
    move(370, 290);
}

void TForm7::ShowModal()
{
    if (focusWidget() == nullptr)  // the first opening starts in the first field
        Edit1->setFocus();
    exec();
}

void TForm7::keyPressEvent(QKeyEvent* event)
{
    if (!HandlePasswordDialogKey(this, event))
        QDialog::keyPressEvent(event);
}

void TForm7::Button1Click()
{
    RunHandler([this] { AcceptNewPassword(); });
}

void TForm7::AcceptNewPassword()
{
    if (Edit1->text() != Edit2->text()) {
        ShowErrorBox(QStringLiteral("Не правильний повтор паролю"));
        return;
    }
    const std::string stored = MakeStoredPassword(Edit1->text().toStdString());
    // Nothing is stored before the editor has been closed: a program ended meanwhile leaves the
    // lock as it was.
    if (Form2)
        Form2->ShowModal();
    // A failed write ends the handler in the application's error box: the dialog stays open with
    // both fields as typed, and the next "Прийняти" tries again. So does a settings lock held too
    // long, in a box of its own.
    try {
        StoreEditorPassword(ProgramFolder(), stored);
    } catch (const ESettingsBusy& busy) {
        ShowErrorBox(SettingsBusyBoxText(busy, QStringLiteral("Пароль не збережено.")));
        return;
    }
    // Stored: the typed password is kept nowhere, not even in the hidden dialog's fields.
    Edit1->clear();
    Edit2->clear();
    close();
}

void TForm7::Button2Click()
{
    close();
}
