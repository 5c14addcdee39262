#include "ui/Unit1.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QWindow>
#include <QToolButton>
#include <chrono>
#include <ctime>
#include <functional>

#include "core/JournalSettings.h"
#include "core/RunJournal.h"
#include "media/SoundPlayer.h"
#include "ui/AboutEntry.h"
#include "ui/AnswerOption.h"
#include "ui/Application.h"
#include "ui/BevelPanel.h"
#include "ui/BitmapFile.h"
#include "ui/ClockFormat.h"
#include "ui/EditorEntry.h"
#include "ui/Forms.h"
#include "ui/MessageBoxes.h"
#include "ui/Picture.h"
#include "ui/ProgramFolder.h"
#include "ui/Shape.h"
#include "ui/Startup.h"
#include "ui/StudentNameDialog.h"
#include "ui/TextCodec.h"
#include "ui/ToolIcons.h"
#include "ui/Unit4.h"
#include "ui/WindowLook.h"

namespace {

constexpr int ClientWidth = 570;   // the client area below the menu bar
constexpr int ClientHeight = 456;
constexpr int OuterWidth = 578;    // with the frame and the title bar, for centring
constexpr int OuterHeight = 510;

// The level label with no level after a restart: blanks that keep the label's place.
const QString NineBlanks = QStringLiteral("         ");

QLabel* MakeLabel(QWidget* parent, int left, int top, const QString& text, const QFont& font,
                  const QColor& colour)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QToolButton* MakeToolButton(QWidget* parent, int left, const QIcon& icon, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    // Positions inside the tool bar count from within its two-pixel edges.
    button->setGeometry(2 + left, 2 + 2, 23, 23);
    return button;
}

QLabel* MakeStatusPanel(QWidget* bar, int left, int width)
{
    auto* panel = new QLabel(bar);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setIndent(2);
    panel->setGeometry(left, 2, width - 2, 17);
    return panel;
}

void SetBarGeometry(TShape* bar, int left, int steps)
{
    bar->setGeometry(left, 312 - 12 * steps, 17, 2 + 12 * steps);
}

// The tool buttons are always clickable; each does what its menu item does while that item is
// available, and nothing otherwise.
void ClickIfAvailable(const QAction* item, const std::function<void()>& handler)
{
    if (item->isEnabled())
        handler();
}

// An option shows its answer as written: an ampersand in the text is a character, not an access
// key, and the option's accessible name (its text without access-key marks) keeps it too.
QString OptionText(const QString& answer)
{
    QString text = answer;
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

}  // namespace

TForm1::TForm1()
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
      ExeDir(ProgramFolder()),
      FSoundPlayer(std::make_unique<TSoundPlayer>(ExeDir)),
      FTestRun(std::make_unique<TTestRun>(*this, ExeDir)),
      FJournal(std::make_unique<TRunJournal>(ExeDir))
{
    setWindowTitle(QStringLiteral("Тест"));
    ApplyWindowLook(this);
    // Typed characters reach the window only while it holds the focus itself (no control does);
    // clicks on its empty parts leave the focus where it is.
    setFocusPolicy(Qt::NoFocus);

    CreateMenu();
    auto* client = new QWidget(this);
    client->setFixedSize(ClientWidth, ClientHeight);
    client->setAutoFillBackground(true);
    setCentralWidget(client);
    CreateControls(client);
    // The window is exactly the menu bar over the client area, and cannot be resized. The menu
    // bar's height is the style's and known for certain only once the window is shown (the
    // Windows style makes it a pixel taller then), so the layout keeps the size up to date
    // rather than a size fixed now.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Both clocks run from program start; the creation handler stops the test's clock.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1->start();
    Timer2 = new QTimer(this);
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
    // The same tick looks at what the journal's thread last said: a glance, never a wait.
    connect(Timer2, &QTimer::timeout, this, &TForm1::UpdateJournalNote);
    // The same tick lets the sound output rest once nothing has been heard for a while, so a
    // program that sits idle after its music or the last answer sound wakes only for its clock.
    connect(Timer2, &QTimer::timeout, this, [this] {
        FSoundPlayer->ReleaseOutputAfterSilence(std::chrono::seconds(5));
    });
    Timer2->start();

    // The music starts in the creation handler, but the sound stack is loaded and the sound output
    // opened only once the window is on screen (showEvent): the window comes first.
    FSoundPlayer->HoldBackOutput(true);
    EngineOperation([this] { FormCreate(); });

    // A row handed to the journal just before the program ends still gets its (bounded) chance.
    connect(qApp, &QCoreApplication::aboutToQuit, this,
            [this] { FJournal->Writer().WaitIdle(TJournalWriter::ExitWait); });
}

TForm1::~TForm1() = default;

const TSoundPlayer& TForm1::SoundPlayer() const
{
    return *FSoundPlayer;
}

void TForm1::CreateMenu()
{
    QMenuBar* bar = menuBar();
    N1 = bar->addMenu(QStringLiteral("Тест"));
    N11 = N1->addAction(QStringLiteral("Почати тест "));
    N11->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    N12 = N1->addAction(QStringLiteral("Почати тест спочатку"));
    N12->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    N13 = N1->addAction(QStringLiteral("Закрити тест"));
    N13->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(N11, &QAction::triggered, this, &TForm1::N11Click);
    connect(N12, &QAction::triggered, this, &TForm1::N12Click);
    connect(N13, &QAction::triggered, this, &TForm1::N13Click);

    N2 = bar->addMenu(QStringLiteral("Складність питань"));
    auto* levels = new QActionGroup(this);
    // The check mark follows the chosen level; with no level no item carries it.
    levels->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    N3 = N2->addAction(QStringLiteral("Легкі"));
    N4 = N2->addAction(QStringLiteral("Середні"));
    N5 = N2->addAction(QStringLiteral("Достатні"));
    N6 = N2->addAction(QStringLiteral("Складні"));
    for (QAction* item : {N3, N4, N5, N6}) {
        item->setCheckable(true);
        levels->addAction(item);
    }
    connect(N3, &QAction::triggered, this, &TForm1::N3Click);
    connect(N4, &QAction::triggered, this, &TForm1::N4Click);
    connect(N5, &QAction::triggered, this, &TForm1::N5Click);
    connect(N6, &QAction::triggered, this, &TForm1::N6Click);

    N7 = bar->addAction(QStringLiteral("Редактор питань"));
    connect(N7, &QAction::triggered, this, &TForm1::N7Click);

    N8 = bar->addMenu(QStringLiteral("Відомості"));
    N10 = N8->addAction(QStringLiteral("Про програму"));
    connect(N10, &QAction::triggered, this, &TForm1::N10Click);

    // An open menu is announced by its caption; by itself it would be read by its empty
    // window title.
    for (QMenu* menu : {N1, N2, N8})
        menu->setAccessibleName(menu->title());

    // The captions carry no access keys. Alt pressed and released alone selects the menu bar
    // where the style allows it (Fusion does); F10 opens the first available menu in any style,
    // wherever the focus is in the window.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [bar] {
        for (QAction* item : bar->actions()) {
            if (item->isEnabled() && item->isVisible()) {
                bar->setActiveAction(item);
                return;
            }
        }
    });
}

void TForm1::CreateControls(QWidget* client)
{
    const QFont plain = WindowFont();
    const QFont bold = WindowFont(11, true);
    const QFont boldLarge = WindowFont(13, true);

    ToolBar1 = new QFrame(client);
    ToolBar1->setFrameStyle(QFrame::Box | QFrame::Sunken);  // etched edges on all four sides
    ToolBar1->setLineWidth(1);
    ToolBar1->setGeometry(0, 0, 570, 29);
    SpeedButton1 = MakeToolButton(ToolBar1, 0, StartTestIcon(), QStringLiteral("Почати тест"));
    SpeedButton2 = MakeToolButton(ToolBar1, 23, RestartTestIcon(), QStringLiteral("Почати тест спочатку"));
    SpeedButton3 = MakeToolButton(ToolBar1, 46, EditorIcon(), QStringLiteral("Редактор питань"));
    SpeedButton4 = MakeToolButton(ToolBar1, 69, CloseTestIcon(), QStringLiteral("Закрити тест"));
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TForm1::SpeedButton4Click);

    Panel1 = new TBevelPanel(client);
    Panel1->setGeometry(120, 40, 321, 65);
    Image1 = new TPicture(Panel1);
    Image1->setGeometry(2, 2, 318, 62);
    Image1->setAccessibleName(QStringLiteral("Про програму"));
    connect(Image1, &TPicture::clicked, this, &TForm1::Image1Click);

    Label6 = MakeLabel(client, 136, 120, QStringLiteral("Рівень складності питань"), bold, Look::Teal);
    Label1 = MakeLabel(client, 304, 120, QString(), bold, Look::Teal);

    Memo1 = new QPlainTextEdit(client);
    Memo1->setGeometry(120, 144, 321, 65);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->document()->setDocumentMargin(1);
    QPalette memo = Memo1->palette();
    memo.setColor(QPalette::Base, ButtonFaceColor());
    Memo1->setPalette(memo);
    Memo1->setToolTip(QStringLiteral("Питання"));
    Memo1->setPlainText(QString(8, QLatin1Char('\n')));  // nine empty lines
    Memo1->setAccessibleName(QStringLiteral("Питання"));
    Memo1->installEventFilter(this);

    GroupBox1 = new QGroupBox(QStringLiteral("Варіанти відповідей"), client);
    GroupBox1->setGeometry(120, 216, 321, 121);
    GroupBox1->setToolTip(QStringLiteral("Варіанти відповідей"));
    QRadioButton** options[] = {&RadioButton1, &RadioButton2, &RadioButton3};
    for (int i = 0; i < 3; ++i) {
        auto* option = new TAnswerOption(GroupBox1);
        option->setGeometry(8, 24 + 32 * i, 297, 17);
        connect(option, &QRadioButton::clicked, this, [this, i] { OptionClick(i + 1); });
        *options[i] = option;
    }

    Button1 = new QPushButton(QStringLiteral("Прийняти варіант відповіді"), client);
    Button1->setGeometry(152, 344, 249, 25);
    Button1->setAutoDefault(true);  // Enter on the focused button presses it
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);

    Label8 = MakeLabel(client, 168, 376, QStringLiteral("Для продовження тесту натисніть ENTER"), bold,
                       palette().color(QPalette::WindowText));

    Shape4 = new TShape(TShape::stRoundRect, Look::MoneyGreen, client);
    Shape4->setGeometry(48, 72, 25, 249);
    Shape5 = new TShape(TShape::stRoundRect, Qt::white, client);
    Shape5->setGeometry(52, 80, 17, 233);
    Shape5->setToolTip(QStringLiteral("Правильні відповіді"));
    Shape6 = new TShape(TShape::stRectangle, Look::Lime, client);
    SetBarGeometry(Shape6, 52, 0);
    Label4 = MakeLabel(client, 58, 56, QString(), boldLarge, Look::Teal);
    Label2 = MakeLabel(client, 16, 336, QStringLiteral("Правильні відповіді"), bold, Look::Teal);

    Shape1 = new TShape(TShape::stRoundRect, Look::MoneyGreen, client);
    Shape1->setGeometry(496, 72, 25, 249);
    Shape2 = new TShape(TShape::stRoundRect, Qt::white, client);
    Shape2->setGeometry(500, 80, 17, 233);
    Shape2->setToolTip(QStringLiteral("Не правильні відповіді"));
    Shape3 = new TShape(TShape::stRectangle, Look::Red, client);
    SetBarGeometry(Shape3, 500, 0);
    Label5 = MakeLabel(client, 505, 56, QString(), boldLarge, Look::Maroon);
    Label3 = MakeLabel(client, 424, 336, QStringLiteral("Неправильні відповіді"), bold, Look::Maroon);

    Shape7 = new TShape(TShape::stRectangle, Look::Cream, client);
    Shape7->setGeometry(40, 400, 497, 16);
    Shape8 = new TShape(TShape::stRectangle, Look::MoneyGreen, client);
    Shape8->setGeometry(44, 403, 489, 10);
    Shape9 = new TShape(TShape::stRectangle, ButtonFaceColor(), client);
    Shape9->setGeometry(44, 403, 37, 10);
    // "прoйденого" is written with a Latin "o", as this label has always been spelt.
    Label7 = MakeLabel(client, 40, 416, QStringLiteral("Індикатор прoйденого часу"), bold, Look::Teal);

    StatusBar1 = new QFrame(client);
    StatusBar1->setGeometry(0, 437, 570, 19);
    StatusPanel1 = MakeStatusPanel(StatusBar1, 0, 300);
    StatusPanel2 = MakeStatusPanel(StatusBar1, 300, 180);
    StatusPanel3 = MakeStatusPanel(StatusBar1, 480, 50);
    // The clock's panel paints its whole face itself, so its tick repaints that panel alone and
    // not the window's background behind it.
    StatusPanel3->setAutoFillBackground(true);
    // In the bar's free end, past the clock; it never takes the focus, which the window keeps for
    // the test's keys.
    JournalNote = new QToolButton(StatusBar1);
    JournalNote->setAutoRaise(true);
    JournalNote->setFocusPolicy(Qt::NoFocus);
    // Its icon is looked up when the note is first shown: the style finds it through the icon
    // theme's folders, some two thousand lookups that every start would otherwise pay for.
    JournalNote->setIconSize(QSize(14, 14));
    JournalNote->setGeometry(536, 1, 19, 18);
    JournalNote->hide();
    connect(JournalNote, &QToolButton::clicked, this, &TForm1::JournalNoteClick);

    setTabOrder(Memo1, RadioButton1);
    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, RadioButton3);
    setTabOrder(RadioButton3, Button1);
}

template <class F>
void TForm1::EngineOperation(F&& operation)
{
    RunHandler([&] {
        struct TRefreshAtEnd {
            TForm1* Form;
            ~TRefreshAtEnd() { Form->UpdateControls(); }
        } refresh{this};
        operation();
    });
}

void TForm1::ShowQuestion(const TQuestion& question)
{
    QStringList lines;
    for (const std::string& line : question.TextLines)
        lines << FromCp1251(line);
    const QString spoken = lines.join(QLatin1Char(' ')).simplified();
    Memo1->setAccessibleName(spoken.isEmpty() ? QStringLiteral("Питання") : spoken);
    while (lines.size() < 9)
        lines << QString();
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));

    QRadioButton* options[] = {RadioButton1, RadioButton2, RadioButton3};
    for (int i = 0; i < 3; ++i)
        options[i]->setText(OptionText(FromCp1251(question.Answers[i])));
    FShownQuestion.TextLines = question.TextLines;
    FShownQuestion.Answers = question.Answers;
}

void TForm1::UpdateControls()
{
    const TTestRun& run = *FTestRun;
    QWidget* focused = QApplication::focusWidget();
    const bool focusInside = focused && focused != this && isAncestorOf(focused);

    N11->setEnabled(run.StartEnabled);
    N12->setEnabled(run.RestartEnabled);
    N2->menuAction()->setEnabled(run.LevelChoiceEnabled);
    N7->setEnabled(run.EditorEnabled);
    N8->menuAction()->setEnabled(run.InfoEnabled);
    QAction* levelItems[] = {N3, N4, N5, N6};
    for (TLevel level : AllLevels)
        levelItems[level]->setChecked(run.Level == level);

    Label1->setText(run.Level ? FromCp1251(LevelInfo(*run.Level).Caption) : FNoLevelCaption);
    Label1->adjustSize();
    Label4->setText(run.CorrectCount ? QString::number(*run.CorrectCount) : QString());
    Label4->adjustSize();
    Label5->setText(run.WrongCount ? QString::number(*run.WrongCount) : QString());
    Label5->adjustSize();

    SetBarGeometry(Shape6, 52, run.CorrectBar);
    SetBarGeometry(Shape3, 500, run.WrongBar);
    Shape6->setAccessibleName(QStringLiteral("%1: %2").arg(Label2->text()).arg(run.CorrectBar));
    Shape3->setAccessibleName(QStringLiteral("%1: %2").arg(Label3->text()).arg(run.WrongBar));
    Shape9->resize(run.Indicator, Shape9->height());
    Shape9->setAccessibleName(
        QStringLiteral("%1: %2 / %3").arg(Label7->text()).arg(run.Indicator).arg(IndicatorLimit));

    Label8->setVisible(run.HintVisible);

    if (run.Current.TextLines != FShownQuestion.TextLines ||
        run.Current.Answers != FShownQuestion.Answers)
        ShowQuestion(run.Current);
    GroupBox1->setEnabled(run.AnswersEnabled);
    RadioButton1->setChecked(run.Selected == 1);
    RadioButton2->setChecked(run.Selected == 2);
    RadioButton3->setChecked(run.Selected == 3);
    Button1->setEnabled(run.AcceptEnabled);

    if (run.ClockRunning && !Timer1->isActive())
        Timer1->start();
    else if (!run.ClockRunning && Timer1->isActive())
        Timer1->stop();

    StatusPanel1->setText(FromCp1251(RunStatusText(run.Status)));
    StatusPanel2->setText(run.Level ? FromCp1251(LevelInfo(*run.Level).StatusText) : QString());

    // A control that lost its availability hands the focus to the window itself, so that Enter
    // reaches the test run; no control ever takes the focus back on its own.
    if (focusInside && !focused->isEnabled())
        setFocus(Qt::OtherFocusReason);
}

// Creation handler: takes the test run from the window's design-time state to the state after
// program start. A failing step leaves the later ones undone.
void TForm1::FormCreate()
{
    TTestRun& run = *FTestRun;
    run.Status = rsNotStarted;
    run.HintVisible = false;
    run.AcceptEnabled = false;
    ExeDir = ProgramFolder();
    Image1->SetImage(LoadBitmapFile(ExeDir + "test2.bmp"));
    Timer1->setInterval(1000);
    run.ClockRunning = false;
    run.Indicator = 1;
    try {
        FSoundPlayer->StartMusic();
    } catch (const std::exception&) {
        return;  // no music: start and restart stay available, so a restart can try again
    }
    run.RestartEnabled = false;
    run.StartEnabled = false;
}

void TForm1::N3Click() { EngineOperation([this] { FTestRun->ChooseLevel(lvEasy); }); }
void TForm1::N4Click() { EngineOperation([this] { FTestRun->ChooseLevel(lvMedium); }); }
void TForm1::N5Click() { EngineOperation([this] { FTestRun->ChooseLevel(lvSufficient); }); }
void TForm1::N6Click() { EngineOperation([this] { FTestRun->ChooseLevel(lvHard); }); }

void TForm1::N7Click()
{
    RunHandler([this] { RunEditorEntry(ExeDir); });
}

void TForm1::N10Click()
{
    RunHandler([] { ShowAboutWindow(); });
}

void TForm1::N11Click()
{
    const bool available = FTestRun->StartEnabled;
    // The name is asked before the start, so the test's clock runs only once it is given.
    std::optional<std::string> student = std::string();
    if (available) {
        RunHandler([&] { student = AskStudent(); });
        if (!student)
            return;  // cancelled: no test
    }
    EngineOperation([this] { FTestRun->Start(); });
    // The start got past stopping the music (it closed the start command and set the counts to
    // 0), also when its first question file then failed: a run has begun.
    if (available && !FTestRun->StartEnabled)
        FJournal->RunStarted(*FTestRun, *student);
}

std::optional<std::string> TForm1::AskStudent()
{
    // Read at every start, so a teacher's change counts from the next test on. Off, as it is
    // unless a teacher switched it on, the start goes on exactly as without a journal.
    if (!ReadAskName(ExeDir))
        return std::string();
    if (!FStudentDialog)
        FStudentDialog = new TStudentNameDialog(this);
    return FStudentDialog->Ask();
}

void TForm1::N12Click()
{
    EngineOperation([this] {
        if (FTestRun->RestartEnabled) {
            FNoLevelCaption = NineBlanks;
            FJournal->RunRestarted();
        }
        FTestRun->Restart();
    });
}

void TForm1::N13Click()
{
    close();
}

void TForm1::SpeedButton1Click()
{
    ClickIfAvailable(N11, [this] { N11Click(); });
}

void TForm1::SpeedButton2Click()
{
    ClickIfAvailable(N12, [this] { N12Click(); });
}

void TForm1::SpeedButton3Click()
{
    ClickIfAvailable(N7, [this] { N7Click(); });
}

void TForm1::SpeedButton4Click()
{
    ClickIfAvailable(N13, [this] { N13Click(); });
}

void TForm1::Image1Click()
{
    N10Click();  // also during a test, when the menu path to the About window is closed
}

void TForm1::OptionClick(int option)
{
    EngineOperation([this, option] { FTestRun->SelectAnswer(option); });
}

void TForm1::Button1Click()
{
    EngineOperation([this] { FTestRun->Accept(); });
}

void TForm1::FormKeyPress(char32_t key)
{
    EngineOperation([this, key] { FTestRun->KeyPressed(key); });
}

void TForm1::Timer1Timer()
{
    EngineOperation([this] { FTestRun->Tick(); });
}

void TForm1::Timer2Timer()
{
    if (FClockFormat.isNull())
        FClockFormat = ClockFormat();
    // A text that did not change (a tick that came early) repaints nothing.
    const QString now = QLocale::system().toString(QTime::currentTime(), FClockFormat);
    if (now != StatusPanel3->text())
        StatusPanel3->setText(now);
}

void TForm1::UpdateJournalNote()
{
    const QString text = QString::fromStdString(JournalStateText(FJournal->Writer().State()));
    if (text == FJournalNoteText)
        return;
    FJournalNoteText = text;
    // The sign has no text of its own: what its tooltip shows is what a screen reader reads.
    JournalNote->setToolTip(text);
    JournalNote->setAccessibleName(text);
    if (!text.isEmpty() && JournalNote->icon().isNull())
        JournalNote->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    JournalNote->setVisible(!text.isEmpty());
}

void TForm1::JournalNoteClick()
{
    if (!FJournalNoteText.isEmpty())
        ShowWarningBox(FJournalNoteText);
}

void TForm1::FormCloseQuery(bool& canClose)
{
    canClose = ConfirmBox(QStringLiteral("Ви впевнені, що бажеєте вийти"));
}

void TForm1::StopMusic()
{
    FSoundPlayer->StopMusic();
}

void TForm1::StartMusic()
{
    FSoundPlayer->StartMusic();
}

void TForm1::PlayAnswerSound(bool correct)
{
    FSoundPlayer->PlayAnswerSound(correct);
}

void TForm1::ShowWarning(const std::string& text)
{
    ShowWarningBox(FromCp1251(text));
}

void TForm1::ShowResults(bool modal)
{
    if (!Form4)
        Form4 = new TForm4(this);
    if (modal) {
        FJournal->RunFinished(*FTestRun, std::time(nullptr));
        Form4->exec();
        return;
    }
    // The time limit: the results stand beside the main window, and a fresh hidden window waits
    // in Form4 for the next finish, which shows it modally.
    TForm4* shown = Form4;
    // A window already open (modally, from a finish before the last answer) is left as it is:
    // asking to activate it again would leave a request behind that the platform may still
    // carry out after the student has closed it, and the closed window would take the keys.
    if (!shown->isVisible()) {
        shown->show();
        shown->raise();
        shown->activateWindow();
    }
    Form4 = new TForm4(this);
}

void TForm1::FieldsChanged()
{
    UpdateControls();
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    // Keys typed into a control are that control's; only with no control focused does the window
    // take the character.
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused != this) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    char32_t character = 0;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        character = 13;
    } else {
        const QList<uint> text = event->text().toUcs4();
        if (!text.isEmpty())
            character = text.front();
    }
    if (character == 0) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    event->accept();
    FormKeyPress(character);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    bool canClose = false;
    RunHandler([&] { FormCloseQuery(canClose); });
    if (canClose)
        event->accept();
    else
        event->ignore();
}

void TForm1::showEvent(QShowEvent* event)
{
    if (!FCentred) {
        FCentred = true;
        // Once the window is on screen: the first time the system shows it (exposes it) and it has
        // been painted, in the message loop's next round. Loading the sound stack costs its
        // libraries, which Windows scans each, and the user should see the window first.
        if (QWindow* native = windowHandle())
            native->installEventFilter(this);
        else
            QTimer::singleShot(0, this, [this] { LetSoundOut(); });
        // Rows that waited from an earlier run go in now, on the journal's thread, once the
        // window has settled.
        QTimer::singleShot(std::chrono::seconds(2), this, [this] { FJournal->Writer().CatchUp(); });
        if (const QScreen* display = screen()) {
            const QRect area = display->availableGeometry();
            move(area.x() + (area.width() - OuterWidth) / 2,
                 area.y() + (area.height() - OuterHeight) / 2);
        }
    }
    QMainWindow::showEvent(event);
}

// The creation handler started the music on the program's own look at the file (the decoder is in
// the sound module, not loaded yet); the decoder has the last word. Should it refuse the file after
// all, the handler's last step is taken back, as if starting the music had failed then, unless a
// test has been started meanwhile.
void TForm1::LetSoundOut()
{
    const bool musicStarted = FSoundPlayer->IsOpen();
    FSoundPlayer->HoldBackOutput(false);
    if (musicStarted && !FSoundPlayer->IsOpen() && FTestRun->Status == rsNotStarted)
        EngineOperation([this] {
            FTestRun->RestartEnabled = true;
            FTestRun->StartEnabled = true;
        });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        // The expose paints the window before this round of the message loop ends.
        QTimer::singleShot(0, this, [this] { LetSoundOut(); });
        return false;
    }
    // The menu's shortcuts come before the question box's own use of the same keys.
    if (watched == Memo1 && event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        if ((pressed == N11->shortcut() && N11->isEnabled()) ||
            (pressed == N12->shortcut() && N12->isEnabled())) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void CreateForm1()
{
    Form1 = new TForm1();
}
