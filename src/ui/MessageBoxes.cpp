#include "ui/MessageBoxes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "ui/WindowLook.h"

namespace {

// Buttons carry their own texts so that the captions do not depend on the system's language.
int ShowBox(QMessageBox::Icon icon, const QString& caption, const QString& text, bool yesNo)
{
    QMessageBox box(icon, caption, text, QMessageBox::NoButton);
    box.setWindowModality(Qt::ApplicationModal);
    // After the modality: a message box that is given its modality puts its window flags back to
    // its own, a system menu and with it the program's icon in the title bar among them.
    ApplyFixedDialogFrame(&box);
    if (yesNo) {
        QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes ? 1 : 0;
    }
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return 1;
}

}  // namespace

void ShowWarningBox(const QString& text)
{
    ShowBox(QMessageBox::Warning, QStringLiteral("Warning"), text, false);
}

void ShowErrorBox(const QString& text)
{
    ShowBox(QMessageBox::Critical, QStringLiteral("Error"), text, false);
}

bool ConfirmBox(const QString& text)
{
    return ShowBox(QMessageBox::Question, QStringLiteral("Confirm"), text, true) == 1;
}

QString ApplicationTitle()
{
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (name.isEmpty())
        name = QCoreApplication::applicationName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QString ApplicationErrorText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ShowApplicationError(const QString& message)
{
    ShowBox(QMessageBox::Critical, ApplicationTitle(), ApplicationErrorText(message), false);
}

QString SettingsBusyBoxText(const std::exception& busy, const QString& notDone)
{
    return QString::fromUtf8(busy.what()) + QStringLiteral("\n\n") + notDone +
           QStringLiteral(" Спробуйте ще раз за хвилину. Якщо не допоможе, закрийте програму, що тримає файл, "
                          "або зверніться до адміністратора.");
}
