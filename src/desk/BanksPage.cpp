/*
 * The page where a teacher keeps one level's question bank: a level box, the level's numbered
 * questions in a list, an editor for the question's file text with a preview of how a student will
 * see it, and buttons to save, revert, start a new question, replace a number, change the level's
 * counter, check the banks and import or export Aiken files. Its state is FTarget (what the editor
 * holds: nothing, a numbered question or a new one), FModified (unsaved edits), FSelecting (set
 * while the code moves the level box or the list itself, so that the change handlers ignore the
 * move) and FLoading (set while text is put into the editor, so that it is not taken as an edit).
 * A change of level or row first puts the old choice back, then asks through SettleUnsavedChanges,
 * and only then moves on, so a teacher who cancels stays where they were. Every write ends with
 * Reload and LoadTarget, so that the list, the counter and the editor show the files as they are
 * after it.
 */
#include "desk/BanksPage.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QTextBlock>
#include <QVBoxLayout>

#include "banks/AikenExport.h"
#include "banks/AikenImport.h"
#include "banks/BankCheck.h"
#include "banks/LevelName.h"
#include "banks/LevelWrites.h"
#include "core/TestRun.h"
#include "core/platform/Files.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "desk/CheckDialog.h"
#include "desk/CounterDialog.h"
#include "desk/DeskBoxes.h"
#include "desk/DeskRights.h"
#include "desk/FindingFixes.h"
#include "desk/ImportDialog.h"
#include "desk/QuestionListModel.h"
#include "desk/QuestionPreview.h"
#include "desk/QuestionTextEdit.h"
#include "desk/ReplaceDialog.h"
#include "ui/TextCodec.h"

namespace desk {
namespace {

// A new question's text before the teacher types: three empty question lines, then three empty
// answers each marked "0", so that the teacher only has to write and put "1" under the right one.
const QString NewQuestionTemplate = QStringLiteral("\r\n\r\n\r\n\r\n0\r\n\r\n0\r\n\r\n0");

// A file bigger than this is no Aiken file of a teacher's questions.
constexpr std::uint64_t LargestAikenFile = 4 * 1024 * 1024;

// A named push button whose accessible name is its caption without the '&' mnemonic marker, so
// "&Записати" is read as "Записати". Auto-default is off, so focusing the button never makes it
// the default button that Enter presses.
QPushButton* MakeButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    button->setAutoDefault(false);
    return button;
}

QString CheckMessage(TQuestionCheck check)
{
    switch (check) {
    case qcBadFlag4:
        return QStringLiteral("у 5-му рядку (позначка першої відповіді) має стояти «1» або «0» і нічого більше");
    case qcBadFlag6:
        return QStringLiteral("у 7-му рядку (позначка другої відповіді) має стояти «1» або «0» і нічого більше");
    case qcBadFlag8:
        return QStringLiteral("у 9-му рядку (позначка третьої відповіді) має стояти «1» або «0» і нічого більше");
    case qcTwoCorrect:
        return QStringLiteral("«1» стоїть під двома відповідями, а правильна має бути рівно одна");
    case qcThreeCorrect:
        return QStringLiteral("«1» стоїть під усіма трьома відповідями, а правильна має бути рівно одна");
    case qcNoCorrect:
        return QStringLiteral("жодну відповідь не позначено «1» як правильну");
    case qcValid:
        break;
    }
    return QString();
}

int LineOfCheck(TQuestionCheck check)
{
    switch (check) {
    case qcBadFlag4: return 4;
    case qcBadFlag6: return 6;
    case qcBadFlag8: return 8;
    default: return 4;
    }
}

// The first non-empty line of a question file, decoded from Windows-1251, to name the question in
// a message. It is empty when there are no bytes (the file is missing or unreadable) or when every
// line is empty.
QString FirstLineOf(const std::optional<std::string>& bytes)
{
    if (!bytes)
        return QString();
    const TReadQuestion question = ReadQuestionBytes(*bytes);
    for (const std::string& line : question.Lines)
        if (!line.empty())
            return FromCp1251(line);
    return QString();
}

}  // namespace

// Builds the widgets top to bottom and wires them only after all of them exist, so that filling
// the level box sends no signal to LevelChosen.
TBanksPage::TBanksPage(const std::string& folder, QWidget* parent) : QWidget(parent), FFolder(folder)
{
    setObjectName(QStringLiteral("BanksPage"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* levelLabel = new QLabel(QStringLiteral("Рі&вень:"), this);
    LevelBox = new QComboBox(this);
    LevelBox->setObjectName(QStringLiteral("LevelBox"));
    LevelBox->setAccessibleName(QStringLiteral("Рівень"));
    // Each item's data is the level's int value, which Level() reads back. LevelChosen,
    // ShowQuestion and ImportFile set the box's index from a level's int value, which picks the
    // right item only while the items are added in the order of their values, starting at 0.
    for (const TLevel level : AllLevels)
        LevelBox->addItem(QString::fromStdString(banks::LevelLabel(level)), static_cast<int>(level));
    levelLabel->setBuddy(LevelBox);
    top->addWidget(levelLabel);
    top->addWidget(LevelBox);
    top->addSpacing(16);
    CounterLabel = new QLabel(this);
    CounterLabel->setObjectName(QStringLiteral("CounterLabel"));
    top->addWidget(CounterLabel);
    CounterButton = MakeButton(QStringLiteral("Змінити &лічильник…"), QStringLiteral("CounterButton"), this);
    top->addWidget(CounterButton);
    top->addStretch();
    CheckButton = MakeButton(QStringLiteral("&Перевірити банки"), QStringLiteral("CheckButton"), this);
    ImportButton = MakeButton(QStringLiteral("&Імпорт з Aiken…"), QStringLiteral("ImportButton"), this);
    ExportButton = MakeButton(QStringLiteral("&Експорт в Aiken…"), QStringLiteral("ExportButton"), this);
    top->addWidget(CheckButton);
    top->addWidget(ImportButton);
    top->addWidget(ExportButton);
    layout->addLayout(top);

    CounterMeaningLabel = new QLabel(this);
    CounterMeaningLabel->setObjectName(QStringLiteral("CounterMeaning"));
    CounterMeaningLabel->setWordWrap(true);
    CounterMeaningLabel->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(CounterMeaningLabel);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    auto* listPart = new QWidget(splitter);
    auto* listLayout = new QVBoxLayout(listPart);
    listLayout->setContentsMargins(0, 0, 0, 0);
    auto* listLabel = new QLabel(QStringLiteral("Спис&ок питань рівня:"), listPart);
    listLayout->addWidget(listLabel);
    QuestionList = new QTableView(listPart);
    QuestionList->setObjectName(QStringLiteral("QuestionList"));
    QuestionList->setAccessibleName(QStringLiteral("Список питань рівня"));
    Model = new TQuestionListModel(this);
    QuestionList->setModel(Model);
    QuestionList->setSelectionBehavior(QAbstractItemView::SelectRows);
    QuestionList->setSelectionMode(QAbstractItemView::SingleSelection);
    QuestionList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QuestionList->setTabKeyNavigation(false);
    QuestionList->setWordWrap(false);
    QuestionList->verticalHeader()->hide();
    // One line of text plus 6 pixels of room per row, since word wrap is off and each row shows a
    // single line.
    QuestionList->verticalHeader()->setDefaultSectionSize(QuestionList->fontMetrics().height() + 6);
    QuestionList->horizontalHeader()->setStretchLastSection(true);
    QuestionList->setColumnWidth(TQuestionListModel::NumberColumn, 44);
    QuestionList->setColumnWidth(TQuestionListModel::QuestionColumn, 300);
    QuestionList->setColumnWidth(TQuestionListModel::AnswerColumn, 190);
    QuestionList->setColumnWidth(TQuestionListModel::CheckColumn, 130);
    listLabel->setBuddy(QuestionList);
    listLayout->addWidget(QuestionList);

    auto* editPart = new QWidget(splitter);
    auto* editLayout = new QHBoxLayout(editPart);
    editLayout->setContentsMargins(0, 0, 0, 0);
    auto* textColumn = new QVBoxLayout;
    EditorTitle = new QLabel(editPart);
    EditorTitle->setObjectName(QStringLiteral("EditorTitle"));
    EditorTitle->setWordWrap(true);
    QFont bold = EditorTitle->font();
    bold.setBold(true);
    EditorTitle->setFont(bold);
    textColumn->addWidget(EditorTitle);
    auto* textLabel = new QLabel(QStringLiteral("&Текст питання:"), editPart);
    auto* textHint = new QLabel(QStringLiteral("як у файлі: три рядки питання, потім кожна відповідь і під нею «1», "
                                               "якщо вона правильна, або «0»"),
                                editPart);
    textHint->setWordWrap(true);
    textHint->setForegroundRole(QPalette::PlaceholderText);
    auto* textLabels = new QHBoxLayout;
    textLabels->addWidget(textLabel);
    textLabels->addWidget(textHint, 1);
    textColumn->addLayout(textLabels);
    TextEdit = new TQuestionTextEdit(editPart);
    TextEdit->setAccessibleDescription(textHint->text());
    TextEdit->setMinimumHeight(150);
    textLabel->setBuddy(TextEdit);
    textColumn->addWidget(TextEdit, 1);
    auto* buttons = new QHBoxLayout;
    SaveButton = MakeButton(QStringLiteral("&Записати"), QStringLiteral("SaveButton"), editPart);
    SaveButton->setToolTip(QStringLiteral("Записати питання у його файл (Ctrl+S)"));
    RevertButton = MakeButton(QStringLiteral("&Скасувати зміни"), QStringLiteral("RevertButton"), editPart);
    NewButton = MakeButton(QStringLiteral("&Нове питання"), QStringLiteral("NewButton"), editPart);
    NewButton->setToolTip(QStringLiteral("Почати нове питання; «Записати» дасть йому вільний номер"));
    ReplaceButton = MakeButton(QStringLiteral("За&мінити…"), QStringLiteral("ReplaceButton"), editPart);
    ReplaceButton->setToolTip(QStringLiteral("Записати цей текст на вибраний номер 0–20 замість питання, що там є"));
    for (QPushButton* button : {SaveButton, RevertButton, NewButton, ReplaceButton})
        buttons->addWidget(button);
    buttons->addStretch();
    textColumn->addLayout(buttons);
    editLayout->addLayout(textColumn, 1);

    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(new QLabel(QStringLiteral("Як його побачить учень:"), editPart));
    Preview = new TQuestionPreview(editPart);
    previewColumn->addWidget(Preview);
    PreviewNotes = new QLabel(editPart);
    PreviewNotes->setObjectName(QStringLiteral("PreviewNotes"));
    PreviewNotes->setWordWrap(true);
    // The notes are kept to the preview's width, so that long notes wrap under the preview instead
    // of widening the column.
    PreviewNotes->setMaximumWidth(Preview->width());
    // Plain text, because a note can quote a character the teacher typed, such as '<', which rich
    // text would take as markup.
    PreviewNotes->setTextFormat(Qt::PlainText);
    QPalette red = PreviewNotes->palette();
    red.setColor(QPalette::WindowText, QColor(170, 0, 0));
    PreviewNotes->setPalette(red);
    previewColumn->addWidget(PreviewNotes);
    previewColumn->addStretch();
    editLayout->addLayout(previewColumn);
    splitter->addWidget(listPart);
    splitter->addWidget(editPart);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    setTabOrder(LevelBox, CounterButton);
    setTabOrder(CounterButton, CheckButton);
    setTabOrder(CheckButton, ImportButton);
    setTabOrder(ImportButton, ExportButton);
    setTabOrder(ExportButton, QuestionList);
    setTabOrder(QuestionList, TextEdit);
    setTabOrder(TextEdit, SaveButton);
    setTabOrder(SaveButton, RevertButton);
    setTabOrder(RevertButton, NewButton);
    setTabOrder(NewButton, ReplaceButton);

    // These signals also fire when the code itself changes the box or the selection. The handlers
    // ignore them while FSelecting is set, and every programmatic move that must not load a
    // question is wrapped in it.
    connect(LevelBox, &QComboBox::currentIndexChanged, this, &TBanksPage::LevelChosen);
    connect(QuestionList->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TBanksPage::RowChosen);
    connect(TextEdit, &QPlainTextEdit::textChanged, this, &TBanksPage::TextChanged);
    connect(SaveButton, &QPushButton::clicked, this, &TBanksPage::SaveClicked);
    connect(RevertButton, &QPushButton::clicked, this, &TBanksPage::RevertClicked);
    connect(NewButton, &QPushButton::clicked, this, &TBanksPage::NewClicked);
    connect(ReplaceButton, &QPushButton::clicked, this, &TBanksPage::ReplaceClicked);
    connect(CounterButton, &QPushButton::clicked, this, &TBanksPage::CounterClicked);
    connect(CheckButton, &QPushButton::clicked, this, &TBanksPage::CheckClicked);
    connect(ImportButton, &QPushButton::clicked, this, &TBanksPage::ImportClicked);
    connect(ExportButton, &QPushButton::clicked, this, &TBanksPage::ExportClicked);
    // Ctrl+S goes through the Save button's enabled state, so the key saves only when the button
    // could be pressed.
    auto* saveKey = new QShortcut(QKeySequence::Save, this);
    connect(saveKey, &QShortcut::activated, this, [this] {
        if (SaveButton->isEnabled())
            SaveClicked();
    });

    // Fills the list before anything is selected. Selecting the first row then reaches RowChosen
    // with FSelecting clear and nothing modified, so the first question loads into the editor.
    Reload();
    if (Model->rowCount() > 0)
        SelectNumber(Model->Listing().Rows.front().Number);
}

// The level comes from the current item's data, not from its index.
TLevel TBanksPage::Level() const
{
    return static_cast<TLevel>(LevelBox->currentData().toInt());
}

// Only a numbered question has a number. A new question, or an empty editor, gives nullopt.
std::optional<int32_t> TBanksPage::EditedNumber() const
{
    if (FTarget.Kind == TTarget::OnNumber)
        return FTarget.Number;
    return std::nullopt;
}

bool TBanksPage::HasUnsavedChanges() const
{
    return FModified;
}

// Checks the whole bank with CheckBank and lists the current level against that report, so the
// list's check column shows the files as they are now. While the model is replaced and the edited
// number's row is selected again, FSelecting is set, so that the move does not reach RowChosen and
// reload the editor over unsaved text. The earlier value is restored afterwards instead of being
// cleared, so a caller's own guard stays in place.
void TBanksPage::Reload()
{
    const banks::TBankReport report = banks::CheckBank(FFolder);
    const bool wasSelecting = FSelecting;
    FSelecting = true;
    Model->SetListing(ListLevel(FFolder, Level(), report));
    if (FTarget.Kind == TTarget::OnNumber) {
        // If the edited number is no longer listed, the selection stays as the new model leaves
        // it.
        const int row = Model->RowOf(FTarget.Number);
        if (row >= 0)
            QuestionList->selectionModel()->setCurrentIndex(Model->index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                                   QItemSelectionModel::Rows);
    }
    FSelecting = wasSelecting;
    UpdateCounter();
    UpdateButtons();
}

// exists is true only when some row has the counter's own number and its file is present. For
// example, a counter of 21 with row 21 missing gives false, and CounterMeaning words the meaning
// from that.
void TBanksPage::UpdateCounter()
{
    const TLevelListing& listing = Model->Listing();
    CounterLabel->setText(QStringLiteral("Лічильник: %1").arg(listing.Counter));
    CounterLabel->setAccessibleName(CounterLabel->text());
    bool exists = false;
    for (const TQuestionRow& row : listing.Rows)
        exists = exists || (row.Number == listing.Counter && row.Present);
    CounterMeaningLabel->setText(CounterMeaning(Level(), listing.Counter, exists));
}

void TBanksPage::UpdateButtons()
{
    // Save is enabled for any edit, always for a new question, and for a numbered question whose
    // file was not read (missing or unreadable), so that the template can be written there without
    // typing. Replace only needs a question in the editor.
    SaveButton->setEnabled(FTarget.Kind != TTarget::NoQuestion && (FModified || FTarget.Kind == TTarget::NewQuestion ||
                                                             (FTarget.Kind == TTarget::OnNumber && !FTarget.Seen)));
    RevertButton->setEnabled(FModified);
    ReplaceButton->setEnabled(FTarget.Kind != TTarget::NoQuestion);
    TextEdit->setEnabled(FTarget.Kind != TTarget::NoQuestion);
}

// Returns true when the caller may go on: nothing is unsaved, the teacher saved and the save
// succeeded, or the teacher discarded the edits. Cancel, or a save that failed or was refused,
// keeps the edits and returns false.
bool TBanksPage::SettleUnsavedChanges()
{
    if (!FModified)
        return true;
    const QString what = FTarget.Kind == TTarget::NewQuestion
                             ? QStringLiteral("Нове питання ще не записано.")
                             : QStringLiteral("Зміни в питанні %1 ще не записано.").arg(FTarget.Number);
    switch (AskAboutUnsaved(this, what + QStringLiteral(" Записати їх?"))) {
    case TUnsavedAnswer::Save:
        SaveClicked();
        // SaveClicked clears FModified only when the file was written, so a failed or refused save
        // keeps the caller where it is.
        return !FModified;
    case TUnsavedAnswer::Discard:
        // Discarding only clears the flag. The editor's text stays until the caller loads what
        // comes next.
        FModified = false;
        return true;
    case TUnsavedAnswer::Cancel:
        break;
    }
    return false;
}

void TBanksPage::LevelChosen(int)
{
    static_cast<void>(0);
    if (FSelecting)
        return;
    // The level box has moved already; for a teacher who chose to stay it goes back.
    const TLevel chosen = Level();
    const TLevel before = static_cast<TLevel>(Model->Listing().Level);
    // The box goes back to the listing's level before the question is asked, so that during the
    // question and after a Cancel it shows the level the editor belongs to. FSelecting keeps both
    // moves of the box from coming back into this handler.
    if (chosen != before) {
        FSelecting = true;
        LevelBox->setCurrentIndex(static_cast<int>(before));
        FSelecting = false;
        if (!SettleUnsavedChanges())
            return;
        FSelecting = true;
        LevelBox->setCurrentIndex(static_cast<int>(chosen));
        FSelecting = false;
    }
    // The editor is emptied and then filled from the new level's first row. With no rows, it stays
    // empty and disabled.
    FTarget = TTarget();
    FModified = false;
    Reload();
    if (Model->rowCount() > 0)
        SelectNumber(Model->Listing().Rows.front().Number);
    else
        LoadTarget(TTarget(), QString());
}

// A number that is not listed changes nothing. Setting the current index emits currentRowChanged,
// so unless FSelecting is set, RowChosen loads that question, asking about unsaved changes first.
void TBanksPage::SelectNumber(int32_t number)
{
    const int row = Model->RowOf(number);
    if (row < 0)
        return;
    // ClearAndSelect with Rows keeps the single-selection list to one whole row.
    QuestionList->selectionModel()->setCurrentIndex(Model->index(row, 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QuestionList->scrollTo(Model->index(row, 0));
}

// Moving the box runs LevelChosen, which may ask about unsaved changes and put the box back on
// Cancel. A box that still differs from level therefore means the teacher stayed, and nothing is
// selected.
void TBanksPage::ShowQuestion(TLevel level, int32_t number)
{
    if (level != Level()) {
        LevelBox->setCurrentIndex(static_cast<int>(level));
        if (Level() != level)
            return;  // the teacher chose to stay with unsaved changes
    }
    SelectNumber(number);
}

void TBanksPage::RowChosen(const QModelIndex& current, const QModelIndex& previous)
{
    if (FSelecting || !current.isValid())
        return;
    const int32_t wanted = Model->Listing().Rows.at(static_cast<std::size_t>(current.row())).Number;
    // Choosing again the question that holds unsaved edits keeps those edits instead of reading
    // the file over them.
    if (FTarget.Kind == TTarget::OnNumber && FTarget.Number == wanted && FModified)
        return;
    // The list has already moved. It goes back to the previous row, or to no row, while the
    // teacher is asked, and goes forward again only if SettleUnsavedChanges lets it.
    if (FModified) {
        const std::optional<int32_t> before =
            previous.isValid() ? std::optional<int32_t>(Model->Listing().Rows.at(static_cast<std::size_t>(previous.row())).Number)
                               : std::nullopt;
        FSelecting = true;
        if (before)
            SelectNumber(*before);
        else
            QuestionList->selectionModel()->clear();
        FSelecting = false;
        if (!SettleUnsavedChanges())
            return;
        FSelecting = true;
        SelectNumber(wanted);
        FSelecting = false;
    }
    // The row is looked up again by number, because a save made in SettleUnsavedChanges reloads
    // the model and current.row() may now point at another question.
    const int row = Model->RowOf(wanted);
    if (row < 0)
        return;
    const TQuestionRow& question = Model->Listing().Rows.at(static_cast<std::size_t>(row));
    TTarget target;
    target.Kind = TTarget::OnNumber;
    target.Number = question.Number;
    // Seen holds the bytes that were read. A later save compares the file against them to notice
    // another program's change. A present file with no bytes is unreadable. A missing or
    // unreadable file opens the template instead.
    target.Seen = question.Bytes;
    target.Unreadable = question.Present && !question.Bytes;
    LoadTarget(target, question.Bytes ? FromCp1251(*question.Bytes) : NewQuestionTemplate);
}

// FLoading keeps the text that is put in from counting as an edit. The editor title is worded from
// the target's kind, and the preview is rebuilt at the end.
void TBanksPage::LoadTarget(const TTarget& target, const QString& text)
{
    FTarget = target;
    FLoading = true;
    TextEdit->SetQuestionText(text);
    FLoading = false;
    FModified = false;
    // The file name is used only in the numbered titles. For a new question or an empty editor,
    // target.Number is not a question's number.
    const QString file = QString::fromStdString(QuestionFileNamePart(Level(), target.Number));
    switch (target.Kind) {
    case TTarget::NoQuestion:
        EditorTitle->setText(QStringLiteral("Виберіть питання у списку або натисніть «Нове питання»."));
        break;
    case TTarget::OnNumber:
        if (target.Unreadable)
            EditorTitle->setText(QStringLiteral("Питання %1 (%2) не читається. «Записати» запише на його місце "
                                                "нове питання.")
                                     .arg(target.Number)
                                     .arg(file));
        else if (!target.Seen)
            EditorTitle->setText(QStringLiteral("Питання %1: файлу %2 немає. Напишіть питання й натисніть "
                                                "«Записати».")
                                     .arg(target.Number)
                                     .arg(file));
        else
            EditorTitle->setText(QStringLiteral("Питання %1 (файл %2)").arg(target.Number).arg(file));
        break;
    case TTarget::NewQuestion: {
        // The number that a save would give, from FreeQuestionNumber. If it is not below
        // QuestionNumbersDrawn, the title warns that the test will not draw the question unless it
        // is written over a drawn number with Replace.
        const std::optional<int32_t> number =
            banks::FreeQuestionNumber(FFolder, Level(), Model->Listing().Counter);
        QString title = QStringLiteral("Нове питання рівня «%1»").arg(QString::fromStdString(banks::LevelCaption(Level())));
        if (number) {
            title += QStringLiteral(": «Записати» дасть йому номер %1").arg(*number);
            if (*number >= QuestionNumbersDrawn)
                title += QStringLiteral(" — а тест бере лише 0–%1; щоб питання потрапило в тест, запишіть його "
                                        "кнопкою «Замінити…» на місце іншого")
                             .arg(QuestionNumbersDrawn - 1);
        }
        EditorTitle->setText(title + QStringLiteral("."));
        break;
    }
    }
    EditorTitle->setAccessibleName(EditorTitle->text());
    // TextChanged rebuilds the preview and notes for the loaded text. Because FLoading is already
    // clear here, it sets FModified, and the next line clears it again.
    TextChanged();
    FModified = false;
    UpdateButtons();
}

// Runs on every edit and from LoadTarget, and builds the preview the way the test reads the file.
// Question lines are parts 0–2, answer k is part 3+2k and its flag is part 4+2k, so the answers
// are parts 3, 5 and 7 with flags at 4, 6 and 8. Missing parts read as empty. The right answer is
// the one whose flag is exactly "1", and only when exactly one flag is: for flags "1", "0", "1",
// marked is 2, correct becomes -1 and no answer is shown as right.
void TBanksPage::TextChanged()
{
    if (!FLoading)
        FModified = true;
    const QString text = TextEdit->QuestionText();
    std::array<QString, 3> lines, answers;
    int correct = -1;
    if (FTarget.Kind != TTarget::NoQuestion) {
        const std::optional<std::string> bytes = ToCp1251(text);
        // Shown as the test will read the file; characters the file cannot hold are shown as typed,
        // and the note below says that they cannot be saved.
        const std::vector<std::string> parts = SplitQuestionText(text.toStdString());
        const auto line = [&](std::size_t i) { return i < parts.size() ? QString::fromStdString(parts[i]) : QString(); };
        int marked = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            lines[k] = line(k);
            answers[k] = line(3 + 2 * k);
            if (line(4 + 2 * k) == QStringLiteral("1")) {
                ++marked;
                correct = static_cast<int>(k);
            }
        }
        if (marked != 1)
            correct = -1;
        Preview->ShowQuestion(lines, answers, correct);
        QStringList notes = Preview->ProblemTexts();
        char32_t bad = 0;
        // Names the first character that Windows-1251 cannot hold. The check's note is prepended
        // after it, so the notes read: the format problem, then the character, then the preview's
        // own problems.
        if (!ToCp1251(text, &bad))
            notes.prepend(QStringLiteral("Символ «%1» не можна записати у файл питання (Windows-1251): замініть його.")
                              .arg(QString::fromUcs4(&bad, 1)));
        if (const TQuestionCheck check = CheckQuestionText(text.toStdString()); check != qcValid)
            notes.prepend(QStringLiteral("Ще не можна записати: %1.").arg(CheckMessage(check)));
        PreviewNotes->setText(notes.join(QLatin1Char('\n')));
        static_cast<void>(bytes);
    } else {
        Preview->Clear();
        PreviewNotes->clear();
    }
    UpdateButtons();
}

// Returns the bytes to write, or nullopt after it shows the error and puts the cursor on the
// fault, so that nothing is asked or written for text the file cannot take.
std::optional<std::string> TBanksPage::TextToSave()
{
    const QString text = TextEdit->QuestionText();
    // The flag lines are plain ASCII in any code page, so the editor's checks come first, as the
    // program's editor makes them.
    if (const TQuestionCheck check = CheckQuestionText(text.toStdString()); check != qcValid) {
        ShowDeskError(this, QStringLiteral("Ви не вірно написали текст файлу: %1. Питання не записано.")
                                .arg(CheckMessage(check)));
        TextEdit->SelectLine(LineOfCheck(check));
        return std::nullopt;
    }
    char32_t bad = 0;
    std::optional<std::string> bytes = ToCp1251(text, &bad);
    // The bad character is named with its code in upper-case hex, padded to four digits, so 'ş'
    // shows as U+015F and a character beyond the BMP shows with all its digits.
    if (!bytes) {
        const QString character = QString::fromUcs4(&bad, 1);
        ShowDeskError(this, QStringLiteral("Текст містить символ «%1» (U+%2), якого немає в кодуванні Windows-1251. "
                                           "Питання не записано: замініть або вилучіть цей символ.")
                                .arg(character, QString::number(static_cast<uint>(bad), 16).toUpper().rightJustified(4, u'0')));
        // Searches the editor's whole plain text for the first place that character occurs.
        // character.size() is 2 for a character outside the BMP, so the selection covers both
        // halves of its surrogate pair.
        const qsizetype at = TextEdit->toPlainText().indexOf(character);
        if (at >= 0) {
            QTextCursor cursor(TextEdit->document());
            cursor.setPosition(static_cast<int>(at));
            cursor.setPosition(static_cast<int>(at + character.size()), QTextCursor::KeepAnchor);
            TextEdit->setTextCursor(cursor);
        }
        TextEdit->setFocus();
        return std::nullopt;
    }
    return bytes;
}

// Gives what was not written and the system's reason, and adds who may change the banks, since a
// write can fail for lack of rights.
void TBanksPage::ReportWriteFailure(const QString& what, const std::string& error)
{
    ShowDeskError(this, QStringLiteral("%1 не записано: %2.\n\nЯкщо у вас немає права змінювати банки питань: "
                                       "змінювати їх можуть %3.")
                            .arg(what, QString::fromUtf8(error.c_str()), WhoMayChangeTheBanks()));
}

// Writes bytes to the number's file, with seen as what the editor believes is there now. A status
// of wsChanged means the file changed since then. For an unreadable file the teacher must agree
// first, and the call is then made with overwrite set. Returns true only for wsSaved.
bool TBanksPage::SaveOnNumber(int32_t number, const std::string& bytes, std::optional<std::string> seen, bool unreadable)
{
    const QString file = QString::fromStdString(QuestionFileNamePart(Level(), number));
    bool overwrite = false;
    if (unreadable) {
        if (!ConfirmDesk(this,
                         QStringLiteral("Файл %1 не вдається прочитати, тож не видно, що в ньому. Записати питання на "
                                        "його місце?")
                             .arg(file),
                         QStringLiteral("&Так"), QStringLiteral("&Ні"), true))
            return false;
        overwrite = true;
    }
    for (;;) {
        const banks::TWriteResult result = banks::SaveQuestionAt(FFolder, Level(), number, bytes, seen, overwrite);
        switch (result.Status) {
        case banks::wsSaved:
            // The file was written but its rights could not be kept. The teacher is told, and the
            // save still counts as done.
            if (!result.RightsNotKept.empty())
                ShowRightsNotKept(this, {file}, QString::fromStdString(result.RightsNotKept));
            return true;
        case banks::wsChanged: {
            QString now = result.Current ? QStringLiteral("Тепер там питання «%1».").arg(FirstLineOf(result.Current))
                                         : QStringLiteral("Тепер цього файлу немає.");
            const int answer = AskDesk(
                this,
                QStringLiteral("Файл %1 змінився, поки ви над ним працювали: його записала інша програма, "
                               "наприклад редактор питань на іншому комп'ютері. %2\n\nЗаписати ваш текст замість "
                               "нього?")
                    .arg(file, now),
                {QStringLiteral("&Записати мій текст"), QStringLiteral("&Показати, що там тепер"),
                 QStringLiteral("Скасувати")},
                2, 2);
            // Writing anyway takes the file's current content as the new seen and tries again, so
            // a further change made in between is caught again instead of being overwritten.
            if (answer == 0) {
                seen = result.Current;
                continue;
            }
            // Showing the file replaces the editor's text and drops the edits, but only while the
            // editor still holds this number, since Replace can write to another number. Reload
            // then refreshes the list.
            if (answer == 1 && FTarget.Kind == TTarget::OnNumber && FTarget.Number == number) {
                TTarget target = FTarget;
                target.Seen = result.Current;
                target.Unreadable = false;
                LoadTarget(target, result.Current ? FromCp1251(*result.Current) : NewQuestionTemplate);
                Reload();
            }
            return false;
        }
        case banks::wsInvalid:
            ShowDeskError(this, QStringLiteral("Ви не вірно написали текст файлу: %1.").arg(CheckMessage(result.Check)));
            return false;
        default:
            ReportWriteFailure(QStringLiteral("Питання %1 (%2)").arg(number).arg(file), result.Error);
            return false;
        }
    }
}

// A numbered question is written over its own file. A new one takes a free number from
// SaveQuestionAtFreeNumber. Either way, after success the written bytes become Seen, the baseline
// for the next save, and the editor is reloaded from them, so it shows the text as decoded from
// what was written.
void TBanksPage::SaveClicked()
{
    if (FTarget.Kind == TTarget::NoQuestion)
        return;
    const std::optional<std::string> bytes = TextToSave();
    if (!bytes)
        return;
    if (FTarget.Kind == TTarget::OnNumber) {
        if (!SaveOnNumber(FTarget.Number, *bytes, FTarget.Seen, FTarget.Unreadable))
            return;
        FTarget.Seen = *bytes;
        FTarget.Unreadable = false;
        FModified = false;
        Reload();
        LoadTarget(FTarget, FromCp1251(*bytes));
        emit Said(QStringLiteral("Питання %1 записано.").arg(FTarget.Number));
        return;
    }
    const banks::TWriteResult result = banks::SaveQuestionAtFreeNumber(FFolder, Level(), *bytes);
    switch (result.Status) {
    case banks::wsSaved:
        break;
    case banks::wsNoFreeNumber:
        ShowDeskError(this, QStringLiteral("Вільного номера для нового питання не лишилося. Питання не записано."));
        return;
    case banks::wsInvalid:
        ShowDeskError(this, QStringLiteral("Ви не вірно написали текст файлу: %1.").arg(CheckMessage(result.Check)));
        return;
    // The question's file was written and only the counter failed, so this case goes on as a save
    // while the teacher is told about the counter.
    case banks::wsCounterFailed:
        ShowDeskError(this, QStringLiteral("Питання записано під номером %1, але лічильник не вдалося змінити (%2), "
                                           "тож редактор питань спершу запропонує замінити цей файл.")
                                .arg(result.Number)
                                .arg(QString::fromUtf8(result.Error.c_str())));
        break;
    default:
        ReportWriteFailure(QStringLiteral("Нове питання"), result.Error);
        return;
    }
    // The new question becomes a numbered one before Reload, so that Reload selects its row again.
    FTarget.Kind = TTarget::OnNumber;
    FTarget.Number = result.Number;
    FTarget.Seen = *bytes;
    FTarget.Unreadable = false;
    FModified = false;
    Reload();
    LoadTarget(FTarget, FromCp1251(*bytes));
    SelectNumber(result.Number);
    // A number outside 0 to QuestionNumbersDrawn-1 is never drawn by the test, so the teacher is
    // warned that Replace is needed to put the question in tests.
    if (result.Number >= QuestionNumbersDrawn || result.Number < 0)
        ShowDeskWarning(this, QStringLiteral("Питання записано під номером %1. Тест бере лише питання 0–%2, тож у "
                                             "тестах воно не з'явиться, доки ви не запишете його на один із цих "
                                             "номерів кнопкою «Замінити…».")
                                  .arg(result.Number)
                                  .arg(QuestionNumbersDrawn - 1));
    emit Said(QStringLiteral("Нове питання записано під номером %1.").arg(result.Number));
}

// Goes back to the bytes last read or written. It falls back to the template when there are none:
// a new question, or a missing or unreadable file.
void TBanksPage::RevertClicked()
{
    LoadTarget(FTarget, FTarget.Seen ? FromCp1251(*FTarget.Seen) : NewQuestionTemplate);
}

void TBanksPage::NewClicked()
{
    if (!SettleUnsavedChanges())
        return;
    FSelecting = true;
    QuestionList->selectionModel()->clear();
    FSelecting = false;
    TTarget target;
    target.Kind = TTarget::NewQuestion;
    LoadTarget(target, NewQuestionTemplate);
    TextEdit->SelectLine(0);
}

// The text is checked and converted before the dialog opens, so nothing is asked about text that
// cannot be written. The suggested number is the edited one when it lies in 0 to
// QuestionNumbersDrawn-1, otherwise 0.
void TBanksPage::ReplaceClicked()
{
    if (FTarget.Kind == TTarget::NoQuestion)
        return;
    const std::optional<std::string> bytes = TextToSave();
    if (!bytes)
        return;
    int32_t suggested = 0;
    if (FTarget.Kind == TTarget::OnNumber && FTarget.Number >= 0 && FTarget.Number < QuestionNumbersDrawn)
        suggested = FTarget.Number;
    TReplaceDialog dialog(FFolder, Level(), suggested, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int32_t number = dialog.Number();
    const TReplaceDialog::TOnNumber there = dialog.WhatIsThere();
    // A confirmation is asked only when a file is there. An unreadable one is named as such, and
    // SaveOnNumber then asks about it again before writing.
    if (there.Present &&
        !ConfirmDesk(this,
                     QStringLiteral("Питання %1 («%2») буде замінено текстом із поля «Текст питання». Замінити?")
                         .arg(number)
                         .arg(there.Bytes ? FirstLineOf(there.Bytes) : QStringLiteral("файл не читається")),
                     QStringLiteral("&Замінити"), QStringLiteral("&Ні"), true))
        return;
    // The file's bytes from the dialog serve as seen, so a change made after the dialog read them
    // is still caught.
    if (!SaveOnNumber(number, *bytes, there.Bytes, there.Present && !there.Bytes))
        return;
    // The editor now belongs to the replaced number. The question it came from keeps its file as
    // it was.
    FTarget.Kind = TTarget::OnNumber;
    FTarget.Number = number;
    FTarget.Seen = *bytes;
    FTarget.Unreadable = false;
    FModified = false;
    Reload();
    LoadTarget(FTarget, FromCp1251(*bytes));
    SelectNumber(number);
    emit Said(QStringLiteral("Питання %1 замінено.").arg(number));
}

// After the counter is written, Reload refreshes the counter label and its meaning. A new
// question's title is rebuilt from its current text, since the free number it announces depends on
// the counter.
void TBanksPage::CounterClicked()
{
    TCounterDialog dialog(FFolder, Level(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const banks::TWriteResult result = banks::SetLevelCounter(FFolder, Level(), dialog.Value());
    if (result.Status != banks::wsSaved) {
        ReportWriteFailure(QStringLiteral("Лічильник"), result.Error);
        return;
    }
    Reload();
    if (FTarget.Kind == TTarget::NewQuestion)
        LoadTarget(FTarget, TextEdit->QuestionText());
    emit Said(QStringLiteral("Лічильник рівня «%1»: %2.")
                  .arg(QString::fromStdString(banks::LevelCaption(Level())))
                  .arg(dialog.Value()));
}

// A file chosen in the check dialog closes the dialog and then shows that question, which may ask
// about unsaved changes. Reload runs after the dialog in any case, so the list's checks show the
// bank as it is afterwards.
void TBanksPage::CheckClicked()
{
    TCheckDialog dialog(FFolder, this);
    connect(&dialog, &TCheckDialog::FileChosen, this, [this, &dialog](TLevel level, int32_t number) {
        dialog.accept();
        ShowQuestion(level, number);
    });
    dialog.exec();
    Reload();
}

// Unsaved changes are settled before the file is chosen, since an accepted import empties the
// editor.
void TBanksPage::ImportClicked()
{
    if (!SettleUnsavedChanges())
        return;
    QFileDialog dialog(this, QStringLiteral("Імпорт питань з файлу Aiken"));
    dialog.setObjectName(QStringLiteral("ImportFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Файли Aiken (*.txt)"), QStringLiteral("Усі файли (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    ImportFile(dialog.selectedFiles().first());
}

// Hands the figures to the list model.
void TBanksPage::SetFigures(const TFiguresMap& figures)
{
    Model->SetFigures(figures);
}

// Checks the chosen path in order: it must be a file, it must not exceed the size limit, it must
// be readable, and it must decode as Aiken with at least one question or problem. Each failure
// stops before the import dialog opens.
void TBanksPage::ImportFile(const QString& chosen)
{
    const QString fileName = QDir::toNativeSeparators(chosen);
    const std::string name = fileName.toStdString();
    std::uint64_t size = 0;
    if (PathKindOf(name) != pkFile) {
        ShowDeskError(this, QStringLiteral("«%1» — не файл.").arg(fileName));
        return;
    }
    if (!FileSizeOf(name, size) && size > LargestAikenFile) {
        ShowDeskError(this, QStringLiteral("Файл «%1» завеликий для файлу питань (понад 4 МБ).").arg(fileName));
        return;
    }
    std::string bytes;
    if (const TSystemError error = ReadWholeFile(name, bytes)) {
        ShowDeskError(this, QStringLiteral("Не вдається прочитати файл «%1»: %2.")
                                .arg(fileName, QString::fromUtf8(SystemReason(error).c_str())));
        return;
    }
    const banks::TAikenImport import = banks::ReadAikenImport(bytes);
    if (!import.Decoded.Error.empty()) {
        ShowDeskError(this, QStringLiteral("Файл «%1»: %2. Нічого не імпортовано.")
                                .arg(fileName, QString::fromStdString(import.Decoded.Error)));
        return;
    }
    if (import.Questions.empty() && import.Problems.empty()) {
        ShowDeskError(this, QStringLiteral("У файлі «%1» немає жодного питання у форматі Aiken.").arg(fileName));
        return;
    }
    TImportDialog dialog(FFolder, Level(), import, fileName, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // After an accepted import, the editor is emptied. The box moves to the imported level under
    // FSelecting so that LevelChosen does not run, Reload lists that level, and selecting the
    // first imported number loads it through RowChosen.
    FTarget = TTarget();
    FModified = false;
    if (dialog.ImportedLevel() != Level()) {
        FSelecting = true;
        LevelBox->setCurrentIndex(static_cast<int>(dialog.ImportedLevel()));
        FSelecting = false;
    }
    Reload();
    if (!dialog.Numbers().empty())
        SelectNumber(dialog.Numbers().front());
    emit Said(dialog.Summary());
}

// The first answer (0) exports only the test's questions, the second (1) exports all questions of
// the level, and the third (2) cancels. The level caption plus ".txt" is offered as the file name.
void TBanksPage::ExportClicked()
{
    const int scope = AskDesk(this,
                              QStringLiteral("Експортувати питання рівня «%1» у файл Aiken для Moodle. Які питання?")
                                  .arg(QString::fromStdString(banks::LevelCaption(Level()))),
                              {QStringLiteral("Лише питання &тесту (0–20)"), QStringLiteral("&Усі питання рівня"),
                               QStringLiteral("Скасувати")},
                              0, 2);
    if (scope == 2)
        return;
    QFileDialog dialog(this, QStringLiteral("Експорт питань у файл Aiken"));
    dialog.setObjectName(QStringLiteral("ExportFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("Файли Aiken (*.txt)")});
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.selectFile(QString::fromStdString(banks::LevelCaption(Level())) + QStringLiteral(".txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = QDir::toNativeSeparators(dialog.selectedFiles().first());
    const banks::TAikenExport exported = banks::ExportAikenLevel(FFolder, Level(), scope == 1);
    // A missing level folder, or nothing exportable, stops before the chosen file is touched.
    if (exported.LevelFolderMissing) {
        ShowDeskError(this, QStringLiteral("Папки рівня немає: експортувати нічого."));
        return;
    }
    if (exported.Written == 0) {
        ShowDeskError(this, QStringLiteral("Жодного питання рівня не можна експортувати; файл не записано."));
        return;
    }
    // Only rsReplaced counts as written. Any other stage is reported with its system error.
    const TReplaceResult written = ReplaceFileContents(fileName.toStdString(), exported.Text);
    if (written.Stage != rsReplaced) {
        ShowDeskError(this, QStringLiteral("Файл «%1» не записано: %2.")
                                .arg(fileName, QString::fromUtf8(SystemReason(written.Error).c_str())));
        return;
    }
    QString text = QStringLiteral("Експортовано питань: %1 — у файл «%2».").arg(exported.Written).arg(fileName);
    // Each question that was left out is listed with its file and reason under the count.
    if (!exported.Skipped.empty()) {
        text += QStringLiteral("\n\nПропущено (%1):").arg(exported.Skipped.size());
        for (const banks::TExportSkip& skip : exported.Skipped)
            text += QStringLiteral("\n• %1: %2").arg(QString::fromStdString(skip.File), QString::fromStdString(skip.Reason));
    }
    ShowDeskDone(this, text);
}

}  // namespace desk
