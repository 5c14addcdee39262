#pragma once
// A question as the main window will show it to a student: the question box and the answer options
// with the main window's own font, sizes and settings, so that a line wraps, or an answer is cut
// off, exactly where it will be in a test. What does not fit its place is marked in red and said in
// words beside it.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;

namespace desk {

// Something of the question that the main window cannot show whole.
struct TFitProblem {
    enum TKind { LineWraps, BoxOverflows, AnswerCut } Kind = LineWraps;
    int Index = 0;  // LineWraps: the question line, AnswerCut: the answer (both from 0)
    int Width = 0;  // how wide the text is drawn, in pixels (BoxOverflows: the lines it takes)
    int Room = 0;   // how much room its place has (BoxOverflows: the lines the box shows)
};

class TQuestionPreview : public QWidget {
    Q_OBJECT
public:
    explicit TQuestionPreview(QWidget* parent = nullptr);

    // Shows the question: three question lines and three answers as the test reads them from the
    // file, and which answer is correct (-1 for none), which the student does not see but the
    // teacher does, as a mark beside it.
    void ShowQuestion(const std::array<QString, 3>& lines, const std::array<QString, 3>& answers, int correct);
    void Clear();

    const QList<TFitProblem>& Problems() const { return FProblems; }
    // The problems in plain words, one a line; empty when everything fits.
    QStringList ProblemTexts() const;

    QPlainTextEdit* QuestionBox = nullptr;  // the main window's Memo1
    QGroupBox* AnswerGroup = nullptr;       // its GroupBox1
    std::array<QRadioButton*, 3> Options{};

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Measure();

    QWidget* FMarks = nullptr;
    QList<TFitProblem> FProblems;
    int FCorrect = -1;
};

}  // namespace desk
