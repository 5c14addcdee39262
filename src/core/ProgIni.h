#pragma once
// prog.ini: the program's only settings file and its memory between runs. Every operation goes to
// the file at once; nothing is cached and the file is never held open between operations.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class TProgIni {
public:
    explicit TProgIni(std::string fileName);

    const std::string& FileName() const { return FFileName; }

    // The entry's value, or nullopt when the file, section or key is missing. Names are matched
    // without regard to case; a value is cut to its first 2047 characters.
    std::optional<std::string> ReadText(std::string_view section, std::string_view key) const;

    // Replaces or adds the entry, leaving every other line byte for byte. The new file is written
    // beside the old one and renamed over it, so a failed write leaves the old file whole.
    // Throws EIniWriteError("Unable to write to <file>"), also for a key or value holding CR or LF.
    void WriteText(std::string_view section, std::string_view key, std::string_view value) const;

    int32_t ReadNumber(std::string_view section, std::string_view key, int32_t defaultValue) const;
    void WriteNumber(std::string_view section, std::string_view key, int32_t value) const;

private:
    std::string FFileName;
};

// The number rule of the settings file: decimal or hexadecimal ("$1a", "x1a", "0x1A"), optional
// sign, leading blanks allowed, nothing after the digits, 32-bit bounds.
std::optional<int32_t> ParseIniNumber(std::string_view text);
