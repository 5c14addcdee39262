/*
 * Shows the results journal kept for the program's folder. This covers whether the journal is on
 * and whether the account may switch it, the ask-name setting, the filters, a sortable table of
 * tests, a grade chart, a per-question chart, a summary, and CSV and HTML exports. Reload drives
 * the page: UpdateJournalState sets FJournalOn, tests are loaded into FResults only when it is on,
 * UpdateClasses refills the class list, and ApplyFilters derives FShown and FFilter and feeds
 * every view. The exports write FShown and FFilter as the last successful ApplyFilters left them.
 */
#include "desk/ResultsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QMessageBox>
#include <QScrollArea>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <map>

#include "banks/LevelName.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "core/Grade.h"
#include "core/JournalSettings.h"
#include "core/SettingsLock.h"
#include "core/platform/Files.h"
#include "core/platform/Paths.h"
#include "desk/DeskBoxes.h"
#include "desk/DeskRights.h"
#include "desk/FacilityChart.h"
#include "desk/GradeChart.h"
#include "desk/ResultsFilters.h"
#include "desk/TestsModel.h"
#include "ui/MessageBoxes.h"
#include "results/HtmlReport.h"
#include "results/JournalSwitch.h"
#include "results/ResultsPlace.h"
#include "results/ResultsReport.h"

namespace desk {
namespace {

QPushButton* MakeButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // The accessible name drops the ampersand that marks the access key, so a screen reader speaks
    // the plain caption.
    button->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    // Not auto-default: focusing it does not make it the button that Enter presses.
    button->setAutoDefault(false);
    return button;
}

QString Utf8Text(const std::string& utf8)
{
    // Passing c_str stops the text at the first NUL byte in the string.
    return QString::fromUtf8(utf8.c_str());
}

// Whether this account may make or remove the journal's folder: it needs to write into the folder
// that holds it.
bool MaySwitchJournal(const std::string& folder, QString& where)
{
    results::TResultsPlace place;
    std::string reason;
    // Returns false, leaving where untouched, when the journal's place cannot be located.
    if (!results::LocateResults(folder, place, reason))
        return false;
    where = QString::fromStdString(place.Parent);
    // The answer is yes only when CheckWriteAccess on the parent folder returns zero.
    return !CheckWriteAccess(place.Parent);
}

// Whether this account may change prog.ini: it is replaced through a new file beside it, under the
// settings lock there, so the program's folder must take new files.
bool MayWriteSettings(const std::string& folder)
{
    std::string path = folder;
    // Trailing separators are stripped so that the folder itself is checked, but not one that
    // follows a drive colon, and never the last character: "D:\Prog\" becomes "D:\Prog", while
    // "C:\" stays.
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\') && path[path.size() - 2] != ':')
        path.pop_back();
    return !CheckWriteAccess(path);
}

}  // namespace

TResultsPage::TResultsPage(const std::string& folder, QWidget* parent) : QWidget(parent), FFolder(folder)
{
    setObjectName(QStringLiteral("ResultsPage"));
    auto* layout = new QVBoxLayout(this);

    auto* journalRow = new QHBoxLayout;
    JournalState = new QLabel(this);
    JournalState->setObjectName(QStringLiteral("JournalState"));
    JournalState->setWordWrap(true);
    JournalState->setTextFormat(Qt::PlainText);
    journalRow->addWidget(JournalState, 1);
    // This caption is replaced by UpdateJournalState, which Reload runs at the end of the
    // constructor.
    JournalButton = MakeButton(QStringLiteral("Увімкнути &журнал"), QStringLiteral("JournalButton"), this);
    journalRow->addWidget(JournalButton);
    AskNameBox = new QCheckBox(QStringLiteral("Запитувати ім'я у&чня"), this);
    AskNameBox->setObjectName(QStringLiteral("AskNameBox"));
    AskNameBox->setAccessibleName(QStringLiteral("Запитувати ім'я учня"));
    AskNameBox->setAccessibleDescription(QStringLiteral("на початку тесту учень пише прізвище, ім'я і клас, і вони "
                                                        "стають у журнал"));
    AskNameBox->setToolTip(QStringLiteral("На початку тесту учень пише прізвище, ім'я і клас, і вони стають у журнал"));
    journalRow->addWidget(AskNameBox);
    layout->addLayout(journalRow);
    RightsNote = new QLabel(this);
    RightsNote->setObjectName(QStringLiteral("RightsNote"));
    RightsNote->setWordWrap(true);
    RightsNote->setTextFormat(Qt::PlainText);
    RightsNote->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(RightsNote);

    auto* filters = new QHBoxLayout;
    auto* periodLabel = new QLabel(QStringLiteral("&Період:"), this);
    PeriodBox = new QComboBox(this);
    PeriodBox->setObjectName(QStringLiteral("PeriodBox"));
    PeriodBox->setAccessibleName(QStringLiteral("Період"));
    // Each item carries its TPeriodChoice as int data, which CurrentFilter casts back; item 0 is
    // All.
    PeriodBox->addItem(QStringLiteral("Усі тести"), static_cast<int>(TPeriodChoice::All));
    PeriodBox->addItem(QStringLiteral("Цей тиждень"), static_cast<int>(TPeriodChoice::ThisWeek));
    PeriodBox->addItem(QStringLiteral("Цей семестр"), static_cast<int>(TPeriodChoice::ThisSemester));
    PeriodBox->addItem(QStringLiteral("Від … до …"), static_cast<int>(TPeriodChoice::Range));
    periodLabel->setBuddy(PeriodBox);
    filters->addWidget(periodLabel);
    filters->addWidget(PeriodBox);
    auto* fromLabel = new QLabel(QStringLiteral("в&ід"), this);
    FromEdit = new QLineEdit(this);
    FromEdit->setObjectName(QStringLiteral("FromEdit"));
    FromEdit->setAccessibleName(QStringLiteral("від"));
    FromEdit->setAccessibleDescription(QStringLiteral("перший день, ДД.ММ.РРРР"));
    FromEdit->setPlaceholderText(QStringLiteral("ДД.ММ.РРРР"));
    FromEdit->setMaximumWidth(110);
    fromLabel->setBuddy(FromEdit);
    auto* toLabel = new QLabel(QStringLiteral("&до"), this);
    ToEdit = new QLineEdit(this);
    ToEdit->setObjectName(QStringLiteral("ToEdit"));
    ToEdit->setAccessibleName(QStringLiteral("до"));
    ToEdit->setAccessibleDescription(QStringLiteral("останній день, ДД.ММ.РРРР"));
    ToEdit->setPlaceholderText(QStringLiteral("ДД.ММ.РРРР"));
    ToEdit->setMaximumWidth(110);
    toLabel->setBuddy(ToEdit);
    filters->addWidget(fromLabel);
    filters->addWidget(FromEdit);
    filters->addWidget(toLabel);
    filters->addWidget(ToEdit);
    filters->addSpacing(12);
    auto* levelLabel = new QLabel(QStringLiteral("Рі&вень:"), this);
    LevelBox = new QComboBox(this);
    LevelBox->setObjectName(QStringLiteral("ResultsLevelBox"));
    LevelBox->setAccessibleName(QStringLiteral("Рівень"));
    // -1 stands for all levels; CurrentFilter takes only non-negative data as a level.
    LevelBox->addItem(QStringLiteral("Усі рівні"), -1);
    for (const TLevel level : AllLevels)
        LevelBox->addItem(QString::fromStdString(banks::LevelCaption(level)), static_cast<int>(level));
    levelLabel->setBuddy(LevelBox);
    filters->addWidget(levelLabel);
    filters->addWidget(LevelBox);
    filters->addSpacing(12);
    auto* classLabel = new QLabel(QStringLiteral("&Клас:"), this);
    ClassBox = new QComboBox(this);
    ClassBox->setObjectName(QStringLiteral("ClassBox"));
    ClassBox->setAccessibleName(QStringLiteral("Клас"));
    ClassBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The first item, with empty data, means all classes; UpdateClasses keeps it and rebuilds only
    // the items after it.
    ClassBox->addItem(QStringLiteral("Усі класи"), QString());
    classLabel->setBuddy(ClassBox);
    filters->addWidget(classLabel);
    filters->addWidget(ClassBox);
    auto* nameLabel = new QLabel(QStringLiteral("&Учень:"), this);
    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    NameEdit->setAccessibleName(QStringLiteral("Учень"));
    NameEdit->setAccessibleDescription(QStringLiteral("частина прізвища чи імені, або користувач, де ім'я не питали"));
    NameEdit->setPlaceholderText(QStringLiteral("прізвище або ім'я"));
    NameEdit->setClearButtonEnabled(true);
    NameEdit->setMaximumWidth(170);
    nameLabel->setBuddy(NameEdit);
    filters->addWidget(nameLabel);
    filters->addWidget(NameEdit);
    filters->addStretch();
    layout->addLayout(filters);
    // A red note for a date that cannot be read, shown by ApplyFilters only while the period stays
    // unreadable.
    FilterNote = new QLabel(this);
    FilterNote->setObjectName(QStringLiteral("FilterNote"));
    FilterNote->setTextFormat(Qt::PlainText);
    QPalette red = FilterNote->palette();
    red.setColor(QPalette::WindowText, QColor(170, 0, 0));
    FilterNote->setPalette(red);
    FilterNote->hide();
    layout->addWidget(FilterNote);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    auto* tablePart = new QWidget(splitter);
    auto* tableLayout = new QVBoxLayout(tablePart);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    auto* testsLabel = new QLabel(QStringLiteral("&Тести:"), tablePart);
    tableLayout->addWidget(testsLabel);
    TestsView = new QTableView(tablePart);
    TestsView->setObjectName(QStringLiteral("TestsView"));
    TestsView->setAccessibleName(QStringLiteral("Тести"));
    TestsView->setAccessibleDescription(QStringLiteral("клацання заголовка стовпця впорядковує тести за ним"));
    TestsView->setToolTip(QStringLiteral("Клацніть заголовок стовпця, щоб упорядкувати тести за ним"));
    Tests = new TTestsModel(this);
    SortedTests = new QSortFilterProxyModel(this);
    SortedTests->setSourceModel(Tests);
    // Sorting compares the values the model gives for SortRole, not the displayed text.
    SortedTests->setSortRole(TTestsModel::SortRole);
    TestsView->setModel(SortedTests);
    TestsView->setSortingEnabled(true);
    // The table starts sorted by time, newest first; clicking a header sorts it again.
    TestsView->sortByColumn(TTestsModel::TimeColumn, Qt::DescendingOrder);
    TestsView->setSelectionBehavior(QAbstractItemView::SelectRows);
    TestsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TestsView->setTabKeyNavigation(false);
    TestsView->verticalHeader()->hide();
    // Rows are one font line plus 6 pixels tall.
    TestsView->verticalHeader()->setDefaultSectionSize(TestsView->fontMetrics().height() + 6);
    TestsView->horizontalHeader()->setStretchLastSection(true);
    testsLabel->setBuddy(TestsView);
    tableLayout->addWidget(TestsView, 1);

    auto* chartPart = new QWidget(splitter);
    auto* chartLayout = new QVBoxLayout(chartPart);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    Grades = new TGradeChart(chartPart);
    chartLayout->addWidget(Grades, 2);
    auto* facilityLabel = new QLabel(QStringLiteral("Пита&ння: частка правильних відповідей"), chartPart);
    chartLayout->addWidget(facilityLabel);
    FacilityArea = new QScrollArea(chartPart);
    FacilityArea->setObjectName(QStringLiteral("FacilityArea"));
    FacilityArea->setWidgetResizable(true);
    FacilityArea->setFocusPolicy(Qt::NoFocus);
    Facility = new TFacilityChart(FacilityArea);
    Facility->setToolTip(QStringLiteral("Подвійне клацання або Enter відкриває питання в «Банках питань»"));
    FacilityArea->setWidget(Facility);
    facilityLabel->setBuddy(Facility);
    chartLayout->addWidget(FacilityArea, 3);
    Summary = new QLabel(chartPart);
    Summary->setObjectName(QStringLiteral("ResultsSummary"));
    Summary->setWordWrap(true);
    Summary->setTextFormat(Qt::PlainText);
    chartLayout->addWidget(Summary);
    splitter->addWidget(tablePart);
    splitter->addWidget(chartPart);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    // Starting widths of the table and the charts; both sides then grow equally.
    splitter->setSizes({520, 460});
    layout->addWidget(splitter, 1);

    auto* buttons = new QHBoxLayout;
    RefreshButton = MakeButton(QStringLiteral("&Оновити"), QStringLiteral("RefreshButton"), this);
    CsvButton = MakeButton(QStringLiteral("Експорт у &CSV…"), QStringLiteral("CsvButton"), this);
    CsvButton->setToolTip(QStringLiteral("Записати показані тести з усіх комп'ютерів в один файл CSV"));
    ReportButton = MakeButton(QStringLiteral("Зберегти &звіт…"), QStringLiteral("ReportButton"), this);
    ReportButton->setToolTip(QStringLiteral("Записати звіт про показані тести як сторінку для браузера й друку"));
    buttons->addWidget(RefreshButton);
    buttons->addStretch();
    buttons->addWidget(ReportButton);
    buttons->addWidget(CsvButton);
    layout->addLayout(buttons);

    // An explicit tab order that follows the layout, from the journal row through the filters and
    // views to the buttons.
    setTabOrder(JournalButton, AskNameBox);
    setTabOrder(AskNameBox, PeriodBox);
    setTabOrder(PeriodBox, FromEdit);
    setTabOrder(FromEdit, ToEdit);
    setTabOrder(ToEdit, LevelBox);
    setTabOrder(LevelBox, ClassBox);
    setTabOrder(ClassBox, NameEdit);
    setTabOrder(NameEdit, TestsView);
    setTabOrder(TestsView, Facility);
    setTabOrder(Facility, RefreshButton);
    setTabOrder(RefreshButton, ReportButton);
    setTabOrder(ReportButton, CsvButton);

    connect(JournalButton, &QPushButton::clicked, this, &TResultsPage::JournalClicked);
    // The date fields are usable only for the custom range, and any change of period applies the
    // filters at once.
    connect(PeriodBox, &QComboBox::currentIndexChanged, this, [this] {
        const bool range = PeriodBox->currentData().toInt() == static_cast<int>(TPeriodChoice::Range);
        FromEdit->setEnabled(range);
        ToEdit->setEnabled(range);
        ApplyFilters();
    });
    // Dates are applied when editing ends, not on each keystroke, so a half-typed date does not
    // bring up the error note. The name filter, by contrast, applies as it is typed.
    connect(FromEdit, &QLineEdit::editingFinished, this, &TResultsPage::ApplyFilters);
    connect(ToEdit, &QLineEdit::editingFinished, this, &TResultsPage::ApplyFilters);
    connect(LevelBox, &QComboBox::currentIndexChanged, this, &TResultsPage::ApplyFilters);
    connect(ClassBox, &QComboBox::currentIndexChanged, this, &TResultsPage::ApplyFilters);
    connect(NameEdit, &QLineEdit::textChanged, this, &TResultsPage::ApplyFilters);
    // clicked, unlike toggled, fires only on the user's click, so setChecked in UpdateJournalState
    // does not write the setting back.
    connect(AskNameBox, &QCheckBox::clicked, this, &TResultsPage::AskNameClicked);
    connect(Facility, &TFacilityChart::QuestionChosen, this, &TResultsPage::QuestionChosen);
    connect(ReportButton, &QPushButton::clicked, this, &TResultsPage::ReportClicked);
    // Opening the report goes through this replaceable function, which by default hands the URL to
    // the desktop's handler.
    OpenInBrowser = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    connect(RefreshButton, &QPushButton::clicked, this, &TResultsPage::Reload);
    connect(CsvButton, &QPushButton::clicked, this, &TResultsPage::CsvClicked);
    // The period starts on item 0, all tests, so the range fields start disabled.
    FromEdit->setEnabled(false);
    ToEdit->setEnabled(false);
    // Fills the whole page from disk once the controls and connections exist.
    Reload();
}

void TResultsPage::UpdateJournalState()
{
    // The journal's state, its place, the account's rights and the ask-name setting are all read
    // again on each call.
    const results::TJournalCheck check = results::CheckJournal(FFolder);
    results::TResultsPlace place;
    std::string reason;
    const bool located = results::LocateResults(FFolder, place, reason);
    // Empty when the place cannot be located, in which case the messages name no folder.
    const QString where = located ? QString::fromStdString(place.Folder) : QString();
    // Every state other than off and not-a-folder counts as on: the results are then loaded, and
    // the button offers to switch the journal off.
    FJournalOn = check.State != results::jsOff && check.State != results::jsNotAFolder;
    switch (check.State) {
    case results::jsOff:
        JournalState->setText(QStringLiteral("Журнал результатів вимкнено: тести нікуди не записуються."));
        break;
    case results::jsNotAFolder:
        JournalState->setText(QStringLiteral("Журнал не ведеться: на місці папки %1 стоїть не папка.").arg(where));
        break;
    default:
        JournalState->setText(QStringLiteral("Журнал результатів увімкнено: кожен завершений тест записується в "
                                             "папку %1.")
                                  .arg(where));
        break;
    }
    JournalState->setAccessibleName(JournalState->text());
    JournalButton->setText(FJournalOn ? QStringLiteral("Вимкнути &журнал") : QStringLiteral("Увімкнути &журнал"));
    JournalButton->setAccessibleName(QString(JournalButton->text()).remove(QLatin1Char('&')));
    QString parent;
    const bool may = MaySwitchJournal(FFolder, parent);
    // The button is also disabled when something other than a folder stands in the journal's
    // place.
    JournalButton->setEnabled(may && check.State != results::jsNotAFolder);
    // The box shows the setting as read from disk, which overrides the user's click if the write
    // failed.
    AskNameBox->setChecked(ReadAskName(FFolder));
    const bool maySettings = MayWriteSettings(FFolder);
    AskNameBox->setEnabled(maySettings);

    QStringList notes;
    if (!may)
        notes << QStringLiteral("Вмикати й вимикати журнал цей обліковий запис не може: для цього потрібне право "
                                "записувати в папку %1.")
                     .arg(parent.isEmpty() ? QString::fromStdString(FFolder) : parent);
    if (!maySettings)
        notes << QStringLiteral("Чи запитувати ім'я учня, цей обліковий запис змінити не може: для цього потрібне "
                                "право змінювати prog.ini в папці %1.")
                     .arg(QString::fromStdString(FFolder));
    if (!notes.isEmpty()) {
        // The notes are joined into one paragraph that ends with who may make the changes; the
        // note is hidden when the account has both rights.
        RightsNote->setText(notes.join(QLatin1Char(' ')) + QStringLiteral(" Це можуть %1.").arg(WhoMayChangeTheBanks()));
        RightsNote->setAccessibleName(RightsNote->text());
        RightsNote->show();
    } else {
        RightsNote->clear();
        RightsNote->hide();
    }
}

void TResultsPage::Reload()
{
    UpdateJournalState();
    results::TResultsPlace place;
    std::string reason;
    // Previous results are dropped first, so a journal that is off or cannot be located leaves an
    // empty table and an empty FResultsFolder.
    FResults = results::TResults();
    FResultsFolder.clear();
    if (FJournalOn && results::LocateResults(FFolder, place, reason)) {
        FResultsFolder = place.Folder;
        FResults = results::LoadResults(place.Folder);
    }
    // UpdateClasses comes before ApplyFilters, whose class filter reads ClassBox.
    UpdateClasses();
    ApplyFilters();
    // The figures sent out are those of all loaded tests, not only the filtered ones.
    emit FiguresRead(MapOfFigures(FiguresOf(FResults.Tests, FResults.Versions)));
}

void TResultsPage::UpdateClasses()
{
    // The classes the students typed, each once whatever its letter case, in the order of their names.
    std::map<QString, QString> classes;
    for (const results::TTest& test : FResults.Tests)
        if (const std::optional<TStudent> student = SplitStudentField(test.Journal.Record.Student)) {
            const QString name = Utf8Text(student->Class).trimmed();
            if (!name.isEmpty())
                classes.emplace(name.toLower(), name);
        }
    const QString chosen = ClassBox->currentData().toString();
    // Signals are blocked while the items are rebuilt, so removing and adding items does not run
    // ApplyFilters halfway through; Reload runs it right after.
    const QSignalBlocker quiet(ClassBox);
    while (ClassBox->count() > 1)
        ClassBox->removeItem(1);
    for (const auto& [key, name] : classes)
        ClassBox->addItem(name, name);
    // With no class chosen, item 0 is taken directly.
    const int again = chosen.isEmpty() ? 0 : ClassBox->findData(chosen);
    if (again >= 0) {
        ClassBox->setCurrentIndex(again);
    } else {
        // A class no test shows any more stays chosen, so that the table does not widen by itself.
        ClassBox->addItem(chosen, chosen);
        ClassBox->setCurrentIndex(ClassBox->count() - 1);
    }
}

results::TResultsFilter TResultsPage::CurrentFilter(QString& error) const
{
    results::TResultsFilter filter;
    const auto choice = static_cast<TPeriodChoice>(PeriodBox->currentData().toInt());
    // Today is read on each call, so "this week" moves on with the calendar while the page stays
    // open.
    const TPeriod period = PeriodFor(choice, QDate::currentDate(), FromEdit->text(), ToEdit->text());
    // The error is passed out while the bounds are still filled; ApplyFilters throws the filter
    // away when the error is set.
    error = period.Error;
    filter.Since = period.Since.toStdString();
    filter.Until = period.Until.toStdString();
    if (const int chosen = LevelBox->currentData().toInt(); chosen >= 0)
        filter.Level = static_cast<TLevel>(chosen);
    // The empty data of the first item means no class filter.
    filter.Class = ClassBox->currentData().toString().toStdString();
    filter.Name = NameEdit->text().trimmed().toStdString();
    return filter;
}

void TResultsPage::ApplyFilters()
{
    QString error;
    const results::TResultsFilter filter = CurrentFilter(error);
    if (!error.isEmpty()) {
        FilterNote->setText(error);
        FilterNote->setAccessibleName(error);
        FilterNote->show();
        return;  // the table keeps what it showed until the date can be read
    }
    FilterNote->hide();
    // FFilter and FShown change only here, after the dates were read, so the exports use the last
    // period that could be read.
    FFilter = filter;
    FShown = results::FilterTests(FResults.Tests, filter);

    std::array<long, 13> counts = results::GradeDistribution(FShown);
    long gradeTotal = 0;
    // Grades run from 0 to 12, and the sum weights each grade by its count: two tests of 10 and
    // one of 11 give 31 over 3 tests, shown as "10,3" with a decimal comma.
    for (int grade = 0; grade < 13; ++grade)
        gradeTotal += grade * counts[static_cast<std::size_t>(grade)];
    Grades->SetCounts(counts);
    Facility->SetFigures(FiguresOf(FShown, FResults.Versions));
    QString summary;
    // The first reason that holds is shown: the journal is off, the folder cannot be read, nothing
    // matches, or else the counts and mean. The mean is computed only in that last branch, where
    // FShown is not empty.
    if (!FJournalOn)
        summary = QStringLiteral("Журнал вимкнено, тож тестів немає. Увімкніть журнал, і кожен завершений тест "
                                 "з'явиться тут.");
    else if (FResults.FolderError)
        summary = QStringLiteral("Папку журналу не вдається прочитати: %1.").arg(Utf8Text(SystemReason(FResults.FolderError)));
    else if (FShown.empty())
        summary = QStringLiteral("Тестів за цими умовами немає.");
    else
        summary = QStringLiteral("Показано тестів: %1 із %2. Середня оцінка: %3.")
                      .arg(FShown.size())
                      .arg(FResults.Tests.size())
                      .arg(QString::number(static_cast<double>(gradeTotal) / static_cast<double>(FShown.size()), 'f', 1)
                               .replace(QLatin1Char('.'), QLatin1Char(',')));
    if (const long forged = FResults.ForgedLines(); forged > 0)
        summary += QStringLiteral(" Чужих або підроблених рядків відкладено: %1 (вони не рахуються; звіт називає їх).")
                       .arg(forged);
    // ApartLines includes the forged lines, so the difference counts only the other lines set
    // aside.
    if (const long other = FResults.ApartLines() - FResults.ForgedLines(); other > 0)
        summary += QStringLiteral(" Пошкоджених або повторених рядків відкладено: %1.").arg(other);
    if (!FResults.Unreadable.empty())
        summary += QStringLiteral(" Не прочитано файлів: %1.").arg(FResults.Unreadable.size());
    Summary->setText(summary);
    Summary->setAccessibleName(summary);
    // The table and the charts both come from FShown, so they agree after each run.
    Tests->SetRows(results::JournalRowsOf(FShown));
    TestsView->resizeColumnsToContents();
}

bool TResultsPage::ExportCsv(const QString& fileName)
{
    // The file's contents are replaced by the merged CSV of the tests now shown, and only stage
    // rsReplaced counts as written.
    const TReplaceResult written = ReplaceFileContents(fileName.toStdString(), results::MergedJournalCsv(FShown));
    if (written.Stage != rsReplaced) {
        ShowDeskError(this, QStringLiteral("Файл «%1» не записано: %2.").arg(fileName, Utf8Text(SystemReason(written.Error))));
        return false;
    }
    // Said carries a status message for the page's owner; it is emitted only after a complete
    // write.
    emit Said(QStringLiteral("У файл «%1» записано тестів: %2.").arg(fileName).arg(FShown.size()));
    return true;
}

bool TResultsPage::SaveReport(const QString& chosenName)
{
    // The page is offered to the system's handler of its name's ending: a name that ends otherwise
    // (".bat", ".lnk") gets ".html", so that what opens is a browser and never a program.
    QString fileName = chosenName;
    if (!fileName.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive) &&
        !fileName.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".html");
    // The report receives all loaded results, the shown tests, the filter that chose them, both
    // folders, and the time of writing as day.month.year hours:minutes.
    const results::TReportRequest request{FResults, FShown, FFilter, FFolder, FResultsFolder,
                                          QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")).toStdString()};
    const TReplaceResult written = results::SaveHtmlReport(fileName.toStdString(), results::HtmlReport(request));
    if (written.Stage != rsReplaced) {
        ShowDeskError(this, QStringLiteral("Звіт «%1» не записано: %2.").arg(fileName, Utf8Text(SystemReason(written.Error))));
        return false;
    }
    emit Said(QStringLiteral("Звіт записано: «%1» (тестів: %2).").arg(fileName).arg(FShown.size()));
    QMessageBox ask(QMessageBox::Question, QStringLiteral("Звіт записано"),
                    QStringLiteral("Звіт про показані тести записано у файл «%1».\n\nВідкрити його в браузері?").arg(fileName),
                    QMessageBox::NoButton, this);
    ask.setObjectName(QStringLiteral("ReportSavedBox"));
    QPushButton* open = ask.addButton(QStringLiteral("&Відкрити"), QMessageBox::AcceptRole);
    open->setAccessibleName(QStringLiteral("Відкрити"));
    QPushButton* later = ask.addButton(QStringLiteral("&Не зараз"), QMessageBox::RejectRole);
    later->setAccessibleName(QStringLiteral("Не зараз"));
    // Enter opens the report and Escape declines.
    ask.setDefaultButton(open);
    ask.setEscapeButton(later);
    ask.exec();
    // A browser that fails to open only brings a warning; the report was written, so the method
    // still returns true.
    if (ask.clickedButton() == open && !OpenInBrowser(QUrl::fromLocalFile(fileName)))
        ShowDeskWarning(this, QStringLiteral("Браузер не відкрився. Відкрийте файл «%1» самі, двічі клацнувши його.").arg(fileName));
    return true;
}

void TResultsPage::ReportClicked()
{
    QFileDialog dialog(this, QStringLiteral("Зберегти звіт"));
    dialog.setObjectName(QStringLiteral("ReportFileDialog"));
    // Qt's own file dialog is used, not the system's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("Сторінки HTML (*.html)")});
    // A name typed without an ending gets ".html"; SaveReport still checks the ending, because a
    // typed name may end in something else.
    dialog.setDefaultSuffix(QStringLiteral("html"));
    // The suggested name carries today's date as year-month-day.
    dialog.selectFile(QStringLiteral("Звіт %1.html").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Native separators make the file name in the messages read the way the system writes paths.
    SaveReport(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

void TResultsPage::AskNameClicked(bool on)
{
    // A busy settings lock and a failed ini write are reported here; other exceptions pass on to
    // the caller.
    try {
        WriteAskName(FFolder, on);
        emit Said(on ? QStringLiteral("Тепер кожен тест починається з прізвища, імені й класу учня.")
                     : QStringLiteral("Ім'я учня більше не запитується."));
    } catch (const ESettingsBusy& busy) {
        ShowDeskError(this, SettingsBusyBoxText(busy, QStringLiteral("Налаштування не змінено.")));
    } catch (const EIniWriteError& error) {
        ShowDeskError(this, QStringLiteral("Налаштування не змінено: %1.\n\nЗмінювати його можуть %2.")
                                .arg(QString::fromUtf8(error.what()), WhoMayChangeTheBanks()));
    }
    // Runs on success and failure alike, so the box again shows what prog.ini holds.
    UpdateJournalState();
}

void TResultsPage::CsvClicked()
{
    QFileDialog dialog(this, QStringLiteral("Експорт тестів у CSV"));
    dialog.setObjectName(QStringLiteral("CsvFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("Таблиці CSV (*.csv)")});
    // The same steps as ReportClicked, with the CSV ending; ExportCsv writes FShown.
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(QStringLiteral("Результати %1.csv").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    ExportCsv(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

void TResultsPage::JournalClicked()
{
    // FJournalOn, set by the last UpdateJournalState, decides whether this click switches the
    // journal off or on.
    if (FJournalOn) {
        const results::TJournalOff off = results::SwitchJournalOff(FFolder);
        switch (off.Status) {
        case results::jfOff:
            emit Said(QStringLiteral("Журнал вимкнено."));
            break;
        // A folder that holds rows is kept and the journal stays on; the message gives the row
        // count and the folder to empty.
        case results::jfNotEmpty:
            ShowDeskWarning(this, QStringLiteral("У папці журналу є записи (%1), тож її залишено, і журнал ведеться "
                                                 "далі. Щоб вимкнути журнал, спершу збережіть результати («Експорт у "
                                                 "CSV…») і перенесіть файли з папки %2 деінде, наприклад в архів.")
                                      .arg(off.Contents.Rows.size())
                                      .arg(QString::fromStdString(off.Place.Folder)));
            break;
        case results::jfBadLink:
            ShowDeskError(this, QStringLiteral("Посилання Results не вдалося прочитати: %1.").arg(Utf8Text(off.Reason)));
            break;
        case results::jfNotAFolder:
            ShowDeskError(this, QStringLiteral("«%1» — не папка; нічого не змінено.").arg(QString::fromStdString(off.Place.Folder)));
            break;
        case results::jfNotRemoved:
            ShowDeskError(this, QStringLiteral("Папку журналу не вдалося видалити: %1.\n\nВимикати журнал можуть %2.")
                                    .arg(Utf8Text(SystemReason(off.Error)), WhoMayChangeTheBanks()));
            break;
        }
    } else {
        const results::TJournalOn on = results::SwitchJournalOn(FFolder);
        switch (on.Status) {
        case results::joOn:
            emit Said(QStringLiteral("Журнал увімкнено: %1.").arg(QString::fromStdString(on.Place.Folder)));
            break;
        // The journal is on in this case too, but without write access for other accounts, so this
        // is a warning and not an error.
        case results::joNotShared:
            ShowDeskWarning(this, QStringLiteral("Журнал увімкнено, але папку не вдалося відкрити для запису всім "
                                                 "користувачам (%1): учні з іншими обліковими записами не зможуть у "
                                                 "неї писати.")
                                      .arg(Utf8Text(SystemReason(on.Error))));
            break;
        case results::joBadLink:
            ShowDeskError(this, QStringLiteral("Посилання Results не вдалося прочитати: %1.").arg(Utf8Text(on.Reason)));
            break;
        case results::joNoParent:
            ShowDeskError(this, QStringLiteral("Results веде до «%1», але папки «%2» немає; журнал не ввімкнено.")
                                    .arg(QString::fromStdString(on.Place.Folder), QString::fromStdString(on.Place.Parent)));
            break;
        case results::joParentFailed:
        // Failing to make the parent folder and failing to make the journal folder itself get the
        // same message.
        case results::joNotMade:
            ShowDeskError(this, QStringLiteral("Папку журналу «%1» не вдалося створити: %2.\n\nВмикати журнал можуть %3.")
                                    .arg(QString::fromStdString(on.Place.Folder), Utf8Text(SystemReason(on.Error)),
                                         WhoMayChangeTheBanks()));
            break;
        }
    }
    // Every outcome, success or not, is followed by reading the state and the results from disk
    // again.
    Reload();
}

}  // namespace desk
