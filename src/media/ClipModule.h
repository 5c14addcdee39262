#pragma once
// The clip decoder lives in a module of its own beside the executable, "rotanik-clip.so"
// ("rotanik-clip.dll" on Windows), which links FFmpeg. FFmpeg drags in about ninety shared libraries (every encoder Debian builds it
// with), and loading and relocating them would cost every start-up of the program, also one that
// never shows the clip. The module is loaded the first time a clip is wanted and stays loaded.
#include <optional>
#include <string>

#include "media/ClipDecoder.h"

// "rotanik-clip" with the system's module suffix.
std::string ClipModuleFileName();

// What the module and the program agree on; a module of another build answers nothing.
inline constexpr int ClipModuleAbiVersion = 1;
inline constexpr const char* ClipModuleEntryName = "RotanikDecodeClip";
// bool RotanikDecodeClip(int abiVersion, const char* fileName, TClip* clip) noexcept:
// DecodeClip with its default limits; true and the clip in *clip, or false for no clip.
using TDecodeClipEntry = bool (*)(int abiVersion, const char* fileName, TClip* clip) noexcept;

// Decodes `clipFile` through the module `moduleFile`, which must be an absolute path (on Windows
// with a drive letter or a network share): the module is never looked for along a search path. A missing or unloadable module is the same as a clip
// that cannot be played: nullopt, and nobody is told.
std::optional<TClip> DecodeClipWithModule(const std::string& moduleFile, const std::string& clipFile);
