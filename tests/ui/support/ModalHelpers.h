#pragma once
// Answering modal windows in window tests. A modal dialog or message box runs its own event loop,
// so the test arranges the answer before the action that opens it; the helpers poll the event loop
// and act once the window is there. Nothing is ever left waiting: a box that no one expected is
// still answered (see TMessageBoxAnswerer).
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

// What a message box showed, for the test's checks.
struct TSeenMessageBox {
    QString Caption;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;   // button texts in the order of the box, e.g. "&Yes", "&No"
    QString Answer;        // the text of the button pressed
};

// While it lives, answers every message box that becomes the active modal window: with the next
// queued button text, or with the box's escape button when nothing is queued (the safe answer:
// "&No" for a confirmation, "OK" for the others). Every box is recorded in Seen().
//
//   TMessageBoxAnswerer boxes;
//   boxes.Queue("&Yes");
//   window->close();
//   QCOMPARE(boxes.Seen().size(), 1);
class TMessageBoxAnswerer : public QObject {
public:
    TMessageBoxAnswerer();
    void Queue(const QString& buttonText);
    const QList<TSeenMessageBox>& Seen() const { return FSeen; }
    // Waits (processing events) until at least `count` boxes were answered; false on timeout.
    bool WaitForBoxes(int count, int timeoutMs = 5000);
    void Clear() { FSeen.clear(); }

private:
    void Poll();
    QTimer FTimer;
    QStringList FQueue;
    QList<TSeenMessageBox> FSeen;
};

// Calls `action` with the active modal widget every few milliseconds, from within whatever event
// loop runs, until it returns true, the time is up or the test function that arranged it ends.
// A window is handed over only once the platform has activated it. Arrange it before the call that
// opens the modal window:
//
//   WhenActiveModal([](QWidget* w) { if (!qobject_cast<TForm4*>(w)) return false; w->close(); return true; });
//   form1->FormKeyPress(13);
void WhenActiveModal(std::function<bool(QWidget*)> action, int timeoutMs = 30000);

// Processes events until `condition` holds; false on timeout.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
