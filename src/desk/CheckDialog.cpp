/*
 * Builds the bank-check window. Fill runs banks::CheckBank once on the folder and lays the report
 * out as a two-level tree: top lines for settings findings, for each level and for leftover
 * temporary files, with each finding as a child row of file, problem and fix. Every row stores its
 * level in an item role, and question rows also store their number; the selection fills the
 * Details label, and Choose reads the roles back to emit FileChosen. The constructor must fill the
 * model before spanning the top lines, and must connect the selection handler before it sets the
 * first current row, so that the first problem shows at once.
 */
#include "desk/CheckDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "banks/BankCheck.h"
#include "banks/LevelName.h"
#include "desk/FindingFixes.h"

namespace desk {
namespace {

// Item roles past Qt::UserRole store the level and the question number on every cell of a row, so
// Choose can read them from whichever column is current.
constexpr int LevelRole = Qt::UserRole + 1;
constexpr int NumberRole = Qt::UserRole + 2;

// Gives the word shown before each problem; a severity outside the three cases gives an empty
// word.
QString SeverityWord(banks::TSeverity severity)
{
    switch (severity) {
    case banks::TSeverity::Error: return QStringLiteral("помилка");
    case banks::TSeverity::Warning: return QStringLiteral("попередження");
    case banks::TSeverity::Info: return QStringLiteral("до відома");
    }
    return QString();
}

// Makes the three cells of one finding's row. Each cell is read-only, shows its own text as a
// tooltip and carries the level, so activating any column works the same.
QList<QStandardItem*> FindingRow(const banks::TFinding& finding, TLevel level)
{
    QString file = QString::fromStdString(finding.File);
    // A counter finding names no file, so the level's counter key is shown in its place.
    if (file.isEmpty() && finding.Kind == "counter")
        file = QString::fromStdString(LevelInfo(level).CounterKey);
    auto* fileItem = new QStandardItem(file);
    auto* problem = new QStandardItem(QStringLiteral("%1: %2").arg(SeverityWord(finding.Severity), ProblemText(finding)));
    auto* fix = new QStandardItem(FixFor(finding, level));
    for (QStandardItem* item : {fileItem, problem, fix}) {
        item->setEditable(false);
        item->setToolTip(item->text());
        item->setData(static_cast<int>(level), LevelRole);
        // Counter findings never get a number role, even when they have a number, so Choose opens
        // no question for them.
        if (finding.Number && finding.Kind != "counter")
            item->setData(*finding.Number, NumberRole);
    }
    // Errors are shown in dark red; warnings and notes keep the default colour.
    if (finding.Severity == banks::TSeverity::Error)
        problem->setForeground(QColor(170, 0, 0));
    return {fileItem, problem, fix};
}

}  // namespace

TCheckDialog::TCheckDialog(const std::string& folder, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CheckDialog"));
    setWindowTitle(QStringLiteral("Перевірка банків питань"));
    setAccessibleName(windowTitle());
    resize(900, 520);
    auto* layout = new QVBoxLayout(this);
    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("CheckSummary"));
    Summary->setWordWrap(true);
    layout->addWidget(Summary);

    auto* label = new QLabel(QStringLiteral("&Знайдене:"), this);
    layout->addWidget(label);
    auto* hint = new QLabel(QStringLiteral("Подвійне клацання або Enter на рядку з файлом показує це питання."), this);
    hint->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(hint);
    Problems = new QTreeView(this);
    Problems->setObjectName(QStringLiteral("CheckProblems"));
    Problems->setAccessibleName(QStringLiteral("Знайдене"));
    Problems->setAccessibleDescription(hint->text());
    Problems->setWordWrap(true);
    Problems->setUniformRowHeights(false);
    Problems->setAlternatingRowColors(true);
    Model = new QStandardItemModel(this);
    Model->setHorizontalHeaderLabels({QStringLiteral("Файл"), QStringLiteral("Що не так"), QStringLiteral("Як виправити")});
    Problems->setModel(Model);
    label->setBuddy(Problems);
    layout->addWidget(Problems, 1);

    Details = new QLabel(this);
    Details->setObjectName(QStringLiteral("CheckDetails"));
    Details->setWordWrap(true);
    Details->setTextFormat(Qt::PlainText);
    Details->setMinimumHeight(3 * Details->fontMetrics().lineSpacing());
    Details->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(Details);

    auto* buttons = new QDialogButtonBox(this);
    ShowButton = buttons->addButton(QStringLiteral("&Показати питання"), QDialogButtonBox::ActionRole);
    ShowButton->setAccessibleName(QStringLiteral("Показати питання"));
    // Auto-default is off on both buttons, so neither becomes the dialog's default button when it
    // gets focus.
    ShowButton->setAutoDefault(false);
    CloseButton = buttons->addButton(QStringLiteral("&Закрити"), QDialogButtonBox::RejectRole);
    CloseButton->setAccessibleName(QStringLiteral("Закрити"));
    CloseButton->setAutoDefault(false);
    connect(ShowButton, &QPushButton::clicked, this, &TCheckDialog::Choose);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The tree's activated signal (a double click or Enter on a row) does the same as pressing
    // «Показати питання».
    connect(Problems, &QTreeView::activated, this, &TCheckDialog::Choose);

    // Fill must run first, because the expanding and spanning below walk the rows it adds.
    Fill(folder);
    Problems->expandAll();
    // A level's line reads across the whole width; its findings stand in the columns under it.
    for (int row = 0; row < Model->rowCount(); ++row)
        Problems->setFirstColumnSpanned(row, QModelIndex(), true);
    Problems->header()->resizeSection(0, 140);
    Problems->header()->resizeSection(1, 380);
    // On each change of the current cell, Details shows the whole row: the file, problem and fix
    // from columns 0 to 2 of the same row. Top lines have no problem text, so only their title is
    // shown.
    connect(Problems->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        const QModelIndex row = index.siblingAtColumn(0);
        const QString file = row.data().toString();
        const QString problem = index.siblingAtColumn(1).data().toString();
        const QString fix = index.siblingAtColumn(2).data().toString();
        if (problem.isEmpty()) {
            Details->setText(file);
        } else {
            Details->setText(QStringLiteral("%1 — %2").arg(file, problem) +
                             (fix.isEmpty() ? QString() : QStringLiteral("\nЯк виправити: ") + fix));
        }
        Details->setAccessibleName(Details->text());
    });
    Problems->setFocus();
    // The first problem is shown at once, with its fix in full below.
    for (int row = 0; row < Model->rowCount(); ++row) {
        const QModelIndex level = Model->index(row, 0);
        if (Model->rowCount(level) > 0) {
            // Setting the current index fires the handler connected above, which fills Details. If
            // no top line has a child, nothing is selected and Details stays empty.
            Problems->setCurrentIndex(Model->index(0, 0, level));
            break;
        }
    }
}

void TCheckDialog::Fill(const std::string& folder)
{
    // The check runs once here, and the dialog shows that one report.
    const banks::TBankReport report = banks::CheckBank(folder);
    int errors = 0, warnings = 0;
    // Each settings finding gets its own top line and is counted as a warning, whatever its
    // severity. Its row is made with lvEasy as the level.
    for (const banks::TFinding& finding : report.Findings) {
        ++warnings;
        auto* top = new QStandardItem(QStringLiteral("Налаштування (prog.ini)"));
        top->setEditable(false);
        top->appendRow(FindingRow(finding, lvEasy));
        Model->appendRow(top);
    }
    for (const TLevel level : AllLevels) {
        // report.Levels is indexed by the level's integer value.
        const banks::TLevelReport& levelReport = report.Levels[static_cast<std::size_t>(level)];
        // Only errors and warnings are counted for the summary; notes are not.
        errors += levelReport.Count(banks::TSeverity::Error);
        warnings += levelReport.Count(banks::TSeverity::Warning);
        // Example: a level with 19 numbers present reads «…: питань 0–20 на місці 19 з 21».
        QString title = QString::fromStdString(banks::LevelLabel(level)) +
                        QStringLiteral(": питань 0–20 на місці %1 з 21").arg(levelReport.Present);
        if (levelReport.Findings.empty())
            title += QStringLiteral(" — усе гаразд");
        auto* top = new QStandardItem(title);
        top->setEditable(false);
        // The top line carries a level but no number, so activating it emits nothing.
        top->setData(static_cast<int>(level), LevelRole);
        for (const banks::TFinding& finding : levelReport.Findings)
            top->appendRow(FindingRow(finding, level));
        // Two blank cells give the top line three columns, like its children.
        auto* blank1 = new QStandardItem;
        auto* blank2 = new QStandardItem;
        blank1->setEditable(false);
        blank2->setEditable(false);
        Model->appendRow({top, blank1, blank2});
    }
    // Leftover temporary files get one top line with their count. Their rows carry no roles, so
    // Choose ignores them.
    if (!report.StaleTemporaries.empty()) {
        auto* top = new QStandardItem(QStringLiteral("Залишки перерваних збережень: %1").arg(report.StaleTemporaries.size()));
        top->setEditable(false);
        for (const std::string& name : report.StaleTemporaries) {
            auto* item = new QStandardItem(QString::fromStdString(name));
            item->setEditable(false);
            auto* fix = new QStandardItem(QStringLiteral("Нічого робити не треба: наступне збереження їх прибере."));
            fix->setEditable(false);
            top->appendRow({item, new QStandardItem(QStringLiteral("до відома: тимчасовий файл")), fix});
        }
        Model->appendRow(top);
    }
    // Example: 0 errors and 3 warnings give the second text with 3; any error gives the third text
    // with both counts.
    if (errors == 0 && warnings == 0)
        Summary->setText(QStringLiteral("Усі чотири банки в порядку: тест знайде кожне питання 0–20, і всі вони "
                                        "правильні."));
    else if (errors == 0)
        Summary->setText(QStringLiteral("Помилок немає, тести пройдуть. Попереджень: %1 — погляньте на них нижче.")
                             .arg(warnings));
    else
        Summary->setText(QStringLiteral("Помилок: %1, попереджень: %2. Помилки зупинять тест, коли випаде таке "
                                        "питання; нижче сказано, як виправити кожну.")
                             .arg(errors)
                             .arg(warnings));
    Summary->setAccessibleName(Summary->text());
}

void TCheckDialog::Choose()
{
    const QModelIndex index = Problems->currentIndex();
    if (!index.isValid())
        return;
    // Cells lacking either role (level top lines, counter findings, temporary files) return here
    // without a signal.
    const QVariant number = index.data(NumberRole);
    const QVariant level = index.data(LevelRole);
    if (!number.isValid() || !level.isValid())
        return;
    emit FileChosen(static_cast<TLevel>(level.toInt()), number.toInt());
}

}  // namespace desk
