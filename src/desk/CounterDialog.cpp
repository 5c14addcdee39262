/*
 * Builds a dialog for setting a level's next question number. A spin box starts at the level's
 * stored counter, and a button puts in the number that follows the level's highest question file.
 * A label explains the value on each change, taking into account whether a question file exists
 * for that number. Value hands the chosen number back to the caller.
 */
#include "desk/CounterDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

#include "banks/BankFiles.h"
#include "banks/CounterAdvice.h"
#include "banks/LevelName.h"
#include "banks/LevelWrites.h"
#include "desk/FindingFixes.h"
#include "core/platform/Files.h"

namespace desk {

TCounterDialog::TCounterDialog(const std::string& folder, TLevel level, QWidget* parent)
    : QDialog(parent), FFolder(folder), FLevel(level)
{
    setObjectName(QStringLiteral("CounterDialog"));
    setWindowTitle(QStringLiteral("Лічильник рівня «%1»").arg(QString::fromStdString(banks::LevelCaption(level))));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);

    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Наступний номер:"), this);
    ValueBox = new QSpinBox(this);
    ValueBox->setObjectName(QStringLiteral("CounterValue"));
    ValueBox->setAccessibleName(QStringLiteral("Наступний номер"));
    // The full int range keeps the spin box from clamping whatever counter is stored, even a
    // negative one.
    ValueBox->setRange(INT_MIN, INT_MAX);
    ValueBox->setValue(banks::ReadLevelCounter(folder, level));
    ValueBox->setMinimumWidth(110);
    label->setBuddy(ValueBox);
    row->addWidget(label);
    row->addWidget(ValueBox);

    const banks::TLevelFiles files = banks::ListLevelFiles(folder, level);
    // The key of the last entry in Questions is taken as the highest question number; with no
    // files there is none.
    const std::optional<int32_t> highest =
        files.Questions.empty() ? std::nullopt : std::optional<int32_t>(files.Questions.rbegin()->first);
    // When CounterPastFiles gives no number, the button is shown disabled and without one.
    const std::optional<int32_t> past = banks::CounterPastFiles(highest);
    PastFilesButton = new QPushButton(this);
    PastFilesButton->setObjectName(QStringLiteral("PastFilesButton"));
    PastFilesButton->setAutoDefault(false);
    if (past) {
        PastFilesButton->setText(QStringLiteral("&Після наявних файлів (%1)").arg(*past));
        // past is captured by value, so the button keeps the number computed when the dialog
        // opened.
        connect(PastFilesButton, &QPushButton::clicked, this, [this, past] { ValueBox->setValue(*past); });
    } else {
        PastFilesButton->setText(QStringLiteral("&Після наявних файлів"));
        PastFilesButton->setEnabled(false);
    }
    // The accessible name is the caption without the '&' mnemonic marker.
    PastFilesButton->setAccessibleName(QString(PastFilesButton->text()).remove(QLatin1Char('&')));
    row->addWidget(PastFilesButton);
    row->addStretch();
    layout->addLayout(row);

    Meaning = new QLabel(this);
    Meaning->setObjectName(QStringLiteral("CounterMeaning"));
    Meaning->setWordWrap(true);
    Meaning->setMinimumWidth(460);
    layout->addWidget(Meaning);

    auto* buttons = new QDialogButtonBox(this);
    OkButton = buttons->addButton(QStringLiteral("&Записати"), QDialogButtonBox::AcceptRole);
    OkButton->setAccessibleName(QStringLiteral("Записати"));
    OkButton->setDefault(true);
    CancelButton = buttons->addButton(QStringLiteral("Скасувати"), QDialogButtonBox::RejectRole);
    CancelButton->setAccessibleName(CancelButton->text());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(ValueBox, &QSpinBox::valueChanged, this, &TCounterDialog::ValueChanged);
    // This is called once by hand so that Meaning describes the starting value before any edit.
    ValueChanged(ValueBox->value());
    // Selecting all lets typed digits replace the old number.
    ValueBox->selectAll();
    ValueBox->setFocus();
}

int32_t TCounterDialog::Value() const
{
    return static_cast<int32_t>(ValueBox->value());
}

void TCounterDialog::ValueChanged(int value)
{
    // A number counts as having a file when anything sits at its question path, checked without
    // following links. CounterMeaning words the text from that and the value.
    const bool exists = PathKindOf(QuestionFileName(FFolder, FLevel, value), lkNoFollow) != pkNone;
    Meaning->setText(CounterMeaning(FLevel, value, exists));
    Meaning->setAccessibleName(Meaning->text());
}

}  // namespace desk
