#include "ui/Unit4.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <limits>

#include "core/Errors.h"
#include "core/Grade.h"
#include "ui/Application.h"
#include "ui/Forms.h"
#include "ui/PieGauge.h"
#include "ui/Shape.h"
#include "ui/Startup.h"
#include "ui/Unit1.h"
#include "ui/WindowLook.h"
#include "ui/WindowSwitch.h"

namespace {

QLabel* MakeLabel(QWidget* parent, int left, int top, const QString& text, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->move(left, top);
    label->adjustSize();
    return label;
}

// The note, seven lines exactly as the student reads them (the last holds two blanks).
const QStringList NoteLines{
    QStringLiteral(" Ви маєте можливість почати тест"),
    QStringLiteral("заново, змінивши складність"),
    QStringLiteral("питань або, залишивши її без змін."),
    QStringLiteral("Підвищуючи рівень складності"),
    QStringLiteral("питань, Ви зможете реально"),
    QStringLiteral("оцінити Ваші знання."),
    QStringLiteral("  "),
};

// The gauge's name is the percentage it shows; its description also says what it is a share of,
// in the words of the legend beside it.
void DescribeGauge(TPieGauge* gauge, const QLabel* legend)
{
    gauge->setAccessibleDescription(
        QStringLiteral("%1: %2%").arg(legend->text()).arg(gauge->PercentDone()));
}

}  // namespace

int32_t StrToInt(const QString& text)
{
    // Leading blanks and a sign are allowed; nothing may follow the decimal digits.
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    const qsizetype firstDigit = i;
    int64_t value = 0;
    bool inRange = true;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1)
            inRange = false;
    }
    if (negative)
        value = -value;
    if (i == firstDigit || i != text.size() || !inRange ||
        value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
        throw EConvertError("'" + text.toStdString() + "' is not a valid integer value");
    return static_cast<int32_t>(value);
}

TForm4::TForm4(QWidget* parent) : QDialog(parent)
{
    WatchWindowSwitches();
    setWindowTitle(QStringLiteral("Результати тесту "));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    ApplyWindowLook(this);
    setAutoFillBackground(true);
    // Outer size 324 x 367 with a sizeable frame of 4 pixels and a 30-pixel title bar.
    resize(316, 333);
    move(424, 199);

    Button1 = new QPushButton(QStringLiteral("Ok"), this);  // first in the tab order
    Button1->setGeometry(112, 296, 75, 25);
    // No default button: Enter elsewhere in the window must not close it.
    Button1->setAutoDefault(false);
    Button1->setDefault(false);
    connect(Button1, &QPushButton::clicked, this, [this] { RunHandler([this] { Button1Click(); }); });

    Gauge1 = new TPieGauge(this);
    Gauge1->move(24, 8);
    Gauge1->setFont(font());

    Shape1 = new TShape(TShape::stRectangle, Look::Red, this);
    Shape1->setGeometry(144, 32, 17, 17);
    Shape2 = new TShape(TShape::stRectangle, Look::Lime, this);
    Shape2->setGeometry(144, 64, 17, 17);

    const QFont plain = WindowFont();
    Label1 = MakeLabel(this, 168, 34, QStringLiteral("Неправильні відповіді"), plain);
    Label2 = MakeLabel(this, 168, 66, QStringLiteral("Правильні відповіді"), plain);
    Shape1->setAccessibleName(Label1->text());
    Shape2->setAccessibleName(Label2->text());
    DescribeGauge(Gauge1, Label2);
    Label3 = MakeLabel(this, 32, 120, QStringLiteral("Ваш бал"), WindowFont(13, true, true));
    Label4 = MakeLabel(this, 104, 120, QStringLiteral("0"), WindowFont(16, true));
    QPalette teal = Label4->palette();
    teal.setColor(QPalette::WindowText, Look::Teal);
    Label4->setPalette(teal);
    Label5 = MakeLabel(this, 32, 152, QStringLiteral("Складність питань"), WindowFont(13, true));
    Label6 = MakeLabel(this, 176, 152, QString(), WindowFont(13, true, true));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(56, 184, 185, 89);
    Memo1->setReadOnly(true);
    Memo1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Memo1->setLineWidth(1);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette note = Memo1->palette();
    note.setColor(QPalette::Base, Look::MoneyGreen);
    Memo1->setPalette(note);
    Memo1->document()->setDocumentMargin(2);
    Memo1->setPlainText(NoteLines.join(QLatin1Char('\n')));
    Memo1->setAccessibleName(NoteLines.join(QLatin1Char(' ')).simplified());

    setTabOrder(Button1, Memo1);
}

void TForm4::FormActivate()
{
    if (!Form1)
        return;
    Label6->setText(Form1->Label1->text());
    Label6->adjustSize();
    const int32_t count = StrToInt(Form1->Label4->text());
    Gauge1->SetProgress(count);
    DescribeGauge(Gauge1, Label2);
    if (const std::optional<std::string> grade = GradeFor(count)) {
        Label4->setText(QString::fromStdString(*grade));
        Label4->adjustSize();
    }
}

void TForm4::Button1Click()
{
    reject();
}

void TForm4::RunActivateHandler()
{
    RunHandler([this] { FormActivate(); });
}

void TForm4::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;  // coming back from being minimized: the activation that follows runs the handler
    FActivatedByShow = true;
    RunActivateHandler();
}

void TForm4::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();  // Esc: nothing
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter) {
        // Reaches the window only when the control with the focus left it unused; "Ok" is no
        // default button, so it does not take Enter by itself.
        if (focusWidget() == Button1 && Button1->isEnabled() && Button1->isVisible())
            Button1->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TForm4::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate: {
        // The handler runs when the user switches to this window from another window of the
        // program. Coming back from another application, or from the error box of the handler
        // itself, is no such switch: the box would otherwise come back each time.
        const bool shownJustNow = FActivatedByShow;
        FActivatedByShow = false;
        if (!shownJustNow && IsSwitchTo(this))
            RunActivateHandler();
        break;
    }
    case QEvent::Hide:
        FActivatedByShow = false;
        break;
    default:
        break;
    }
    return QDialog::event(event);
}

void CreateForm4()
{
    Form4 = new TForm4(Form1);
}
