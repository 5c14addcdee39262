#pragma once
// The program's own first look at a sound file, without SDL or libmpg123: whether the file can be
// read and looks like sound of its kind. It stands in for the decoders while the sound module is
// not loaded yet (the music opened before the main window shows) or cannot be loaded at all.
//
// It errs on the side of sound: every file the decoders accept passes, and a file that only
// looks like sound (a frame header by chance in other data) passes too; once loaded, the decoders
// have the last word. What fails here, the decoders refuse as well: a file that is missing,
// unreadable, empty, a folder, text, or of the other kind (WAV data named .mp3, and the reverse).
#include <optional>
#include <string>

// nullopt when the file at path looks playable, otherwise why not. Like the decoders, it takes the
// kind from the name's extension ("mp3" or "wav"); any other name may be either.
std::optional<std::string> WhyNoSound(const std::string& path);
