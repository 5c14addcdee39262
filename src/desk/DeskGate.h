#pragma once
// The door of the desk: the question editor's password, the same Kod in prog.ini. Where none is set
// yet, the teacher sets one here, as the program's own new-password dialog does, and it then opens
// the editor too. Whoever does not know it gets no further than this dialog.
#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace desk {

enum class TGateState {
    NewPassword,  // no password set ([ENTER] Ent absent or "No")
    Check,        // a password is set (Ent "Yes")
    Blocked,      // Ent holds anything else: the program's editor stays shut, and so does the desk
};

// How the lock of the program folder `folder` (ending with the path separator) stands; entValue
// gets Ent's text when it is present.
TGateState GateStateOf(const std::string& folder, std::string* entValue = nullptr);

class TDeskGate : public QDialog {
    Q_OBJECT
public:
    TDeskGate(const std::string& folder, TGateState state, QWidget* parent = nullptr);

    // Asks for the password as the folder's lock requires; true once the desk may open. A blocked
    // lock is explained in a message box and never opens.
    static bool Pass(const std::string& folder);

    QLabel* Intro = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    QLineEdit* RepeatEdit = nullptr;  // only while a new password is set
    QPushButton* OpenButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    void OpenClicked();
    void CheckPassword();
    void SetNewPassword();

    std::string FFolder;
    TGateState FState;
};

}  // namespace desk
