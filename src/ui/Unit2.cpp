#include "ui/Unit2.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextBlock>
#include <cstdint>
#include <optional>

#include "core/Errors.h"
#include "core/QuestionStore.h"
#include "core/SettingsLock.h"
#include "core/platform/Files.h"
#include "ui/Application.h"
#include "ui/Forms.h"
#include "ui/MessageBoxes.h"
#include "ui/ProgramFolder.h"
#include "ui/TextCodec.h"
#include "ui/WindowLook.h"

namespace {

const QSize OuterSize(531, 255);
const QString InvalidTextMessage = QStringLiteral("Ви не вірно написали текст файлу");

// The cross of "Очистити": red when the button can be pressed, a grey outline when it cannot.
QPainterPath CrossShape()
{
    QPainterPath cross;
    cross.setFillRule(Qt::WindingFill);
    QTransform turn;
    turn.translate(9, 9);
    for (int angle : {45, -45}) {
        QPainterPath bar;
        bar.addRect(-7.5, -1.75, 15, 3.5);
        cross.addPath(QTransform(turn).rotate(angle).map(bar));
    }
    return cross.simplified();
}

QIcon RedCrossIcon()
{
    const QPainterPath cross = CrossShape();
    QPixmap normal(18, 18);
    normal.fill(Qt::transparent);
    {
        QPainter painter(&normal);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(cross, QColor(204, 0, 0));
    }
    QPixmap disabled(18, 18);
    disabled.fill(Qt::transparent);
    {
        QPainter painter(&disabled);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(128, 128, 128), 1));
        painter.drawPath(cross);
    }
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    icon.addPixmap(disabled, QIcon::Disabled);
    return icon;
}

// The whole file as bytes; a file that cannot be opened or read fails as the open error.
std::string ReadChosenFile(const std::string& fileName)
{
    std::string bytes;
    if (const TSystemError error = ReadWholeFile(fileName, bytes))
        throw EFileError("Cannot open file \"" + fileName + "\". " + SystemReason(error));
    return bytes;
}

// A question file is a few hundred bytes; anything beyond this is no question.
constexpr std::uint64_t LargestQuestionFile = 1024 * 1024;

// Why a chosen name must not be read into the text box, if it must not. A name that cannot be
// looked at (missing, no access) is left to the read, which reports it as the open error.
std::optional<QString> RefusalToOpen(const QString& fileName)
{
    const std::string name = fileName.toStdString();
    switch (PathKindOf(name)) {
    case pkNone:
        return std::nullopt;
    case pkFile:
        break;
    case pkFolder:
    case pkOther:
    case pkLink:  // never with links followed
        return QStringLiteral("\"%1\" не є звичайним файлом.").arg(fileName);
    }
    std::uint64_t size = 0;
    if (!FileSizeOf(name, size) && size > LargestQuestionFile)
        return QStringLiteral("Файл \"%1\" завеликий для запитання (понад 1 МБ).").arg(fileName);
    return std::nullopt;
}

// Every lone CR and every lone LF becomes CR LF, so the text box holds CR LF breaks only.
std::string WithCrLfBreaks(const std::string& bytes)
{
    std::string result;
    result.reserve(bytes.size() + bytes.size() / 8);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            result += "\r\n";
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            result += "\r\n";
        } else {
            result += c;
        }
    }
    return result;
}

QRadioButton* MakeRadioButton(QGroupBox* box, TLevel level, int top)
{
    auto* radio = new QRadioButton(FromCp1251(LevelInfo(level).Caption), box);
    radio->setGeometry(8, top, 113, 17);
    radio->setAccessibleName(radio->text());
    return radio;
}

// Not a default button: Enter in the text box is a line break.
QPushButton* MakeButton(QWidget* parent, const QString& text, const QRect& place, const QString& hint)
{
    QPushButton* button = MakePlainButton(parent, text, place);
    button->setToolTip(hint);  // an empty hint falls back to the window's own
    return button;
}

}  // namespace

TForm2::TForm2(QWidget* parent)
    // A plain window rather than a dialog, so that window managers offer its minimise button.
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Редактор питань"));
    setToolTip(QStringLiteral("Редактор питань"));
    setAccessibleName(windowTitle());
    setSizeGripEnabled(false);
    ApplyWindowLook(this);
    resize(OuterSize);  // the client size until the first showing knows the frame

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(24, 24, 321, 137);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setTabChangesFocus(true);
    Memo1->setToolTip(QStringLiteral("Текст запитання"));
    Memo1->setAccessibleName(QStringLiteral("Текст запитання"));

    GroupBox1 = new QGroupBox(QStringLiteral("Складність питань"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(368, 32, 137, 129);
    GroupBox1->setToolTip(QStringLiteral("Вибір складності питань"));
    GroupBox1->setAccessibleName(GroupBox1->title());
    RadioButton1 = MakeRadioButton(GroupBox1, lvEasy, 24);
    RadioButton2 = MakeRadioButton(GroupBox1, lvMedium, 48);
    RadioButton3 = MakeRadioButton(GroupBox1, lvSufficient, 72);
    RadioButton4 = MakeRadioButton(GroupBox1, lvHard, 96);

    Button1 = MakeButton(this, QStringLiteral("Записати"), QRect(16, 184, 75, 25),
                         QStringLiteral("Записати запитання"));
    Button2 = MakeButton(this, QStringLiteral("Закрити"), QRect(424, 184, 75, 25), QString());
    Button3 = MakeButton(this, QStringLiteral("Відкрити"), QRect(96, 184, 75, 25),
                         QStringLiteral("Відкрити запитання"));
    BitBtn1 = MakeButton(this, QStringLiteral("Очистити"), QRect(176, 184, 89, 25),
                         QStringLiteral("Очистити вікно редактора"));
    BitBtn1->setIcon(RedCrossIcon());
    BitBtn1->setIconSize(QSize(18, 18));

    // Only the checked level takes the focus by Tab; the arrow keys move between the levels.
    setTabOrder(Memo1, RadioButton1);
    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, RadioButton3);
    setTabOrder(RadioButton3, RadioButton4);
    setTabOrder(RadioButton4, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, BitBtn1);
    for (QRadioButton* radio : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        connect(radio, &QRadioButton::toggled, this, &TForm2::KeepCheckedRadioAsTabStop);

    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm2::BitBtn1Click);

    // One empty line, and the caret at the start of the second.
    SetMemoText(QStringLiteral("\r\n"));
    Memo1->moveCursor(QTextCursor::End);
}

void TForm2::FormCreate()
{
    RadioButton1->setChecked(true);
    FExeDir = ProgramFolder();
}

void TForm2::ShowModal()
{
    if (!FShownBefore) {
        // Centred the first time; later where the user left it (a window placed by move() keeps
        // its place when shown again).
        const QRect screen = (QGuiApplication::primaryScreen() != nullptr)
                                 ? QGuiApplication::primaryScreen()->availableGeometry()
                                 : QRect(0, 0, 1024, 768);
        move(screen.center() - QPoint(OuterSize.width() / 2, OuterSize.height() / 2));
        Memo1->setFocus();  // later showings return to the control that had the focus
    }
    exec();
}

void TForm2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!FShownBefore) {
        FShownBefore = true;
        ResizeToOuterSize(this, OuterSize);
    }
}

QString TForm2::MemoText() const
{
    // Block by block, so that non-breaking spaces and the like stay as typed; a Shift+Enter line
    // separator is a line break like any other.
    QString text;
    for (QTextBlock block = Memo1->document()->begin(); block.isValid(); block = block.next()) {
        if (block != Memo1->document()->begin())
            text += QStringLiteral("\r\n");
        QString line = block.text();
        line.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
        text += line;
    }
    return text;
}

void TForm2::SetMemoText(const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Memo1->setPlainText(lines);
}

QRadioButton* TForm2::RadioButtonOf(TLevel level) const
{
    switch (level) {
    case lvEasy: return RadioButton1;
    case lvMedium: return RadioButton2;
    case lvSufficient: return RadioButton3;
    case lvHard: return RadioButton4;
    }
    return RadioButton1;
}

TLevel TForm2::CheckedLevel() const
{
    for (TLevel level : AllLevels)
        if (RadioButtonOf(level)->isChecked())
            return level;
    return lvEasy;
}

void TForm2::KeepCheckedRadioAsTabStop()
{
    for (TLevel level : AllLevels) {
        QRadioButton* radio = RadioButtonOf(level);
        radio->setFocusPolicy(radio->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void TForm2::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // "Очистити" answers Esc, except inside the text box, where Esc does nothing.
        if (focusWidget() != Memo1)
            BitBtn1->click();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // No default button: Enter presses the focused push button and nothing else.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TForm2::ReportUnmappable(const QString& text)
{
    // Find the first character that Windows-1251 cannot hold, in the text box's own positions
    // (one position per line break), so that it can be shown selected.
    int position = 0;
    QString character;
    for (QTextBlock block = Memo1->document()->begin(); block.isValid() && character.isEmpty();
         block = block.next()) {
        const QString line = block.text();
        for (qsizetype i = 0; i < line.size();) {
            const qsizetype length = (line.at(i).isHighSurrogate() && i + 1 < line.size()) ? 2 : 1;
            const QString candidate = line.mid(i, length);
            if (candidate != QString(QChar::LineSeparator) && !ToCp1251(candidate)) {
                character = candidate;
                position = block.position() + static_cast<int>(i);
                break;
            }
            i += length;
        }
    }
    if (character.isEmpty())
        character = text.left(1);  // cannot happen: the whole text failed to convert
    const char32_t code = character.toUcs4().value(0);
    ShowErrorBox(QStringLiteral("Текст містить символ «%1» (U+%2), якого немає в кодуванні "
                                "Windows-1251. Запитання не записано: замініть або вилучіть "
                                "цей символ.")
                     .arg(character, QString::number(code, 16).toUpper().rightJustified(4, u'0')));
    QTextCursor cursor(Memo1->document());
    cursor.setPosition(position);
    cursor.setPosition(position + static_cast<int>(character.size()), QTextCursor::KeepAnchor);
    Memo1->setTextCursor(cursor);
    Memo1->setFocus();
}

void TForm2::Button1Click()
{
    RunHandler([this] { SaveAsNewQuestion(); });
}

void TForm2::SaveAsNewQuestion()
{
    const QString text = MemoText();
    // The check looks at the flag lines only, which are plain ASCII in any encoding, so the
    // invalid message comes first, as it would for a text that converts.
    if (!IsValidQuestionText(text.toStdString())) {
        ShowErrorBox(InvalidTextMessage);
        return;
    }
    // A question file holds Windows-1251 only; a character it cannot hold is never replaced
    // silently.
    const std::optional<std::string> bytes = ToCp1251(text);
    if (!bytes) {
        ReportUnmappable(text);
        return;
    }
    // A failure to write the file or the counters ends the save in the application's error box.
    // Another copy, or anybody, holding the settings lock for long gets a box of its own: the
    // save waited a bounded time and wrote nothing.
    TSaveResult result;
    try {
        result = SaveNewQuestion(FExeDir, CheckedLevel(), *bytes, [](const std::string& fileName) {
            return ConfirmBox(QStringLiteral("Файл питання \"%1\" вже існує. Замінити його?")
                                  .arg(QString::fromStdString(fileName)));
        });
    } catch (const ESettingsBusy& busy) {
        ShowErrorBox(SettingsBusyBoxText(busy, QStringLiteral("Питання не записано.")));
        return;
    }
    if (result.Status == ssInvalid)
        ShowErrorBox(InvalidTextMessage);
    // The question is saved; only the rights that the replaced file had of its own (given to it
    // apart from its folder, on a server for instance) did not carry over, which the teacher or
    // the administrator should know to set them again.
    if (result.Status == ssSaved && result.RightsNotKept)
        ShowWarningBox(QStringLiteral("Питання записано у файл \"%1\", але права, задані саме цьому файлу, "
                                    "не вдалося перенести на новий файл (%2). Тепер він має лише права своєї "
                                    "папки; за потреби задайте їх знову.")
                         .arg(QString::fromStdString(result.FileName),
                              QString::fromStdString(SystemReason(result.RightsNotKept))));
}

void TForm2::Button2Click()
{
    close();
}

void TForm2::Button3Click()
{
    RunHandler([this] { OpenAsStartingPoint(); });
}

QFileDialog* TForm2::OpenDialog1()
{
    if (FOpenDialog1)
        return FOpenDialog1;
    auto* dialog = new QFileDialog(this);
    dialog->setObjectName(QStringLiteral("OpenDialog1"));
    // Qt's own dialog on every desktop, so that the filter texts read as written here: the
    // patterns in brackets tell Qt what to match and are hidden from the list.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters({QStringLiteral("Текстові файли *.txt (*.txt)"),
                           QStringLiteral("Файли запитань *.tx (*.tx)")});
    dialog->setSizeGripEnabled(true);
    FOpenDialog1 = dialog;
    return dialog;
}

void TForm2::OpenAsStartingPoint()
{
    QFileDialog* dialog = OpenDialog1();
    if (dialog->exec() != QDialog::Accepted)
        return;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty())
        return;
    // Offered again the next time.
    dialog->selectFile(chosen.first());
    // Named in the messages as the system writes names: Qt's dialog gives '/' on Windows too.
    const QString fileName = QDir::toNativeSeparators(chosen.first());
    // A device, a folder or a huge file chosen by mistake is refused before reading: read whole
    // into the text box it would hang the program or exhaust its memory.
    if (const std::optional<QString> refusal = RefusalToOpen(fileName)) {
        ShowErrorBox(*refusal);
        return;
    }
    // A file that cannot be read ends here, in the application's error box; the text box keeps
    // its text.
    const std::string bytes = ReadChosenFile(fileName.toStdString());
    SetMemoText(FromCp1251(WithCrLfBreaks(bytes)));
}

void TForm2::BitBtn1Click()
{
    Memo1->clear();
}
