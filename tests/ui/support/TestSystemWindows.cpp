#include "support/TestSystem.h"

#include "core/platform/WindowsApi.h"

QString DeviceFileName()
{
    // The device's own path: a bare "NUL" would be taken as a name in the dialog's folder.
    return QStringLiteral("\\\\.\\NUL");
}

bool ModuleLoaded(const QString& fileName)
{
    return ::GetModuleHandleW(reinterpret_cast<const wchar_t*>(fileName.utf16())) != nullptr;
}
