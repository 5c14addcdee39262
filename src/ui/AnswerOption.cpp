#include "ui/AnswerOption.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// Qt reads a checkable button that is not auto-exclusive as a check box; this interface reads an
// answer option as the radio button it is. Everything else (name, focus, availability) is read as
// for any widget: the name is the option's text without access-key marks, or the group's caption
// while the option has no text.
class TAccessibleAnswerOption : public QAccessibleWidget {
public:
    explicit TAccessibleAnswerOption(TAnswerOption* option)
        : QAccessibleWidget(option, QAccessible::RadioButton)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            const QString shown = WithoutAccessKeys(Option()->text());
            if (!shown.isEmpty())
                return shown;
        }
        return QAccessibleWidget::text(t);
    }

    // The extents on screen are the area that takes a click, not merely the widget's frame.
    QRect rect() const override
    {
        if (!widget()->isVisible())
            return QRect();
        const QRect area = Option()->ClickArea();
        return QRect(widget()->mapToGlobal(area.topLeft()), area.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Option()->isChecked();
        return state;
    }

    // A screen reader marks an option as a click would.
    QStringList actionNames() const override
    {
        QStringList names;
        if (Option()->isEnabled())
            names << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override
    {
        if (actionName == toggleAction() || actionName == pressAction()) {
            if (Option()->isEnabled())
                Option()->click();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

    QStringList keyBindingsForAction(const QString& actionName) const override
    {
        if (actionName == toggleAction())
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

private:
    TAnswerOption* Option() const { return static_cast<TAnswerOption*>(widget()); }

    // "&&" is an ampersand the student reads; a single "&" marks an access key.
    static QString WithoutAccessKeys(const QString& text)
    {
        QString plain;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == QLatin1Char('&') && i + 1 < text.size())
                ++i;
            plain += text[i];
        }
        return plain;
    }
};

QAccessibleInterface* AnswerOptionInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String(TAnswerOption::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new TAccessibleAnswerOption(static_cast<TAnswerOption*>(object));
    return nullptr;
}

}  // namespace

TAnswerOption::TAnswerOption(QWidget* parent) : QRadioButton(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(AnswerOptionInterface);
        return true;
    }();
    (void)factoryInstalled;
    setAutoExclusive(false);
}

QRect TAnswerOption::ClickArea() const
{
    return rect();
}

bool TAnswerOption::hitButton(const QPoint& pos) const
{
    return ClickArea().contains(pos);
}
