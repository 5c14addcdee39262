#pragma once
// The text of one question as its file holds it, nine lines, with each line's part named in a
// column beside it: the question's three lines, each answer and the mark under it ("1" for the
// correct answer, "0" for the others). The same text the program's editor takes, so a teacher who
// knows one knows the other.
#include <QPlainTextEdit>

namespace desk {

class TQuestionTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TQuestionTextEdit(QWidget* parent = nullptr);

    // The text with CR LF between the lines, as a question file holds it; a line break typed with
    // Shift+Enter is a line break like any other.
    QString QuestionText() const;
    void SetQuestionText(const QString& text);

    // The name of line `line` (from 0) in the file format, as the column shows it.
    static QString RoleOfLine(int line);

    // Puts the caret on a line and selects it, to show the teacher where a problem is.
    void SelectLine(int line);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TLineRoles;
    void PaintRoles(QPaintEvent* event);
    int RolesWidth() const;

    QWidget* FRoles = nullptr;
};

}  // namespace desk
