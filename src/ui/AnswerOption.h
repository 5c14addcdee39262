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
};
