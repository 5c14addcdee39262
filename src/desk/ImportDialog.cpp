/*
 * Previews how an Aiken import would land in a level's question bank and writes it when asked. The
 * constructor builds the level box, the two placement buttons, a notes label and a read-only
 * table, then picks a starting mode and calls Replan. Replan reads the level and mode back from
 * those widgets, asks banks::PlanImport for a plan and passes it to Show. Show keeps the plan in
 * FPlan and rebuilds the table and the notes from it. ImportClicked hands FPlan, the plan last
 * shown, to banks::SaveImportPlan; on a full or partial write it stores the written numbers and a
 * summary for the caller to read after accept().
 */
#include "desk/ImportDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "banks/LevelName.h"
#include "core/PluralForm.h"
#include "core/TestRun.h"
#include "desk/DeskBoxes.h"
#include "desk/DeskRights.h"
#include "desk/LevelListing.h"
#include "ui/TextCodec.h"

namespace desk {
namespace {

// "1 наявне питання", "3 наявні питання", "5 наявних питань": the number agrees with its words.
QString ExistingQuestions(std::size_t count)
{
    const auto n = static_cast<int64_t>(count);
    return QStringLiteral("%1 %2").arg(n).arg(
        QString::fromUtf8(PluralForm(n, "наявне питання", "наявні питання", "наявних питань")));
}

// Returns the first non-empty of the three question lines, decoded from Windows-1251, or an empty
// string when all three are empty. It fills the question column and quotes the text of a file that
// would be replaced.
QString FirstLine(const std::string& bytes)
{
    const TReadQuestion question = ReadQuestionBytes(bytes);
    for (const std::string& line : question.Lines)
        if (!line.empty())
            return FromCp1251(line);
    return QString();
}

// A read-only cell whose tooltip repeats its text, so a question cut off by the column width can
// still be read on hover.
QStandardItem* Item(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    item->setToolTip(text);
    return item;
}

}  // namespace

TImportDialog::TImportDialog(const std::string& folder, TLevel level, banks::TAikenImport import,
                             const QString& fileName, QWidget* parent)
    : QDialog(parent), FFolder(folder), FImport(std::move(import)), FFileName(fileName)
{
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(QStringLiteral("Імпорт питань з файлу Aiken"));
    setAccessibleName(windowTitle());
    resize(860, 560);
    auto* layout = new QVBoxLayout(this);

    // These counts come from the parsed file, not from a plan, so they do not depend on the level
    // or mode and Replan never rewrites this label.
    auto* file = new QLabel(QStringLiteral("Файл: %1 (%2). Питань, які можна записати: %3; з помилками: %4.")
                                .arg(QFileInfo(fileName).fileName(), QString::fromStdString(FImport.Decoded.Encoding))
                                .arg(FImport.Questions.size())
                                .arg(FImport.Problems.size()),
                            this);
    file->setWordWrap(true);
    // The file name and encoding come from outside the program, so plain text shows any
    // markup-like characters literally.
    file->setTextFormat(Qt::PlainText);
    layout->addWidget(file);

    auto* levelRow = new QHBoxLayout;
    auto* levelLabel = new QLabel(QStringLiteral("&Рівень:"), this);
    LevelBox = new QComboBox(this);
    LevelBox->setObjectName(QStringLiteral("ImportLevel"));
    LevelBox->setAccessibleName(QStringLiteral("Рівень"));
    // Each item carries the level's value as its data, and Replan reads the level from that data.
    // The index set just below equals the level value only while AllLevels lists the levels in
    // enum order from 0.
    for (const TLevel each : AllLevels)
        LevelBox->addItem(QString::fromStdString(banks::LevelLabel(each)), static_cast<int>(each));
    LevelBox->setCurrentIndex(static_cast<int>(level));
    levelLabel->setBuddy(LevelBox);
    levelRow->addWidget(levelLabel);
    levelRow->addWidget(LevelBox);
    levelRow->addStretch();
    layout->addLayout(levelRow);

    FillButton = new QRadioButton(QStringLiteral("&Заповнити номери 0–20: питання файлу стануть на місце питань "
                                                 "0, 1, 2… (так замінюють питання-зразки)"),
                                  this);
    FillButton->setObjectName(QStringLiteral("FillButton"));
    // The accessible name is the button text without the '&' that marks its shortcut key.
    FillButton->setAccessibleName(QString(FillButton->text()).remove(QLatin1Char('&')));
    // Left without text here because its label names the level's counter, which Show takes from
    // each new plan.
    AfterButton = new QRadioButton(this);
    AfterButton->setObjectName(QStringLiteral("AfterButton"));
    auto* group = new QButtonGroup(this);
    group->addButton(FillButton);
    group->addButton(AfterButton);
    layout->addWidget(FillButton);
    layout->addWidget(AfterButton);

    Notes = new QLabel(this);
    Notes->setObjectName(QStringLiteral("ImportNotes"));
    Notes->setWordWrap(true);
    Notes->setTextFormat(Qt::PlainText);
    layout->addWidget(Notes);

    auto* tableLabel = new QLabel(QStringLiteral("Що &станеться з кожним питанням файлу:"), this);
    layout->addWidget(tableLabel);
    PlanView = new QTableView(this);
    PlanView->setObjectName(QStringLiteral("ImportPlanView"));
    PlanView->setAccessibleName(QStringLiteral("Що станеться з кожним питанням файлу"));
    PlanModel = new QStandardItemModel(this);
    PlanView->setModel(PlanModel);
    PlanView->setSelectionBehavior(QAbstractItemView::SelectRows);
    PlanView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With tab navigation off, Tab leaves the table for the next widget instead of stepping from
    // cell to cell.
    PlanView->setTabKeyNavigation(false);
    PlanView->verticalHeader()->hide();
    PlanView->horizontalHeader()->setStretchLastSection(true);
    tableLabel->setBuddy(PlanView);
    // Stretch factor 1 gives the table all the height the dialog gains when resized.
    layout->addWidget(PlanView, 1);

    auto* buttons = new QDialogButtonBox(this);
    ImportButton = buttons->addButton(QStringLiteral("&Імпортувати"), QDialogButtonBox::AcceptRole);
    ImportButton->setObjectName(QStringLiteral("ImportButton"));
    ImportButton->setAccessibleName(QStringLiteral("Імпортувати"));
    ImportButton->setDefault(true);
    CancelButton = buttons->addButton(QStringLiteral("Скасувати"), QDialogButtonBox::RejectRole);
    CancelButton->setAccessibleName(CancelButton->text());
    // Import is tied to ImportClicked, not to the box's accepted signal, so the dialog closes only
    // when ImportClicked itself calls accept().
    connect(ImportButton, &QPushButton::clicked, this, &TImportDialog::ImportClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The way that replaces nothing where there is one; otherwise filling, which is what a teacher
    // replacing the sample questions wants.
    const banks::TImportPlan after = banks::PlanImport(folder, level, FImport, banks::TImportMode::AfterCounter);
    (after.ReplacedCount() == 0 ? AfterButton : FillButton)->setChecked(true);
    // These are connected only after the starting button is checked, so that setChecked does not
    // trigger a Replan; the explicit call below then plans once. toggled fires on FillButton both
    // when it is checked and when it is unchecked, so a switch either way replans and AfterButton
    // needs no connection of its own.
    connect(LevelBox, &QComboBox::currentIndexChanged, this, &TImportDialog::Replan);
    connect(FillButton, &QRadioButton::toggled, this, &TImportDialog::Replan);
    Replan();
    LevelBox->setFocus();
}

void TImportDialog::Replan()
{
    // An unchecked FillButton means AfterButton is checked, because the group keeps the two
    // exclusive.
    const auto level = static_cast<TLevel>(LevelBox->currentData().toInt());
    const banks::TImportMode mode = FillButton->isChecked() ? banks::TImportMode::FillDrawn
                                                            : banks::TImportMode::AfterCounter;
    Show(banks::PlanImport(FFolder, level, FImport, mode));
}

void TImportDialog::Show(const banks::TImportPlan& plan)
{
    // FPlan is stored first because ImportClicked and WarnOfRightsNotKept read it, so what gets
    // saved is the plan on screen.
    FPlan = plan;
    AfterButton->setText(QStringLiteral("&Додати після лічильника: з номера %1, як нумерує редактор").arg(plan.Counter));
    AfterButton->setAccessibleName(QString(AfterButton->text()).remove(QLatin1Char('&')));

    // clear() also drops the header labels, so they are set again on each rebuild.
    PlanModel->clear();
    PlanModel->setHorizontalHeaderLabels(
        {QStringLiteral("Рядок"), QStringLiteral("Питання"), QStringLiteral("Номер"), QStringLiteral("Що станеться")});
    // Placed and skipped questions are gathered into one list and sorted by their line in the
    // file, so the table reads in file order.
    struct TRow {
        int Line;
        QList<QStandardItem*> Items;
    };
    std::vector<TRow> rows;
    for (const banks::TPlacedQuestion& placed : plan.Placed) {
        QString what;
        // A replaced file with no bytes exists but could not be read, so its text cannot be
        // quoted.
        if (placed.Replaces)
            what = placed.ReplacedBytes
                       ? QStringLiteral("замінить %1: «%2»").arg(QString::fromStdString(placed.File),
                                                                FirstLine(*placed.ReplacedBytes))
                       : QStringLiteral("замінить %1 (його не вдається прочитати)").arg(QString::fromStdString(placed.File));
        else
            what = QStringLiteral("новий файл %1").arg(QString::fromStdString(placed.File));
        // Only numbers 0 to QuestionNumbersDrawn - 1 are drawn by a test, and the note names that
        // last drawn number.
        if (!placed.Drawn)
            what += QStringLiteral("; у тестах не з'явиться (номер понад %1)").arg(QuestionNumbersDrawn - 1);
        QList<QStandardItem*> items{Item(QString::number(placed.FirstLine)),
                                    Item(FirstLine(FImport.Questions[placed.Index].Text)),
                                    Item(QString::number(placed.Number)), Item(what)};
        // Replacements are shown in amber and skipped questions in red.
        if (placed.Replaces)
            items[3]->setForeground(QColor(140, 90, 0));
        rows.push_back({placed.FirstLine, items});
    }
    for (const banks::TImportSkip& skip : plan.Skipped) {
        QList<QStandardItem*> items{Item(QString::number(skip.Line)), Item(QString()), Item(QStringLiteral("—")),
                                    Item(QStringLiteral("пропущено: ") + QString::fromStdString(skip.Reason))};
        items[3]->setForeground(QColor(170, 0, 0));
        rows.push_back({skip.Line, items});
    }
    // A stable sort keeps placed rows ahead of skipped rows that share the same line, because they
    // were appended first.
    std::stable_sort(rows.begin(), rows.end(), [](const TRow& a, const TRow& b) { return a.Line < b.Line; });
    for (const TRow& row : rows)
        PlanModel->appendRow(row.Items);
    PlanView->setColumnWidth(0, 60);
    PlanView->setColumnWidth(1, 320);
    PlanView->setColumnWidth(2, 60);

    QStringList notes;
    // Every status other than ready explains why nothing can be imported; the counts below are
    // added only for a ready plan.
    switch (plan.Status) {
    case banks::ipReady:
        break;
    case banks::ipNoLevelFolder:
        notes << QStringLiteral("У папці програми немає папки цього рівня (%1), тож імпортувати нікуди.")
                     .arg(QString::fromStdString(LevelInfo(plan.Level).Folder));
        break;
    case banks::ipSettingsNotAFile:
    case banks::ipSettingsUnreadable:
        notes << QStringLiteral("Не вдається прочитати лічильники з prog.ini (%1), тож невідомо, які номери вільні.")
                     .arg(QString::fromStdString(plan.Error));
        break;
    }
    if (plan.Status == banks::ipReady) {
        notes << QStringLiteral("Буде записано питань: %1; пропущено: %2.").arg(plan.Placed.size()).arg(plan.Skipped.size());
        if (plan.ReplacedCount() > 0)
            notes << QStringLiteral("Увага: буде замінено %1 (див. таблицю).").arg(ExistingQuestions(plan.ReplacedCount()));
        // The plural form agrees with the count; for example, 3 undrawn questions take the second
        // form.
        if (plan.UndrawnCount() > 0)
            notes << QStringLiteral("Увага: тест бере лише питання з номерами 0–%1, тож %2 із записаних питань у "
                                    "тестах не %3, доки ви не запишете їх на ці номери.")
                         .arg(QuestionNumbersDrawn - 1)
                         .arg(plan.UndrawnCount())
                         .arg(QString::fromUtf8(PluralForm(static_cast<int64_t>(plan.UndrawnCount()), "з'явиться", "з'являться", "з'являться")));
        // The counter note appears only when the import would move the counter.
        if (plan.CounterAfter != plan.Counter)
            notes << QStringLiteral("Лічильник рівня стане %1.").arg(plan.CounterAfter);
    }
    // The notes are joined into one paragraph, and the accessible name mirrors them so a screen
    // reader announces the same text.
    Notes->setText(notes.join(QLatin1Char(' ')));
    Notes->setAccessibleName(Notes->text());
    // Import stays disabled unless the plan is ready and places at least one question.
    ImportButton->setEnabled(plan.Status == banks::ipReady && !plan.Placed.empty());
}

// Files are named from FPlan's level and each lost number, while the reason shown is taken from
// the first entry only.
void TImportDialog::WarnOfRightsNotKept(const banks::TImportSave& save)
{
    if (save.RightsNotKept.empty())
        return;
    QStringList files;
    for (const banks::TRightsNotKept& lost : save.RightsNotKept)
        files << QString::fromStdString(QuestionFileNamePart(FPlan.Level, lost.Number));
    ShowRightsNotKept(this, files, QString::fromStdString(save.RightsNotKept.front().Reason));
}

void TImportDialog::ImportClicked()
{
    // Confirmation is asked only when existing questions would be replaced; declining leaves the
    // dialog open with nothing written.
    if (FPlan.ReplacedCount() > 0 &&
        !ConfirmDesk(this,
                     QStringLiteral("Імпорт замінить %1 рівня «%2» (їх перелічено в таблиці). "
                                    "Замінити?")
                         .arg(ExistingQuestions(FPlan.ReplacedCount()))
                         .arg(QString::fromStdString(banks::LevelCaption(FPlan.Level))),
                     QStringLiteral("&Замінити"), QStringLiteral("&Ні"), true))
        return;
    const banks::TImportSave save = banks::SaveImportPlan(FFolder, FImport, FPlan);
    switch (save.Status) {
    case banks::isSaved:
        break;
    // Nothing was written, so the dialog shows the fresh plan and stays open; the user must click
    // Import again to save it.
    case banks::isChanged:
        ShowDeskWarning(this, QStringLiteral("Поки ви дивилися на план, банк змінився: інша програма записала "
                                             "питання. Нічого не записано; перегляньте оновлений план."));
        Show(save.Fresh);
        return;
    case banks::isNothingToSave:
        return;
    // The fresh plan's notes explain why it cannot be imported.
    case banks::isNotReady:
        Show(save.Fresh);
        return;
    // Without the lock nothing is written and the dialog stays open.
    case banks::isNoLock:
        ShowDeskError(this, QStringLiteral("Нічого не записано: %1.\n\nЗмінювати банки питань можуть %2.")
                                .arg(QString::fromUtf8(save.Error.c_str()), WhoMayChangeTheBanks()));
        return;
    // A partial write still accepts the dialog, so the caller can read through Numbers() and
    // Summary() which questions were written.
    case banks::isFileFailed:
    case banks::isCounterFailed:
        ShowDeskError(this, QStringLiteral("Записано питань: %1 з %2; далі не вдалося: %3.\n\nЗмінювати банки питань "
                                           "можуть %4.")
                                .arg(save.Numbers.size())
                                .arg(FPlan.Placed.size())
                                .arg(QString::fromUtf8(save.Error.c_str()), WhoMayChangeTheBanks()));
        WarnOfRightsNotKept(save);
        FNumbers = save.Numbers;
        FSummary = QStringLiteral("Імпорт зупинився: записано питань %1.").arg(save.Numbers.size());
        accept();
        return;
    }
    // For a full save the summary gives the range from the first to the last written number, for
    // example 21–25.
    WarnOfRightsNotKept(save);
    FNumbers = save.Numbers;
    FSummary = QStringLiteral("Імпортовано питань: %1 (номери %2–%3), рівень «%4»; пропущено: %5.")
                   .arg(save.Numbers.size())
                   .arg(save.Numbers.front())
                   .arg(save.Numbers.back())
                   .arg(QString::fromStdString(banks::LevelCaption(FPlan.Level)))
                   .arg(FPlan.Skipped.size());
    accept();
}

}  // namespace desk
