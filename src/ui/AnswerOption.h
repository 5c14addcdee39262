#pragma once
// One of the main window's three answer options. The mark shows the test run's selection, which
// may be none at all, so the options are not exclusive among themselves; to a screen reader they
// are still what they look like: radio buttons of one group (the group box around them), each
// with its checked state.
#include <QRadioButton>

class TAnswerOption : public QRadioButton {
    Q_OBJECT
public:
    explicit TAnswerOption(QWidget* parent);

    // The part of the option that takes a click, in the option's own coordinates: its whole row,
    // also the blank part right of a short answer, as a student expects of a row that reads as
    // one control. The accessibility layer reports this same area as the option's extents, so a
    // tool that clicks the centre of an object marks the option.
    QRect ClickArea() const;

protected:
    // Press, release, dragging out and back, and the hover look all ask this one test, so the
    // whole row behaves as the mark and the text do.
    bool hitButton(const QPoint& pos) const override;
};
