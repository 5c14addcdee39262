/*
 * Polls the active modal widget with a 10 ms timer and pops the front step when it matches. The
 * step's act runs later, from a queued call.
 */
#include "support/ModalScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>

TModalScript::TModalScript()
{
    FTimer.setInterval(10);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
    FTimer.start();
}

TModalScript& TModalScript::Then(TMatch match, TAct act)
{
    FSteps.push_back({std::move(match), std::move(act)});
    return *this;
}

TModalScript& TModalScript::Answer(const QString& caption, const QString& button)
{
    return Then(
        [caption](QWidget* w) { return qobject_cast<QMessageBox*>(w) && w->windowTitle() == caption; },
        [this, button](QWidget* w) {
            auto* box = static_cast<QMessageBox*>(w);
            Messages << box->text();
            for (QAbstractButton* each : box->buttons())
                if (each->text() == button)
                    each->click();
        });
}

void TModalScript::Tick()
{
    QWidget* modal = QApplication::activeModalWidget();
    // Only the front step is tried, so steps are answered strictly in order; FActing stops a
    // second match while an act is still queued.
    if (!FSteps.empty() && !FActing && modal && modal->isVisible() && FSteps.front().Match(modal)) {
        TStep step = std::move(FSteps.front());
        FSteps.pop_front();
        // Each matched step restarts the five-second limit for the next one.
        FDeadline.setRemainingTime(TimeLimitMs);
        FActing = true;
        // The window may close before the queued act runs; the QPointer then comes back null and
        // the act is skipped.
        QPointer<QWidget> target(modal);
        QTimer::singleShot(0, [this, step, target] {
            FActing = false;
            if (target)
                step.Act(target);
        });
        return;
    }
    // Only the first failure is recorded; the waiting window is rejected or closed so the
    // handler's modal loop returns.
    if (modal && FDeadline.hasExpired()) {
        if (Failure.isEmpty())
            Failure = FSteps.empty() ? QStringLiteral("an unexpected modal window: ") + modal->windowTitle()
                                     : QStringLiteral("a modal window did not come or did not match: ")
                                           + modal->windowTitle();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

TModalScript::TMatch Is(QWidget* window)
{
    return [window](QWidget* w) { return w == window; };
}
