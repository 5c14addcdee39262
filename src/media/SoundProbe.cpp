#include "media/SoundProbe.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "core/platform/Files.h"
#include "core/platform/Paths.h"

namespace {

// libmpg123 skips up to 64 KiB of anything before the first frame (after ID3v2 tags) before it
// gives up; the look goes as far, and a little beyond.
constexpr std::size_t Mp3SearchBytes = (64u << 10) + 4096;
constexpr std::size_t Id3HeaderBytes = 10;

std::string Extension(const std::string& path)
{
    const std::string name = FileNamePart(path);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

unsigned char At(const std::string& bytes, std::size_t i)
{
    return static_cast<unsigned char>(bytes[i]);
}

// The four bytes at i make an MPEG audio frame header that some decoder could take: the sync
// bits, and no reserved version, layer, bitrate or sample rate.
bool IsFrameHeader(const std::string& bytes, std::size_t i)
{
    if (i + 4 > bytes.size() || At(bytes, i) != 0xFF || (At(bytes, i + 1) & 0xE0) != 0xE0)
        return false;
    const unsigned version = (At(bytes, i + 1) >> 3) & 3;
    const unsigned layer = (At(bytes, i + 1) >> 1) & 3;
    const unsigned bitrate = At(bytes, i + 2) >> 4;
    const unsigned rate = (At(bytes, i + 2) >> 2) & 3;
    return version != 1 && layer != 0 && bitrate != 15 && rate != 3;
}

// Where the audio starts after the ID3v2 tags at the file's start (each "ID3", a version, flags
// and a size of four 7-bit bytes, and a footer where a flag says so). A tag that would end past
// the file's end is taken as none.
std::optional<std::string> AudioStart(const std::string& path, std::uint64_t size, std::uint64_t& start)
{
    start = 0;
    for (;;) {
        std::string header;
        if (const TSystemError failed = ReadFilePart(path, start, Id3HeaderBytes, header))
            return SystemErrorText(failed.Code);
        if (header.size() < Id3HeaderBytes || header.compare(0, 3, "ID3") != 0 || At(header, 3) == 0xFF ||
            At(header, 4) == 0xFF || (At(header, 6) | At(header, 7) | At(header, 8) | At(header, 9)) & 0x80)
            return std::nullopt;
        const std::uint64_t body = (std::uint64_t(At(header, 6)) << 21) | (std::uint64_t(At(header, 7)) << 14) |
                                   (std::uint64_t(At(header, 8)) << 7) | At(header, 9);
        const std::uint64_t end = start + Id3HeaderBytes + body + ((At(header, 5) & 0x10) ? Id3HeaderBytes : 0);
        if (end > size)
            return std::nullopt;
        start = end;
    }
}

std::optional<std::string> WhyNoMp3(const std::string& path, std::uint64_t size)
{
    std::uint64_t start = 0;
    if (std::optional<std::string> failed = AudioStart(path, size, start))
        return failed;
    std::string bytes;
    if (const TSystemError failed = ReadFilePart(path, start, Mp3SearchBytes, bytes))
        return SystemErrorText(failed.Code);
    for (std::size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (IsFrameHeader(bytes, i))
            return std::nullopt;
    // Without tags the search may have begun inside a tag that claims too much: from the start.
    if (start != 0) {
        if (const TSystemError failed = ReadFilePart(path, 0, Mp3SearchBytes, bytes))
            return SystemErrorText(failed.Code);
        for (std::size_t i = 0; i + 4 <= bytes.size(); ++i)
            if (IsFrameHeader(bytes, i))
                return std::nullopt;
    }
    return std::string("no MPEG audio frame in the file");
}

// A RIFF (or RF64) file of the WAVE form.
std::optional<std::string> WhyNoWav(const std::string& path)
{
    std::string header;
    if (const TSystemError failed = ReadFilePart(path, 0, 12, header))
        return SystemErrorText(failed.Code);
    const bool riff = header.size() == 12 && (header.compare(0, 4, "RIFF") == 0 || header.compare(0, 4, "RF64") == 0);
    if (!riff || header.compare(8, 4, "WAVE") != 0)
        return std::string("no WAVE data in the file");
    return std::nullopt;
}

}  // namespace

std::optional<std::string> WhyNoSound(const std::string& path)
{
    std::uint64_t size = 0;
    if (const TSystemError failed = FileSizeOf(path, size))
        return SystemErrorText(failed.Code);
    if (PathKindOf(path) != pkFile)
        return std::string("no file");
    if (size == 0)
        return std::string("the file is empty");
    const std::string ext = Extension(path);
    if (ext == "mp3")
        return WhyNoMp3(path, size);
    if (ext == "wav")
        return WhyNoWav(path);
    if (!WhyNoWav(path))
        return std::nullopt;
    return WhyNoMp3(path, size);
}
