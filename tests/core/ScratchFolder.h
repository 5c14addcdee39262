#pragma once
// A throw-away folder for the platform tests, made through the platform's own paths so that it
// works on every system: a Cyrillic name with blanks, as a teacher's folder may be named. Its path
// ends with the separator, like the program folder.
#include <filesystem>
#include <string>

#include "core/Platform.h"

class TScratchFolder {
public:
    explicit TScratchFolder(const std::string& name = "Тести 5-А")
        : FPath(FolderWithSeparator(Utf8FromPath(std::filesystem::temp_directory_path())) + "rotanik " + name + " " +
                std::to_string(CurrentProcessId()) + PathSeparator)
    {
        std::filesystem::remove_all(PathFromUtf8(FPath));
        std::filesystem::create_directories(PathFromUtf8(FPath));
    }
    ~TScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(PathFromUtf8(FPath), ignored);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    const std::string& Path() const { return FPath; }
    std::string operator/(const std::string& name) const { return FPath + name; }

private:
    std::string FPath;
};
