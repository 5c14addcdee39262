#pragma once
// A script of the modal windows a handler opens, answered one after the other in the order given.
// Unlike TMessageBoxAnswerer, which answers any message box that comes, a script also steps
// through dialogs, and a window that comes out of order or not at all is recorded as a failure.
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>

class QWidget;

// Each step waits for the active modal window to match, then acts on it from the event loop (so an
// act may itself open further modal windows). A step that does not come within the time limit is
// recorded as a failure and every modal window is closed, so the handler returns and the test can
// fail.
class TModalScript {
public:
    using TMatch = std::function<bool(QWidget*)>;
    using TAct = std::function<void(QWidget*)>;

    TModalScript();

    TModalScript& Then(TMatch match, TAct act);

    // A message box with this caption: its text is kept in Messages and the button with this
    // text is clicked.
    TModalScript& Answer(const QString& caption, const QString& button);

    // True when every step was answered and nothing timed out.
    bool Finished() const { return FSteps.empty() && Failure.isEmpty(); }

    QStringList Messages;
    QString Failure;

private:
    struct TStep {
        TMatch Match;
        TAct Act;
    };

    void Tick();

    static constexpr int TimeLimitMs = 5000;
    std::deque<TStep> FSteps;
    QTimer FTimer;
    QDeadlineTimer FDeadline{TimeLimitMs};
    bool FActing = false;
};

// A step's match: the modal window is this one.
TModalScript::TMatch Is(QWidget* window);
