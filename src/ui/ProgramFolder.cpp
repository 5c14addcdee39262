#include "ui/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
std::string& OverriddenFolder()
{
    static std::string folder;
    return folder;
}
}  // namespace

std::string ProgramFolder()
{
    if (!OverriddenFolder().empty())
        return OverriddenFolder();
    return ExecutableFolder();
}

std::string ExecutableFolder()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString() + "/";
}

void SetProgramFolder(const std::string& folder)
{
    OverriddenFolder() = folder;
    if (!folder.empty() && folder.back() != '/')
        OverriddenFolder() += '/';
}
