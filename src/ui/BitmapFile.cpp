#include "ui/BitmapFile.h"

#include <QByteArray>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "core/Errors.h"

namespace {

constexpr qsizetype FileHeaderSize = 14;  // "BM", file size, two reserved words, pixel offset

QByteArray ReadWholeFile(const std::string& fileName)
{
    errno = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fileName.c_str(), "rb"),
                                                         &std::fclose);
    if (!file)
        throw EFileError("Cannot open file \"" + fileName + "\". " + SystemReason(errno));
    QByteArray bytes;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.append(buffer, static_cast<qsizetype>(got));
    if (std::ferror(file.get())) {
        // A folder by the picture's name opens but cannot be read.
        const int code = errno != 0 ? errno : EIO;
        throw EFileError("Cannot open file \"" + fileName + "\". " + SystemReason(code));
    }
    return bytes;
}

uint32_t LittleEndian32(const QByteArray& bytes, qsizetype at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace

QImage LoadBitmapFile(const std::string& fileName)
{
    const QByteArray bytes = ReadWholeFile(fileName);
    if (bytes.size() < FileHeaderSize)
        throw EBitmapError("Stream read error");
    if (bytes[0] != 'B' || bytes[1] != 'M')
        throw EBitmapError("Bitmap image is not valid");
    if (bytes.size() < FileHeaderSize + 4)
        throw EBitmapError("Stream read error");
    const uint32_t infoSize = LittleEndian32(bytes, FileHeaderSize);
    if (static_cast<uint64_t>(bytes.size()) < FileHeaderSize + static_cast<uint64_t>(infoSize))
        throw EBitmapError("Stream read error");
    QImage image;
    if (!image.loadFromData(bytes, "BMP") || image.isNull())
        throw EBitmapError("Bitmap image is not valid");
    return image;
}
