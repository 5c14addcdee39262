// A DLL that does nothing: planted by PlatformLibrarySearchWindowsTest in the current folder and in
// a folder on PATH, where no DLL of the program may ever be taken from.
extern "C" __declspec(dllexport) int RotanikPlanted()
{
    return 7;
}
