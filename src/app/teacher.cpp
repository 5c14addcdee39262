// The teacher's desk, rotanik-teacher: the application object, the password at the door, then the
// desk's window over the program folder it lies in.
#include <QIcon>

#include "core/platform/Paths.h"
#include "core/platform/Processes.h"
#include "desk/DeskGate.h"
#include "desk/DeskWindow.h"
#include "ui/Application.h"

namespace {

// The desk's own icon and menu entry, by which a desktop shell tells its windows from the test's.
void ApplyDeskIdentity(QGuiApplication& application)
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/desk-icon/%1.png").arg(size), QSize(size, size));
    application.setWindowIcon(icon);
    application.setDesktopFileName(QStringLiteral("org.rotanik.Rotanik.Teacher"));
}

}  // namespace

int main(int argc, char** argv)
{
    Application application(argc, argv);
    ApplyDeskIdentity(application);
    // The folder the desk lies in, like the program's: the banks and prog.ini are never looked for
    // anywhere else.
    const std::string folder = FolderWithSeparator(ExecutableFolder());
    if (!desk::TDeskGate::Pass(folder))
        return 0;
    desk::TDeskWindow window(folder);
    window.show();
    return application.exec();
}
