#include "support/ModalHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

TMessageBoxAnswerer::TMessageBoxAnswerer()
{
    FTimer.setInterval(10);
    connect(&FTimer, &QTimer::timeout, this, &TMessageBoxAnswerer::Poll);
    FTimer.start();
}

void TMessageBoxAnswerer::Queue(const QString& buttonText)
{
    FQueue << buttonText;
}

void TMessageBoxAnswerer::Poll()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    TSeenMessageBox seen;
    seen.Caption = box->windowTitle();
    seen.Text = box->text();
    seen.Icon = box->icon();
    for (QAbstractButton* button : box->buttons())
        seen.Buttons << button->text();
    QAbstractButton* answer = nullptr;
    if (!FQueue.isEmpty()) {
        const QString wanted = FQueue.takeFirst();
        for (QAbstractButton* button : box->buttons())
            if (button->text() == wanted)
                answer = button;
    }
    if (!answer)
        answer = box->escapeButton();
    if (!answer && !box->buttons().isEmpty())
        answer = box->buttons().front();
    seen.Answer = answer ? answer->text() : QString();
    FSeen << seen;
    if (answer)
        answer->click();
    else
        box->reject();
}

bool TMessageBoxAnswerer::WaitForBoxes(int count, int timeoutMs)
{
    return WaitUntil([&] { return FSeen.size() >= count; }, timeoutMs);
}

void WhenActiveModal(std::function<bool(QWidget*)> action, int timeoutMs)
{
    constexpr qint64 ActivationWaitMs = 1000;
    auto* timer = new QTimer(qApp);
    auto* elapsed = new QElapsedTimer;
    elapsed->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, elapsed, action, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        // The platform activates a window it shows a little later; acting before that would let
        // the activation arrive after the window has closed, and make the closed window the
        // active one, which then takes the keys meant for the window beneath. A window that is
        // never activated is acted on all the same after a while.
        const bool ready = modal && modal->isVisible() &&
                           (modal->isActiveWindow() || elapsed->elapsed() > ActivationWaitMs);
        const bool done = (ready && action(modal)) || elapsed->elapsed() > timeoutMs;
        if (done) {
            timer->stop();
            timer->deleteLater();
            delete elapsed;
        }
    });
    timer->start();
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}
