/*
 * Edits a question's text as plain lines, with a narrow column down the left margin that names
 * each line's role in the question file. The column is a child widget placed in the viewport
 * margin. The editor's updateRequest and blockCountChanged signals keep it scrolled and repainted,
 * and it hands its painting back to the editor's PaintRoles. QuestionText and SetQuestionText
 * convert between the file's CR LF breaks and the editor's blocks, one block per line.
 */
#include "desk/QuestionTextEdit.h"

#include <QPainter>
#include <algorithm>
#include <QTextBlock>

namespace desk {

// Paints nothing of its own: its width follows RolesWidth and its painting is done by the editor's
// PaintRoles.
class TLineRoles : public QWidget {
public:
    explicit TLineRoles(TQuestionTextEdit* edit) : QWidget(edit), FEdit(edit) {}
    QSize sizeHint() const override { return {FEdit->RolesWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { FEdit->PaintRoles(event); }

private:
    TQuestionTextEdit* FEdit;
};

TQuestionTextEdit::TQuestionTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("QuestionText"));
    setAccessibleName(QStringLiteral("Текст питання"));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    FRoles = new TLineRoles(this);
    setViewportMargins(RolesWidth(), 0, 0, 0);
    // When the text scrolls, the column's pixels are shifted by the same dy; otherwise only the
    // band of the updated area is repainted.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& area, int dy) {
        if (dy)
            FRoles->scroll(0, dy);
        else
            FRoles->update(0, area.y(), FRoles->width(), area.height());
    });
    // Adding or removing a line moves the role of every later line, so the whole column is
    // repainted.
    connect(this, &QPlainTextEdit::blockCountChanged, FRoles, qOverload<>(&QWidget::update));
}

QString TQuestionTextEdit::RoleOfLine(int line)
{
    switch (line) {
    case 0: return QStringLiteral("питання, 1");
    case 1: return QStringLiteral("питання, 2");
    case 2: return QStringLiteral("питання, 3");
    case 3: return QStringLiteral("відповідь 1");
    case 5: return QStringLiteral("відповідь 2");
    case 7: return QStringLiteral("відповідь 3");
    case 4:
    case 6:
    case 8: return QStringLiteral("позначка 1/0");
    default: return QStringLiteral("(зайвий)");
    }
}

int TQuestionTextEdit::RolesWidth() const
{
    int widest = 0;
    for (int line = 0; line <= 9; ++line)
        widest = std::max(widest, fontMetrics().horizontalAdvance(RoleOfLine(line)));
    // The 12 covers the 4-pixel inset that PaintRoles leaves on each side of the text, plus 4
    // more.
    return widest + 12;
}

void TQuestionTextEdit::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    // The column is as wide as its longest name in the box's font, whatever font it is given.
    if (event->type() == QEvent::FontChange)
        setViewportMargins(RolesWidth(), 0, 0, 0);
}

void TQuestionTextEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect inside = contentsRect();
    // The column sits inside the frame on the left, in the strip the viewport margin keeps free,
    // as tall as the contents.
    FRoles->setGeometry(QRect(inside.left(), inside.top(), RolesWidth(), inside.height()));
}

void TQuestionTextEdit::PaintRoles(QPaintEvent* event)
{
    QPainter painter(FRoles);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    QTextBlock block = firstVisibleBlock();
    // Block numbers count lines from 0, matching RoleOfLine's numbering.
    int number = block.blockNumber();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    // Blocks are walked down from the first visible one until one starts below the area being
    // repainted.
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        // Lines after the ninth are stored but never read by a test; an empty last line is only the
        // final line break.
        const bool shown = number < 9 || !block.text().isEmpty();
        if (shown && block.isVisible() && top + height >= event->rect().top()) {
            const bool flag = number == 4 || number == 6 || number == 8;
            const bool answer = number == 3 || number == 5 || number == 7;
            // Marks are drawn dark red, answers teal, and question and extra lines in the
            // placeholder colour.
            painter.setPen(flag ? QColor(128, 0, 0) : answer ? QColor(0, 100, 100) : palette().color(QPalette::PlaceholderText));
            // The name is drawn once, one font line high, at the top of its block, even when the
            // block wraps onto more lines.
            painter.drawText(4, top, FRoles->width() - 8, fontMetrics().height(), Qt::AlignLeft | Qt::AlignVCenter,
                             RoleOfLine(number));
        }
        block = block.next();
        top += height;
        ++number;
    }
}

QString TQuestionTextEdit::QuestionText() const
{
    QString text;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // CR LF goes only between lines, so a text ending in a line break keeps its final CR LF
        // through the empty last block: blocks "a", "b", "" give "a\r\nb\r\n".
        if (block != document()->begin())
            text += QStringLiteral("\r\n");
        QString line = block.text();
        line.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
        text += line;
    }
    return text;
}

void TQuestionTextEdit::SetQuestionText(const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // CR LF is turned into LF before a lone CR is; in the other order "a\r\nb" would become
    // "a\n\nb" and gain an empty line.
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(lines);
}

void TQuestionTextEdit::SelectLine(int line)
{
    QTextBlock block = document()->findBlockByNumber(line);
    // A line number past the end, or a negative one, selects the last line.
    if (!block.isValid())
        block = document()->lastBlock();
    QTextCursor cursor(block);
    // The cursor starts at the block's start and extends to its end, which selects the whole line.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    setFocus();
}

}  // namespace desk
