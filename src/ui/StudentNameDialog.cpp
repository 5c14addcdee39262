#include "ui/StudentNameDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/JournalRecord.h"
#include "core/StudentName.h"
#include "ui/MessageBoxes.h"
#include "ui/WindowLook.h"

namespace {

QLineEdit* MakeField(QWidget* parent, QLabel* label, const QRect& place)
{
    auto* field = new QLineEdit(parent);
    field->setGeometry(place);
    field->setAccessibleName(label->text());
    label->setBuddy(field);
    return field;
}

}  // namespace

TStudentNameDialog::TStudentNameDialog(QWidget* parent) : QDialog(parent)
{
    ApplyFixedDialogFrame(this);
    setObjectName(QStringLiteral("StudentName"));
    setWindowTitle(QStringLiteral("Хто проходить тест"));
    setAccessibleName(windowTitle());
    ApplyWindowLook(this);
    setFixedSize(312, 144);

    // The labels are the fields' names for a screen reader, and their access keys reach them.
    Label1 = new QLabel(QStringLiteral("&Прізвище та ім'я"), this);
    Label1->move(16, 12);
    Edit1 = MakeField(this, Label1, QRect(16, 28, 280, 21));
    Edit1->setAccessibleName(QStringLiteral("Прізвище та ім'я"));
    Label2 = new QLabel(QStringLiteral("&Клас"), this);
    Label2->move(16, 60);
    Edit2 = MakeField(this, Label2, QRect(16, 76, 120, 21));
    Edit2->setAccessibleName(QStringLiteral("Клас"));

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(136, 108, 75, 25);
    Button1->setAccessibleName(Button1->text());
    Button1->setDefault(true);  // Enter in either field is OK
    Button2 = new QPushButton(QStringLiteral("Скасувати"), this);
    Button2->setGeometry(221, 108, 75, 25);
    Button2->setAccessibleName(Button2->text());
    Button2->setAutoDefault(false);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Button1);
    setTabOrder(Button1, Button2);

    connect(Button1, &QPushButton::clicked, this, &TStudentNameDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<std::string> TStudentNameDialog::Ask()
{
    Edit1->clear();
    Edit1->setFocus();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return FAccepted;
}

void TStudentNameDialog::Button1Click()
{
    const TStudentInput input = CheckStudentInput(Edit1->text().toStdString(), Edit2->text().toStdString());
    if (input.Check != scValid) {
        // The focus goes to the field at fault first, so that it is where the dialog takes it back
        // to once the warning is closed.
        QLineEdit* faulty = input.Check <= scNameControl ? Edit1 : Edit2;
        faulty->setFocus();
        ShowWarningBox(QString::fromStdString(StudentCheckMessage(input.Check)));
        faulty->setFocus();
        return;
    }
    // What is kept is what goes into the journal: trimmed.
    Edit1->setText(QString::fromStdString(input.Name));
    Edit2->setText(QString::fromStdString(input.Class));
    FAccepted = StudentField(input.Name, input.Class);
    accept();
}
