/*
 * Reads the whole file, checks the 14-byte file header's "BM" signature and that the info header's
 * declared size fits in the file, then lets Qt decode it; each failure throws its own message.
 */
#include "ui/BitmapFile.h"

#include <QByteArray>
#include <cstdint>

#include "core/Errors.h"
#include "core/platform/Files.h"

namespace {

constexpr qsizetype FileHeaderSize = 14;  // "BM", file size, two reserved words, pixel offset

// A folder by the picture's name cannot be read, and fails as the open does.
QByteArray ReadPictureFile(const std::string& fileName)
{
    std::string bytes;
    if (const TSystemError error = ReadWholeFile(fileName, bytes))
        throw EFileError("Cannot open file \"" + fileName + "\". " + SystemReason(error));
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

uint32_t LittleEndian32(const QByteArray& bytes, qsizetype at)
{
    uint32_t value = 0;
    // Builds the value from the highest byte down, so the bytes 01 00 00 00 give 1.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace

QImage LoadBitmapFile(const std::string& fileName)
{
    const QByteArray bytes = ReadPictureFile(fileName);
    if (bytes.size() < FileHeaderSize)
        throw EBitmapError("Stream read error");
    if (bytes[0] != 'B' || bytes[1] != 'M')
        throw EBitmapError("Bitmap image is not valid");
    // The info header begins with its own 4-byte size, so at least 18 bytes are needed to read it.
    if (bytes.size() < FileHeaderSize + 4)
        throw EBitmapError("Stream read error");
    const uint32_t infoSize = LittleEndian32(bytes, FileHeaderSize);
    // Widened to 64 bits so that a huge declared size cannot wrap the sum.
    if (static_cast<uint64_t>(bytes.size()) < FileHeaderSize + static_cast<uint64_t>(infoSize))
        throw EBitmapError("Stream read error");
    QImage image;
    if (!image.loadFromData(bytes, "BMP") || image.isNull())
        throw EBitmapError("Bitmap image is not valid");
    return image;
}
