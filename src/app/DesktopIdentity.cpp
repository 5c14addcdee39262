#include "DesktopIdentity.h"

#include <QGuiApplication>
#include <QIcon>

void ApplyDesktopIdentity(QGuiApplication& application)
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icon/%1.png").arg(size), QSize(size, size));
    application.setWindowIcon(icon);
    application.setDesktopFileName(QStringLiteral("org.rotanik.Rotanik"));
}
