#pragma once
// The sound stack (SDL's audio output and libmpg123, TSoundEngine) lives in a module of its own
// beside the executable, "rotanik-sound.so" ("rotanik-sound.dll" on Windows). SDL drags in some
// thirty shared libraries (sound servers, X11, Wayland), and on Windows every DLL loaded is
// scanned; the program loads the module once its window is on screen, and starts as a bare window
// does. The program reaches the stack only through the operations below: plain C calls that
// never throw, so that no exception and no C++ object crosses the module's edge.
#include <cstddef>
#include <string>

// "rotanik-sound" with the system's module suffix.
std::string SoundModuleFileName();

// What the module and the program agree on; a module of another build answers nothing.
inline constexpr int SoundModuleAbiVersion = 1;
inline constexpr const char* SoundModuleEntryName = "RotanikSoundModule";

struct TSoundEngineHandle;  // a TSoundEngine inside the module

struct TSoundModuleApi {
    // A sound engine for the files of folder (ending with a path separator); null when out of
    // memory.
    TSoundEngineHandle* (*Create)(const char* folder) noexcept;
    void (*Destroy)(TSoundEngineHandle* engine) noexcept;
    // TSoundEngine::OpenAndPlay; false when it fails, with the media layer's message in message
    // (cut to size bytes, ended by a zero byte).
    bool (*OpenAndPlay)(TSoundEngineHandle* engine, const char* name, char* message,
                        std::size_t size) noexcept;
    void (*Close)(TSoundEngineHandle* engine) noexcept;
    bool (*IsOpen)(const TSoundEngineHandle* engine) noexcept;
    bool (*IsPlaying)(const TSoundEngineHandle* engine) noexcept;
    void (*ReleaseOutputAfterSilence)(TSoundEngineHandle* engine, long long quietMs) noexcept;
    bool (*HoldsOutput)(const TSoundEngineHandle* engine) noexcept;
    // The driver of the open output, empty while none is open; the text lives in the module.
    const char* (*OutputDriver)() noexcept;
};

// const TSoundModuleApi* RotanikSoundModule(int abiVersion) noexcept: the module's operations, or
// null for another version.
using TSoundModuleEntry = const TSoundModuleApi* (*)(int abiVersion) noexcept;

// The operations of the module at moduleFile, which must be an absolute path (on Windows with a
// drive letter or a network share): the module is never looked for along a search path. Loaded the
// first time it is asked for and kept while the program runs; a module that cannot be loaded, or
// is of another build, gives null, and is not tried again.
const TSoundModuleApi* SoundModuleAt(const std::string& moduleFile);
