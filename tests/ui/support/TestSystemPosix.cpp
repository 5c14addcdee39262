#include "support/TestSystem.h"

#include <QFile>

QString DeviceFileName()
{
    return QStringLiteral("/dev/null");
}

bool ModuleLoaded(const QString& fileName)
{
    // Every file mapped into the process is listed there, loaded modules among them.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(fileName.toUtf8());
}
