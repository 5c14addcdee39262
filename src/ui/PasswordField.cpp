/*
 * Password fields share one proxy style that replaces the mask character; the key handler, called
 * from a dialog's own key handling, swallows Esc and turns Enter into a click of the focused push
 * button.
 */
#include "ui/PasswordField.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>

namespace {

// The platform style's own mask character differs between styles (a bullet in most); the
// program's password fields show "*".
class TStarMaskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle* StarMaskStyle()
{
    // Created on first use and then shared by every password field.
    static QStyle* style = [] {
        auto* created = new TStarMaskStyle;
        created->setParent(qApp);  // lives as long as the windows that use it
        return created;
    }();
    return style;
}

}  // namespace

QLineEdit* MakePasswordField(QWidget* parent, const QRect& place, const QString& accessibleName)
{
    auto* field = new QLineEdit(parent);
    field->setGeometry(place);
    field->setStyle(StarMaskStyle());
    field->setEchoMode(QLineEdit::Password);
    field->setAccessibleName(accessibleName);
    return field;
}

bool HandlePasswordDialogKey(QWidget* dialog, QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter while the focus is anywhere else, the field itself included, is still taken but
        // does nothing.
        if (auto* button = qobject_cast<QPushButton*>(dialog->focusWidget()))
            button->click();
        event->accept();
        return true;
    // Other keys return false so that the caller's own handling runs.
    default:
        return false;
    }
}
