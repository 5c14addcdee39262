/*
 * Shows the desk's message boxes in one style. MakeBox gives an application-modal box with plain
 * text and no buttons; each helper adds its own captioned buttons, runs the box with exec, reads
 * which button was clicked and then deletes the box itself. Errors, warnings and notices get a
 * single OK. ConfirmDesk, AskDesk and AskAboutUnsaved turn the clicked button into a bool, an
 * index or an answer, and the escape button stands for closing the box.
 */
#include "desk/DeskBoxes.h"

#include <QMessageBox>
#include <QPushButton>

namespace desk {
namespace {

QMessageBox* MakeBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    auto* box = new QMessageBox(icon, caption, text, QMessageBox::NoButton, parent);
    // The box is not deleted on close, because the callers still read clickedButton after exec and
    // delete it themselves.
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->setWindowModality(Qt::ApplicationModal);
    // Plain text makes file names or reasons containing markup characters show exactly as given.
    box->setTextFormat(Qt::PlainText);
    return box;
}

void ShowOk(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    QMessageBox* box = MakeBox(parent, icon, caption, text);
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    // OK is also the escape button, so Esc closes the box the same way as OK.
    box->setEscapeButton(ok);
    box->exec();
    delete box;
}

}  // namespace

void ShowDeskError(QWidget* parent, const QString& text)
{
    ShowOk(parent, QMessageBox::Critical, QStringLiteral("Помилка"), text);
}

void ShowDeskWarning(QWidget* parent, const QString& text)
{
    ShowOk(parent, QMessageBox::Warning, QStringLiteral("Увага"), text);
}

void ShowRightsNotKept(QWidget* parent, const QStringList& files, const QString& reason)
{
    // One file gets singular wording; any other count gets plural wording, with the names joined
    // by commas.
    if (files.size() == 1)
        ShowDeskWarning(parent, QStringLiteral("Питання записано у файл %1, але права, задані саме цьому файлу, не "
                                               "вдалося перенести на новий файл (%2). Тепер він має лише права "
                                               "своєї папки; за потреби задайте їх знову.")
                                    .arg(files.front(), reason));
    else
        ShowDeskWarning(parent, QStringLiteral("Питання записано у файли %1, але права, задані саме цим файлам, не "
                                               "вдалося перенести на нові файли (%2). Тепер вони мають лише права "
                                               "своєї папки; за потреби задайте їх знову.")
                                    .arg(files.join(QStringLiteral(", ")), reason));
}

void ShowDeskDone(QWidget* parent, const QString& text)
{
    ShowOk(parent, QMessageBox::Information, QStringLiteral("Готово"), text);
}

bool ConfirmDesk(QWidget* parent, const QString& text, const QString& yes, const QString& no, bool noIsDefault)
{
    QMessageBox* box = MakeBox(parent, QMessageBox::Question, QStringLiteral("Підтвердження"), text);
    QPushButton* yesButton = box->addButton(yes, QMessageBox::YesRole);
    QPushButton* noButton = box->addButton(no, QMessageBox::NoRole);
    // Esc always picks no; Enter picks whichever button noIsDefault chooses.
    box->setDefaultButton(noIsDefault ? noButton : yesButton);
    box->setEscapeButton(noButton);
    box->exec();
    const bool answer = box->clickedButton() == yesButton;
    delete box;
    return answer;
}

int AskDesk(QWidget* parent, const QString& text, const QStringList& buttons, int defaultIndex, int escapeIndex)
{
    QMessageBox* box = MakeBox(parent, QMessageBox::Question, QStringLiteral("Підтвердження"), text);
    QList<QPushButton*> made;
    for (const QString& caption : buttons)
        made << box->addButton(caption, QMessageBox::ActionRole);
    // QList::value gives nullptr for an index out of range, which leaves no default or escape
    // button.
    box->setDefaultButton(made.value(defaultIndex));
    box->setEscapeButton(made.value(escapeIndex));
    box->exec();
    const int answer = static_cast<int>(made.indexOf(static_cast<QPushButton*>(box->clickedButton())));
    delete box;
    // When the clicked button is not one of those made, the escape index is returned. For example,
    // with buttons {A, B, C}, escape index 2 and no button clicked, the result is 2.
    return answer < 0 ? escapeIndex : answer;
}

TUnsavedAnswer AskAboutUnsaved(QWidget* parent, const QString& text)
{
    QMessageBox* box = MakeBox(parent, QMessageBox::Question, QStringLiteral("Підтвердження"), text);
    QPushButton* save = box->addButton(QStringLiteral("&Записати"), QMessageBox::AcceptRole);
    QPushButton* discard = box->addButton(QStringLiteral("&Не записувати"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Скасувати"), QMessageBox::RejectRole);
    box->setDefaultButton(save);
    box->setEscapeButton(cancel);
    box->exec();
    const QAbstractButton* clicked = box->clickedButton();
    delete box;
    // Esc clicks cancel, and anything other than save or discard counts as Cancel.
    if (clicked == save)
        return TUnsavedAnswer::Save;
    if (clicked == discard)
        return TUnsavedAnswer::Discard;
    return TUnsavedAnswer::Cancel;
}

}  // namespace desk
