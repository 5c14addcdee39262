// Every program's entry calls HardenLibrarySearch before anything can load a DLL, so that a DLL
// that a student puts in the current folder, or in a folder on PATH, is never loaded in its place.
// The test plants the same DLL in both, shows that Windows' default search takes it from each,
// then that after HardenLibrarySearch it takes it from neither, while System32's still load. The
// search order stays hardened for the rest of the process, which ctest starts for this test alone.
// Built only for Windows.
#include <gtest/gtest.h>

#include "core/platform/WindowsApi.h"

#include <filesystem>
#include <string>

#include "ScratchFolder.h"
#include "core/platform/Paths.h"
#include "core/platform/Processes.h"

namespace {

// Loads a DLL by its bare name, as Windows' search order finds it; whether it was found.
bool LoadsByName(const wchar_t* name)
{
    const HMODULE module = ::LoadLibraryW(name);
    if (module == nullptr)
        return false;
    ::FreeLibrary(module);
    return true;
}

class TCurrentFolder {
public:
    explicit TCurrentFolder(const std::string& folder)
    {
        wchar_t old[MAX_PATH] = {};
        ::GetCurrentDirectoryW(MAX_PATH, old);
        FOld = old;
        ::SetCurrentDirectoryW(WideFromUtf8(folder).c_str());
    }
    ~TCurrentFolder() { ::SetCurrentDirectoryW(FOld.c_str()); }
    TCurrentFolder(const TCurrentFolder&) = delete;
    TCurrentFolder& operator=(const TCurrentFolder&) = delete;

private:
    std::wstring FOld;
};

}  // namespace

TEST(PlatformLibrarySearchWindows, NoDllFromTheCurrentFolderOrPathOnceHardened)
{
    const TScratchFolder current("планти поточна");
    const TScratchFolder onPath("планти PATH");
    const std::filesystem::path planted = PathFromUtf8(ROTANIK_PLANTED_DLL);
    // Two names in each place: one to show the default search, one never loaded before hardening.
    for (const char* name : {"rotanik-current-before.dll", "rotanik-current-after.dll"})
        std::filesystem::copy_file(planted, PathFromUtf8(current / name));
    for (const char* name : {"rotanik-path-before.dll", "rotanik-path-after.dll"})
        std::filesystem::copy_file(planted, PathFromUtf8(onPath / name));
    const TCurrentFolder inCurrent(current.Path());
    wchar_t path[32767] = {};
    ::GetEnvironmentVariableW(L"PATH", path, 32767);
    ::SetEnvironmentVariableW(L"PATH", (WideFromUtf8(onPath.Path()) + L";" + path).c_str());

    // The fault that hardening closes: the default search takes both.
    ASSERT_TRUE(LoadsByName(L"rotanik-current-before.dll"));
    ASSERT_TRUE(LoadsByName(L"rotanik-path-before.dll"));

    HardenLibrarySearch();
    EXPECT_FALSE(LoadsByName(L"rotanik-current-after.dll"));
    EXPECT_FALSE(LoadsByName(L"rotanik-path-after.dll"));
    // What Windows ships is still found.
    EXPECT_TRUE(LoadsByName(L"version.dll"));

    ::SetEnvironmentVariableW(L"PATH", path);
}
