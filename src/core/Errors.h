#pragma once
// Failures of platform operations travel as exceptions; what() is the exact message the user sees
// in the application's error box.
#include <stdexcept>
#include <string>

#include "core/platform/SystemError.h"

// A file could not be opened, created or written: "Cannot open file ...", "Cannot create file ...",
// "Stream write error".
class EFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// prog.ini could not be written: "Unable to write to <full path>".
class EIniWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text that is no whole number was converted: "'<text>' is not a valid integer value".
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The system's text for the error, as the error messages quote it: trailing blanks, control
// characters and full stops removed.
std::string SystemReason(const TSystemError& error);
