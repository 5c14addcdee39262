#pragma once
// What the editor's window tests share: a throw-away program folder and a script that answers the
// modal windows a handler opens, one after the other, so that no test ever hangs on a dialog.
#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "core/Cp1251.h"
#include "core/ProgIni.h"

// A program folder with the four level folders; Path() ends with a separator.
class TEditorFolder {
public:
    TEditorFolder()
    {
        for (const char* level : {"Nuz", "Ser", "Dost", "Vus"})
            QDir(FDir.path()).mkdir(QString::fromLatin1(level));
    }
    std::string Path() const { return FDir.path().toStdString() + "/"; }
    std::string operator/(const std::string& relative) const { return Path() + relative; }
    QString Q(const std::string& relative) const { return QString::fromStdString(Path() + relative); }

    QByteArray Bytes(const std::string& relative) const
    {
        QFile file(Q(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    void Write(const std::string& relative, const QByteArray& bytes) const
    {
        QFile file(Q(relative));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    bool Exists(const std::string& relative) const { return QFileInfo::exists(Q(relative)); }
    std::optional<std::string> Ini(const char* section, const char* key) const
    {
        return TProgIni(Path() + "prog.ini").ReadText(section, key);
    }

private:
    QTemporaryDir FDir;
};

inline QByteArray Cp1251(const QString& text)
{
    return QByteArray::fromStdString(Utf8ToCp1251(text.toStdString()).Bytes);
}

// The modal windows expected while a handler runs, answered in order. Each step waits for the
// active modal window to match, then acts on it from the event loop (so an act may itself open
// further modal windows). A step that does not come within the time limit is recorded as a
// failure and every modal window is closed, so the handler returns and the test can fail.
class TModalScript {
public:
    using TMatch = std::function<bool(QWidget*)>;
    using TAct = std::function<void(QWidget*)>;

    TModalScript()
    {
        FTimer.setInterval(10);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
        FTimer.start();
    }

    TModalScript& Then(TMatch match, TAct act)
    {
        FSteps.push_back({std::move(match), std::move(act)});
        return *this;
    }

    // A message box with this caption: its text is kept in Messages and the button with this
    // text is clicked.
    TModalScript& Answer(const QString& caption, const QString& button)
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

    // True when every step was answered and nothing timed out.
    bool Finished() const { return FSteps.empty() && Failure.isEmpty(); }

    QStringList Messages;
    QString Failure;

private:
    struct TStep {
        TMatch Match;
        TAct Act;
    };

    void Tick()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!FSteps.empty() && !FActing && modal && modal->isVisible() && FSteps.front().Match(modal)) {
            TStep step = std::move(FSteps.front());
            FSteps.pop_front();
            FDeadline.setRemainingTime(TimeLimitMs);
            FActing = true;
            QPointer<QWidget> target(modal);
            QTimer::singleShot(0, [this, step, target] {
                FActing = false;
                if (target)
                    step.Act(target);
            });
            return;
        }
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

    static constexpr int TimeLimitMs = 5000;
    std::deque<TStep> FSteps;
    QTimer FTimer;
    QDeadlineTimer FDeadline{TimeLimitMs};
    bool FActing = false;
};

// A step's match: the modal window is this one.
inline TModalScript::TMatch Is(QWidget* window)
{
    return [window](QWidget* w) { return w == window; };
}

// Types a text key by key into the widget, any characters (QTest::keyClicks takes Latin-1 only).
inline void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &release);
    }
}
