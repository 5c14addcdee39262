#include "ui/Application.h"

#include "ui/MessageBoxes.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // The last line of defence for handlers that do not report their own failures.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        ReportHandlerFailure(failure);
    } catch (...) {
        ReportUnknownFailure();
    }
    return false;
}

void ReportHandlerFailure(const std::exception& failure)
{
    ShowApplicationError(QString::fromUtf8(failure.what()));
}

void ReportUnknownFailure()
{
    ShowApplicationError(QStringLiteral("Unknown exception"));
}
