#pragma once
// «Ротанік — кабінет учителя»: the banks and the results of one program folder in one window.
#include <QMainWindow>
#include <string>

class QLabel;
class QTabWidget;

namespace desk {

class TBanksPage;
class TResultsPage;

class TDeskWindow : public QMainWindow {
    Q_OBJECT
public:
    // folder is the program folder, ending with the path separator.
    explicit TDeskWindow(const std::string& folder, QWidget* parent = nullptr);

    QTabWidget* Tabs = nullptr;
    TBanksPage* Banks = nullptr;
    TResultsPage* Results = nullptr;
    QLabel* FolderLabel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace desk
