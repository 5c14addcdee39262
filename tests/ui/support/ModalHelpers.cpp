#include "support/ModalHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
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

namespace {

// Notes which windows the platform has not yet activated since they were last shown. The platform
// activates a window it shows a little later, from the event loop; a window closed before that
// is still activated when the activation arrives, and the closed window then takes the keys meant
// for the window beneath.
class TActivationWatch : public QObject {
public:
    static void Install()
    {
        static TActivationWatch* watch = nullptr;
        if (watch)
            return;
        watch = new TActivationWatch;
        watch->setParent(qApp);
        qApp->installEventFilter(watch);
    }

    static bool ActivationPending(const QWidget* window)
    {
        return window->property(PendingProperty).toBool();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::WindowActivate) && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            watched->setProperty(PendingProperty, type == QEvent::Show);
        return false;
    }

private:
    static constexpr const char* PendingProperty = "activationPending";
};

// The test function (and its data row) running now; a watch ends with the test that arranged it.
QString CurrentTest()
{
    const char* function = QTest::currentTestFunction();
    const char* tag = QTest::currentDataTag();
    return QString::fromLatin1(function ? function : "") + QLatin1Char('/') +
           QString::fromLatin1(tag ? tag : "");
}

}  // namespace

void WhenActiveModal(std::function<bool(QWidget*)> action, int timeoutMs)
{
    TActivationWatch::Install();
    auto* timer = new QTimer(qApp);
    const QDeadlineTimer deadline(timeoutMs);
    const QString test = CurrentTest();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, deadline, test, action] {
        // The action may refer to the arranging test's own variables: it never runs in another.
        bool done = deadline.hasExpired() || CurrentTest() != test;
        if (!done) {
            QWidget* modal = QApplication::activeModalWidget();
            // Acted on only once its activation has arrived, however long the platform takes: the
            // window is the active one, or it was and has given the activation to a box since.
            const bool ready = modal && modal->isVisible() &&
                               (modal->isActiveWindow() || !TActivationWatch::ActivationPending(modal));
            done = ready && action(modal);
        }
        if (done) {
            timer->stop();
            timer->deleteLater();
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
