/*
 * Decides how the desk's password dialog opens and runs it. GateStateOf reads Ent from the [ENTER]
 * section of the folder's prog.ini and maps it to a state. Pass either explains a blocked lock in
 * an error box or shows a modal TDeskGate. The dialog fixes its state when it is built: Open goes
 * to CheckPassword when a password is set and to SetNewPassword otherwise. Each of them accepts
 * the dialog only on success and leaves it open after an error, so the teacher can retry or
 * cancel.
 */
#include "desk/DeskGate.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/EditorPassword.h"
#include "core/Errors.h"
#include "core/Password.h"
#include "core/ProgIni.h"
#include "desk/DeskBoxes.h"
#include "desk/DeskRights.h"
#include "ui/WindowLook.h"

namespace desk {
namespace {

QLineEdit* MakeMaskedField(QWidget* parent, const QString& accessibleName)
{
    // Parented to the dialog, so Qt deletes the field with it; Password echo mode shows mask
    // characters instead of the typed text.
    auto* field = new QLineEdit(parent);
    field->setEchoMode(QLineEdit::Password);
    field->setAccessibleName(accessibleName);
    field->setMinimumWidth(220);
    return field;
}

// A label's text without its access-key mark, as a screen reader names the field it labels.
QString Plain(QString text)
{
    // Example: "По&вторіть пароль:" becomes "Повторіть пароль"; one trailing colon at most is
    // chopped.
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

}  // namespace

TGateState GateStateOf(const std::string& folder, std::string* entValue)
{
    const std::optional<std::string> ent = TProgIni(folder + "prog.ini").ReadText("ENTER", "Ent");
    // entValue is written only when Ent is present, so otherwise the caller's string keeps its old
    // contents.
    if (ent && entValue)
        *entValue = *ent;
    // The comparisons are case-sensitive: only the exact texts "No" and "Yes" lead to setting or
    // checking a password, and any other text, "yes" included, blocks.
    if (!ent || *ent == "No")
        return TGateState::NewPassword;
    if (*ent == "Yes")
        return TGateState::Check;
    return TGateState::Blocked;
}

TDeskGate::TDeskGate(const std::string& folder, TGateState state, QWidget* parent)
    : QDialog(parent), FFolder(folder), FState(state)
{
    setObjectName(QStringLiteral("DeskGate"));
    setWindowTitle(QStringLiteral("Ротанік — кабінет учителя"));
    setAccessibleName(windowTitle());
    ApplyWindowLook(this);
    setFont(WindowFont(13));

    auto* layout = new QVBoxLayout(this);
    Intro = new QLabel(this);
    Intro->setWordWrap(true);
    Intro->setMinimumWidth(380);
    layout->addWidget(Intro);

    auto* form = new QFormLayout;
    // Pass builds the dialog only in the NewPassword or Check state; the label tells the two
    // apart.
    const QString passwordLabel = state == TGateState::Check ? QStringLiteral("&Пароль:") : QStringLiteral("&Новий пароль:");
    PasswordEdit = MakeMaskedField(this, Plain(passwordLabel));
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    form->addRow(passwordLabel, PasswordEdit);
    // The repeat field is created only in this state, and SetNewPassword reads it.
    if (state == TGateState::NewPassword) {
        Intro->setText(QStringLiteral(
            "Пароль редактора питань ще не задано. Задайте його тут: цим паролем відкриватимуться і кабінет "
            "учителя, і редактор питань у програмі. Учням його не кажіть."));
        const QString repeatLabel = QStringLiteral("По&вторіть пароль:");
        RepeatEdit = MakeMaskedField(this, Plain(repeatLabel));
        RepeatEdit->setObjectName(QStringLiteral("RepeatEdit"));
        form->addRow(repeatLabel, RepeatEdit);
    } else {
        Intro->setText(QStringLiteral("Кабінет учителя відкривається паролем редактора питань."));
    }
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    OpenButton = buttons->addButton(state == TGateState::Check ? QStringLiteral("&Відкрити")
                                                               : QStringLiteral("&Задати пароль і відкрити"),
                                    QDialogButtonBox::AcceptRole);
    OpenButton->setObjectName(QStringLiteral("OpenButton"));
    OpenButton->setAccessibleName(Plain(OpenButton->text()));
    // As the default button, Open is pressed by Enter in either password field.
    OpenButton->setDefault(true);
    CancelButton = buttons->addButton(QStringLiteral("Скасувати"), QDialogButtonBox::RejectRole);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAccessibleName(CancelButton->text());
    layout->addWidget(buttons);
    connect(OpenButton, &QPushButton::clicked, this, &TDeskGate::OpenClicked);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog takes its layout's size hint and cannot be resized, so the word-wrapped intro
    // keeps its width.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    PasswordEdit->setFocus();
}

bool TDeskGate::Pass(const std::string& folder)
{
    std::string ent;
    const TGateState state = GateStateOf(folder, &ent);
    if (state == TGateState::Blocked) {
        // Pass is static and has no window of its own, so the box has no parent.
        ShowDeskError(nullptr,
                      QStringLiteral("У файлі prog.ini запис Ent розділу [ENTER] має значення «%1», тож редактор "
                                     "питань у програмі заблоковано, а з ним і кабінет учителя.\n\nЩоб відкрити їх, "
                                     "виправте цей запис: Ent=Yes, якщо пароль уже задано, або Ent=No, щоб задати "
                                     "новий. Змінювати prog.ini можуть %2.")
                          .arg(QString::fromStdString(ent), WhoMayChangeTheBanks()));
        return false;
    }
    // The dialog lives on the stack for exec's modal loop. Only accept() in CheckPassword or
    // SetNewPassword yields Accepted; Cancel and Esc reject.
    TDeskGate gate(folder, state);
    return gate.exec() == QDialog::Accepted;
}

void TDeskGate::OpenClicked()
{
    // FState was fixed at construction. A lock changed elsewhere in the meantime is seen only by
    // the re-read in SetNewPassword.
    if (FState == TGateState::Check)
        CheckPassword();
    else
        SetNewPassword();
}

void TDeskGate::CheckPassword()
{
    if (!CheckEditorPassword(FFolder, PasswordEdit->text().toStdString())) {
        ShowDeskError(this, QStringLiteral("Невірний пароль"));
        // With the wrong text selected, the next typing replaces it.
        PasswordEdit->selectAll();
        PasswordEdit->setFocus();
        return;
    }
    // Clearing leaves no password text in the widget once the dialog closes.
    PasswordEdit->clear();
    accept();
}

void TDeskGate::SetNewPassword()
{
    // The typed texts are compared before anything is written, so a mismatch changes nothing in
    // prog.ini.
    if (PasswordEdit->text() != RepeatEdit->text()) {
        ShowDeskError(this, QStringLiteral("Повтор не збігається з паролем. Введіть пароль двічі однаково."));
        RepeatEdit->selectAll();
        RepeatEdit->setFocus();
        return;
    }
    // Another copy may have set a password meanwhile: the one set first stands.
    if (GateStateOf(FFolder) != TGateState::NewPassword) {
        ShowDeskError(this, QStringLiteral("Тим часом пароль уже задали в іншій програмі. Відкрийте кабінет знову й "
                                           "введіть той пароль."));
        // Rejecting makes Pass return false. A later Pass reads the lock afresh.
        reject();
        return;
    }
    try {
        // The typed text goes through MakeStoredPassword before StoreEditorPassword writes it.
        StoreEditorPassword(FFolder, MakeStoredPassword(PasswordEdit->text().toStdString()));
    } catch (const EIniWriteError& error) {
        ShowDeskError(this, QStringLiteral("Пароль не записано: %1.\n\nУ вас немає права змінювати файли програми. "
                                           "Пароль можуть задати %2.")
                                .arg(QString::fromUtf8(error.what()), WhoMayChangeTheBanks()));
        // After a failed write the dialog stays open and nothing is accepted, so the teacher can
        // still cancel.
        return;
    }
    PasswordEdit->clear();
    RepeatEdit->clear();
    accept();
}

}  // namespace desk
