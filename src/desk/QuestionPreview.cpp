/*
 * Draws a question the way the test's main window will: a read-only plain-text box and a group of
 * three radio options at the main window's offsets and sizes, with a transparent overlay above
 * them for red marks and a green tick. ShowQuestion fills the box with nine lines and the options
 * with their captions. Measure then lays out the first three lines and each caption in the
 * widgets' real fonts and style, and records a TFitProblem and a red place for each thing that
 * does not fit. ProblemTexts turns the recorded problems into sentences. Both the marks and the
 * texts reflect only the last ShowQuestion or Clear.
 */
#include "desk/QuestionPreview.h"

#include <QGroupBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>

#include "ui/AnswerOption.h"
#include "ui/WindowLook.h"

namespace desk {
namespace {

// The main window's places, relative to its question box (Memo1 at 120, 144 of its client area).
const QRect QuestionBoxPlace(0, 0, 321, 65);
const QRect AnswerGroupPlace(0, 72, 321, 121);
// Option i sits at y = 24 + 32·i inside the group, that is at 24, 56 and 88 for the three answers.
constexpr int OptionLeft = 8, OptionTop = 24, OptionStep = 32, OptionWidth = 297, OptionHeight = 17;
constexpr int MarginLeft = 325;  // the marks stand right of the main window's controls
// The 30 pixels past the boxes' 321 are the strip where the tick (from x 325) and the red bars (at
// x 339, 5 wide) are drawn.
constexpr int PreviewWidth = 321 + 30;

const QColor MarkRed(204, 0, 0);
const QColor TickGreen(0, 150, 0);

// An answer's caption as the main window sets it: an ampersand is shown, not taken as an access key.
QString OptionText(const QString& answer)
{
    QString text = answer;
    // Measure turns the doubled ampersands back into one before measuring, so the width it counts
    // is that of the characters the student sees.
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

// Used for the wrapped-line message, which numbers a line from 1: a problem with Index 2 is shown
// as 3 with the suffix.
QString Ordinal(int n)
{
    return QString::number(n) + QStringLiteral("-й");
}

// An overlay spanning the whole preview: Measure fills Red and Tick and then asks it to repaint.
class TMarks : public QWidget {
public:
    explicit TMarks(QWidget* parent) : QWidget(parent)
    {
        // Clicks pass through to the widgets below, and no background is painted, so the preview
        // shows everywhere except under the marks.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

    QList<QRect> Red;     // places of what does not fit, in this widget's coordinates
    QRect Tick;           // beside the correct answer; empty for none

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const QRect& place : Red) {
            // Each misfit gets two marks: a 5-pixel bar in the right strip at the misfit's height,
            // and a 1-pixel line just inside the misfit's own right edge.
            painter.fillRect(QRect(MarginLeft + 14, place.top(), 5, place.height()), MarkRed);
            painter.setPen(QPen(MarkRed, 1));
            painter.drawLine(place.right() - 1, place.top(), place.right() - 1, place.bottom());
        }
        if (!Tick.isEmpty()) {
            QPen pen(TickGreen, 2.2);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            painter.setPen(pen);
            const QPointF at = Tick.topLeft();
            // A check mark drawn relative to Tick's top-left: down from (1, 8) to (4.5, 12), then
            // up to (11, 3).
            painter.drawPolyline(QPolygonF{at + QPointF(1, 8), at + QPointF(4.5, 12), at + QPointF(11, 3)});
        }
    }
};

}  // namespace

TQuestionPreview::TQuestionPreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QuestionPreview"));
    setFont(WindowFont());
    // The group's bottom row is 72 + 121 − 1 = 192, so the preview is 193 pixels tall and 351
    // wide.
    setFixedSize(PreviewWidth, AnswerGroupPlace.bottom() + 1);

    // The question box as the main window makes it.
    QuestionBox = new QPlainTextEdit(this);
    QuestionBox->setObjectName(QStringLiteral("PreviewQuestion"));
    QuestionBox->setGeometry(QuestionBoxPlace);
    QuestionBox->setReadOnly(true);
    QuestionBox->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QuestionBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QuestionBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Measure reads this margin back and subtracts it on both sides from the width and height it
    // lays the lines into.
    QuestionBox->document()->setDocumentMargin(1);
    QPalette memo = QuestionBox->palette();
    memo.setColor(QPalette::Base, ButtonFaceColor());
    QuestionBox->setPalette(memo);
    QuestionBox->setFocusPolicy(Qt::NoFocus);
    QuestionBox->setAccessibleName(QStringLiteral("Як учень побачить питання"));

    AnswerGroup = new QGroupBox(QStringLiteral("Варіанти відповідей"), this);
    AnswerGroup->setGeometry(AnswerGroupPlace);
    // There are three options, matching the three answers ShowQuestion takes, in the same 0 to 2
    // order.
    for (int i = 0; i < 3; ++i) {
        auto* option = new TAnswerOption(AnswerGroup);
        option->setGeometry(OptionLeft, OptionTop + OptionStep * i, OptionWidth, OptionHeight);
        option->setFocusPolicy(Qt::NoFocus);
        // A look only: the teacher marks nothing here.
        option->setAttribute(Qt::WA_TransparentForMouseEvents);
        Options[static_cast<std::size_t>(i)] = option;
    }

    FMarks = new TMarks(this);
    // The overlay covers the preview's full rect and is raised above the box and the group, so its
    // marks paint on top of them.
    FMarks->setGeometry(rect());
    FMarks->raise();
    // Runs Measure once for an empty question, so the problems and marks are computed from the
    // start.
    Clear();
}

void TQuestionPreview::Clear()
{
    // -1 matches no option index, so no tick is drawn.
    ShowQuestion({}, {}, -1);
}

void TQuestionPreview::ShowQuestion(const std::array<QString, 3>& lines, const std::array<QString, 3>& answers,
                                    int correct)
{
    // The main window's nine lines: the three question lines first, six empty ones after.
    QStringList shown(lines.begin(), lines.end());
    // Padding to nine lines gives the box the content the main window's box has; Measure inspects
    // only the first three.
    while (shown.size() < 9)
        shown << QString();
    QuestionBox->setPlainText(shown.join(QLatin1Char('\n')));
    for (std::size_t i = 0; i < 3; ++i) {
        // Captions get their ampersands doubled; an empty answer gets a spoken name in place of
        // empty text.
        Options[i]->setText(OptionText(answers[i]));
        Options[i]->setAccessibleName(answers[i].isEmpty() ? QStringLiteral("Відповідь %1 порожня").arg(i + 1)
                                                           : answers[i]);
    }
    FCorrect = correct;
    // Measure reads back the box's text and the options' captions, so it must run after they are
    // set.
    Measure();
}

void TQuestionPreview::Measure()
{
    // Each run starts from nothing: the problems and marks of the previous question are dropped
    // first.
    FProblems.clear();
    auto* marks = static_cast<TMarks*>(FMarks);
    marks->Red.clear();
    marks->Tick = QRect();

    // Laid out as the box lays its text out: its width less its frame and the document's margin,
    // wrapped at word boundaries or anywhere, as a plain-text box wraps.
    QuestionBox->ensurePolished();
    const int frame = QuestionBox->frameWidth();
    const int margin = static_cast<int>(QuestionBox->document()->documentMargin());
    // With, say, a frame of 2 and the margin of 1, the room is 321 − 4 − 2 = 315 pixels.
    const int room = QuestionBoxPlace.width() - 2 * frame - 2 * margin;
    const QFont font = QuestionBox->font();
    const QFontMetrics metrics(font);
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    int usedLines = 0;
    const QStringList shown = QuestionBox->toPlainText().split(QLatin1Char('\n'));
    for (int i = 0; i < 3 && i < shown.size(); ++i) {
        QTextLayout layout(shown[i], font);
        layout.setTextOption(wrapping);
        layout.beginLayout();
        int lineCount = 0;
        // Each line the layout creates is given the full room, and the layout breaks where the
        // text stops fitting, so the count is the number of visual lines.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room);
            ++lineCount;
        }
        layout.endLayout();
        // An empty question line still takes one line of the box.
        lineCount = std::max(1, lineCount);
        const int width = metrics.horizontalAdvance(shown[i]);
        // Either test flags the line: the layout count catches breaks, and the raw advance catches
        // one unbroken line wider than the room.
        if (lineCount > 1 || width > room) {
            FProblems.append({TFitProblem::LineWraps, i, width, room});
            const int top = frame + margin + usedLines * metrics.lineSpacing();
            // The height is cut at the box's inner bottom, so the mark does not run below the box.
            marks->Red.append(QRect(0, top, QuestionBoxPlace.width(),
                                    std::min(lineCount * metrics.lineSpacing(), QuestionBoxPlace.height() - top - frame)));
        }
        // Wrapped lines push the later ones down; the next mark's top and the overflow test both
        // depend on this.
        usedLines += lineCount;
    }
    // With frame 2, margin 1 and spacing 13, (65 − 6) / 13 = 4 lines are visible. Three lines of
    // which one wraps into two use 4 and fit; one more wrap makes 5, which overflows.
    const int visibleLines = std::max(1, (QuestionBoxPlace.height() - 2 * frame - 2 * margin) / metrics.lineSpacing());
    if (usedLines > visibleLines) {
        FProblems.append({TFitProblem::BoxOverflows, 0, usedLines, visibleLines});
        // An overflow is marked as an 8-pixel strip along the box's bottom.
        marks->Red.append(QRect(0, QuestionBoxPlace.bottom() - 8, QuestionBoxPlace.width(), 8));
    }

    for (int i = 0; i < 3; ++i) {
        QRadioButton* option = Options[static_cast<std::size_t>(i)];
        QStyleOptionButton style;
        style.initFrom(option);
        // The caption is set on the style option so that the style computes the contents rect that
        // a radio button with this text gets.
        style.text = option->text();
        const QRect contents = option->style()->subElementRect(QStyle::SE_RadioButtonContents, &style, option);
        const int answerRoom = contents.width();
        // The width is measured on the caption with each doubled ampersand turned back into one,
        // which is the text as drawn.
        const int width = option->fontMetrics().horizontalAdvance(option->text().replace(QStringLiteral("&&"),
                                                                                          QStringLiteral("&")));
        // The option's place in preview coordinates, which the overlay shares because it covers
        // the preview from its origin.
        const QRect place(option->mapTo(this, QPoint(0, 0)), option->size());
        if (width > answerRoom) {
            FProblems.append({TFitProblem::AnswerCut, i, width, answerRoom});
            marks->Red.append(place);
        }
        // The tick goes in the right strip, level with the correct option, whether or not that
        // option fits.
        if (i == FCorrect)
            marks->Tick = QRect(MarginLeft, place.top() + 1, 12, 14);
    }
    // The overlay is repainted explicitly, because changing Red and Tick does not by itself cause
    // a paint.
    FMarks->update();
    update();
}

// One sentence per recorded problem, in the order Measure found them: wrapped lines by line, then
// the overflow, then cut answers.
QStringList TQuestionPreview::ProblemTexts() const
{
    QStringList texts;
    for (const TFitProblem& problem : FProblems) {
        switch (problem.Kind) {
        case TFitProblem::LineWraps:
            texts << QStringLiteral("%1 рядок питання ширший за поле питання (%2 пікс. із %3): у тесті він "
                                    "перенесеться на наступний рядок.")
                         .arg(Ordinal(problem.Index + 1))
                         .arg(problem.Width)
                         .arg(problem.Room);
            break;
        case TFitProblem::BoxOverflows:
            // For this kind, Width and Room hold line counts, not pixels.
            texts << QStringLiteral("З перенесеннями питання займає %1 рядки, а поле питання показує %2: "
                                    "кінця учень не побачить. Скоротіть рядки.")
                         .arg(problem.Width)
                         .arg(problem.Room);
            break;
        case TFitProblem::AnswerCut:
            texts << QStringLiteral("Відповідь %1 не вміщується у своєму рядку (%2 пікс. із %3): учень побачить "
                                    "її обрізаною. Скоротіть її.")
                         .arg(problem.Index + 1)
                         .arg(problem.Width)
                         .arg(problem.Room);
            break;
        }
    }
    return texts;
}

// Painting is left to the base class; the marks are drawn by the overlay child.
void TQuestionPreview::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
}

}  // namespace desk
