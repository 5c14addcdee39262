#pragma once
// Loading a Windows bitmap file with the messages the user sees when it fails.
#include <QImage>
#include <stdexcept>
#include <string>

// The file is no bitmap ("Bitmap image is not valid") or too short for its headers
// ("Stream read error").
class EBitmapError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws EFileError("Cannot open file \"<name>\". <reason>") when the file cannot be read, and
// EBitmapError when its content is no bitmap.
QImage LoadBitmapFile(const std::string& fileName);
