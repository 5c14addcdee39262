#pragma once
// Setting a level's counter by hand, with what the number means in plain words as it is typed.
#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>

#include "core/Questions.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace desk {

class TCounterDialog : public QDialog {
    Q_OBJECT
public:
    TCounterDialog(const std::string& folder, TLevel level, QWidget* parent = nullptr);

    int32_t Value() const;

    QSpinBox* ValueBox = nullptr;
    QLabel* Meaning = nullptr;
    QPushButton* PastFilesButton = nullptr;  // sets the number past the level's files
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    void ValueChanged(int value);

    std::string FFolder;
    TLevel FLevel;
};

}  // namespace desk
