#include "ui/WindowSwitch.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace {

// Sees every window's activation before the window itself does. A message box is a question
// put inside the window that opened it, not a window the user works in; popups and tool tips
// never become the active window at all.
class TWindowSwitchWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isWindow() && !qobject_cast<QMessageBox*>(window)) {
                FSwitched = FCurrent != window;
                FCurrent = window;
            }
        }
        return false;
    }

    bool IsSwitchTo(const QWidget* window) const { return FCurrent == window && FSwitched; }

private:
    QPointer<QWidget> FCurrent;  // the program's window the user works in, none at first
    bool FSwitched = false;      // the latest activation of FCurrent moved the user there
};

QPointer<TWindowSwitchWatcher> Watcher;  // goes with the application object

}  // namespace

void WatchWindowSwitches()
{
    if (Watcher || !qApp)
        return;
    Watcher = new TWindowSwitchWatcher;
    Watcher->setParent(qApp);
    qApp->installEventFilter(Watcher);
}

bool IsSwitchTo(const QWidget* window)
{
    return Watcher && Watcher->IsSwitchTo(window);
}
