#pragma once
// «Перевірити банки»: every problem the check finds in the four banks, on its file, with how to
// put it right. A double click (or Enter) on a problem of a question shows that question.
#include <QDialog>
#include <cstdint>
#include <string>

#include "core/Questions.h"

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTreeView;

namespace desk {

class TCheckDialog : public QDialog {
    Q_OBJECT
public:
    explicit TCheckDialog(const std::string& folder, QWidget* parent = nullptr);

    QLabel* Summary = nullptr;
    QTreeView* Problems = nullptr;
    QStandardItemModel* Model = nullptr;
    QLabel* Details = nullptr;  // the chosen problem and its fix in full
    QPushButton* ShowButton = nullptr;
    QPushButton* CloseButton = nullptr;

signals:
    void FileChosen(TLevel level, int32_t number);

private:
    void Fill(const std::string& folder);
    void Choose();
};

}  // namespace desk
