/*
 * Asks for a question number within the range the test draws from, and shows in a label what the
 * question file on that number holds now. Each change of the spin box runs NumberChanged, which
 * reads the file again and replaces the kept TOnNumber. WhatIsThere therefore describes the number
 * chosen last, and the file as it was at that moment, which lets the caller act on the same
 * reading the teacher saw.
 */
#include "desk/ReplaceDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "banks/LevelName.h"
#include "core/TestRun.h"
#include "core/platform/Files.h"
#include "desk/LevelListing.h"
#include "ui/TextCodec.h"

namespace desk {

TReplaceDialog::TReplaceDialog(const std::string& folder, TLevel level, int32_t suggested, QWidget* parent)
    : QDialog(parent), FFolder(folder), FLevel(level)
{
    setObjectName(QStringLiteral("ReplaceDialog"));
    setWindowTitle(QStringLiteral("Замінити питання"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("Текст із поля «Текст питання» буде записано на вибраний номер рівня "
                                            "«%1» замість питання, яке там є. Так замінюють питання-зразки: тест "
                                            "бере питання з номерами 0–%2.")
                                 .arg(QString::fromStdString(banks::LevelCaption(level)))
                                 .arg(QuestionNumbersDrawn - 1),
                             this);
    intro->setWordWrap(true);
    intro->setMinimumWidth(440);
    layout->addWidget(intro);

    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Номер питання:"), this);
    NumberBox = new QSpinBox(this);
    NumberBox->setObjectName(QStringLiteral("ReplaceNumber"));
    NumberBox->setAccessibleName(QStringLiteral("Номер питання"));
    // The spin box clamps the suggested number into 0 to QuestionNumbersDrawn − 1.
    NumberBox->setRange(0, QuestionNumbersDrawn - 1);
    NumberBox->setValue(suggested);
    label->setBuddy(NumberBox);
    row->addWidget(label);
    row->addWidget(NumberBox);
    row->addStretch();
    layout->addLayout(row);

    Current = new QLabel(this);
    Current->setObjectName(QStringLiteral("ReplaceCurrent"));
    Current->setWordWrap(true);
    Current->setTextFormat(Qt::PlainText);
    layout->addWidget(Current);

    auto* buttons = new QDialogButtonBox(this);
    OkButton = buttons->addButton(QStringLiteral("&Далі…"), QDialogButtonBox::AcceptRole);
    OkButton->setAccessibleName(QStringLiteral("Далі…"));
    OkButton->setDefault(true);
    CancelButton = buttons->addButton(QStringLiteral("Скасувати"), QDialogButtonBox::RejectRole);
    CancelButton->setAccessibleName(CancelButton->text());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // setValue above ran before this connection, so NumberChanged is called by hand once to
    // describe the starting number.
    connect(NumberBox, &QSpinBox::valueChanged, this, &TReplaceDialog::NumberChanged);
    NumberChanged(NumberBox->value());
    NumberBox->selectAll();
    NumberBox->setFocus();
}

int32_t TReplaceDialog::Number() const
{
    return static_cast<int32_t>(NumberBox->value());
}

void TReplaceDialog::NumberChanged(int number)
{
    const std::string fileName = QuestionFileName(FFolder, FLevel, number);
    const QString file = QString::fromStdString(QuestionFileNamePart(FLevel, number));
    FThere = TOnNumber();
    // Presence is judged without following a link, so a link whose target is gone still counts as
    // something on the number.
    FThere.Present = PathKindOf(fileName, lkNoFollow) != pkNone;
    std::string bytes;
    // Bytes are read only when the path, followed, is a regular file and ReadWholeFile returns
    // zero. A folder or a failed read leaves Bytes empty and takes the unreadable branch below.
    if (FThere.Present && PathKindOf(fileName) == pkFile && !ReadWholeFile(fileName, bytes))
        FThere.Bytes = bytes;
    if (!FThere.Present) {
        Current->setText(QStringLiteral("Зараз: файлу %1 немає — питання просто з'явиться на цьому номері.").arg(file));
    } else if (!FThere.Bytes) {
        Current->setText(QStringLiteral("Зараз: файл %1, який не вдається прочитати.").arg(file));
    } else {
        const TReadQuestion question = ReadQuestionBytes(*FThere.Bytes);
        // Only the parsed question's non-empty lines are shown, decoded from CP1251 and joined
        // with spaces into one quoted line.
        QStringList lines;
        for (const std::string& line : question.Lines)
            if (!line.empty())
                lines << FromCp1251(line);
        Current->setText(QStringLiteral("Зараз: %1 — «%2»").arg(file, lines.join(QLatin1Char(' '))));
    }
    // The accessible name repeats the text so that a screen reader announces the new contents.
    Current->setAccessibleName(Current->text());
}

}  // namespace desk
