#pragma once
// The desk's message boxes: modal over the desk, the message word-wrapped, the caption and the
// buttons in Ukrainian. Enter presses the default button and Esc the safe one.
#include <QString>
#include <QStringList>

class QWidget;

namespace desk {

// Caption "Помилка", stop icon, button "OK".
void ShowDeskError(QWidget* parent, const QString& text);
// Caption "Увага", exclamation icon, button "OK".
void ShowDeskWarning(QWidget* parent, const QString& text);
// The warning after a save that replaced question files (their own names, "nuz5.tx") whose own
// rights could not be given to the new files, with the system's reason.
void ShowRightsNotKept(QWidget* parent, const QStringList& files, const QString& reason);
// Caption "Готово", information icon, button "OK".
void ShowDeskDone(QWidget* parent, const QString& text);
// Caption "Підтвердження", question icon, buttons yes and no; Esc answers no. The default is yes,
// unless noIsDefault (for a step that replaces something). True on yes.
bool ConfirmDesk(QWidget* parent, const QString& text, const QString& yes = QStringLiteral("&Так"),
                 const QString& no = QStringLiteral("&Ні"), bool noIsDefault = false);

// A question with buttons of its own, in the order given; Enter presses defaultIndex and Esc
// escapeIndex. Returns the index of the button pressed (escapeIndex when the box is closed).
int AskDesk(QWidget* parent, const QString& text, const QStringList& buttons, int defaultIndex, int escapeIndex);

enum class TUnsavedAnswer { Save, Discard, Cancel };
// For a question edited and not yet written: "&Записати", "&Не записувати", "Скасувати" (Esc).
TUnsavedAnswer AskAboutUnsaved(QWidget* parent, const QString& text);

}  // namespace desk
