#include "DesktopIdentity.h"

#include <QGuiApplication>
#include <QIcon>

void ApplyDesktopIdentity(QGuiApplication& application)
{
    // The window carries the small sizes only: every size is decoded and handed to the window
    // system when the window is first shown, and the large ones (a window switcher's) come from the
    // installed icon theme through the desktop entry's name. 128 and 256 cost start-up time and
    // half a megabyte for nothing a title bar shows.
    QIcon icon;
    for (const int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icon/%1.png").arg(size), QSize(size, size));
    application.setWindowIcon(icon);
    application.setDesktopFileName(QStringLiteral("org.rotanik.Rotanik"));
}
