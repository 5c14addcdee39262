#pragma once
// Choosing the number 0 to 20 on which the text in the desk's text box is to replace a question,
// with what stands on that number now.
#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>

#include "core/Questions.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace desk {

class TReplaceDialog : public QDialog {
    Q_OBJECT
public:
    TReplaceDialog(const std::string& folder, TLevel level, int32_t suggested, QWidget* parent = nullptr);

    int32_t Number() const;

    // What stands on the chosen number, as it was read when the number was chosen.
    struct TOnNumber {
        bool Present = false;
        std::optional<std::string> Bytes;  // nothing when absent or unreadable
    };
    TOnNumber WhatIsThere() const { return FThere; }

    QSpinBox* NumberBox = nullptr;
    QLabel* Current = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    void NumberChanged(int number);

    std::string FFolder;
    TLevel FLevel;
    TOnNumber FThere;
};

}  // namespace desk
