#pragma once
// The application object. A failure that no handler caught is shown in the application-level error
// box and the program goes on with the next event.
#include <QApplication>
#include <exception>

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows a failure that ended a handler in the application-level error box. Messages are UTF-8:
// texts that come from Windows-1251 files are converted before they are thrown this far.
void ReportHandlerFailure(const std::exception& failure);
void ReportUnknownFailure();

// Runs one event handler to its end; a failure ends it where it occurs and is reported as above.
// Handlers call this themselves so that no exception ever travels through Qt's own frames.
template <class F>
void RunHandler(F&& handler)
{
    try {
        handler();
    } catch (const std::exception& failure) {
        ReportHandlerFailure(failure);
    } catch (...) {
        ReportUnknownFailure();
    }
}
