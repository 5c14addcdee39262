#pragma once
// Failures of the operating system's calls, as every operation of the platform layer gives them
// back. The layer is the program's one door to the system: each concern has a header of its own
// here (Paths.h, Files.h, Replace.h, Locks.h, Processes.h, Machine.h, Console.h), implemented once
// per system in <Concern>Posix.cpp and <Concern>Windows.cpp, of which the build takes its target's;
// PlatformShared.cpp holds what is built the same way on both from the parts that are not.
#include <string>

// The few kinds of failure that callers tell apart; anything else is ekOther.
enum TErrorKind : int {
    ekNone,
    ekNotFound,   // no such file or folder, or a folder on the way is missing
    ekIsFolder,   // a folder stands where a file was expected
    ekNotFolder,  // a file stands where a folder was expected
    ekExists,     // the name is taken
    ekDenied,     // no permission, a read-only file, or a file another program holds
    ekNotEmpty,   // the folder to remove still holds something
    ekOther,
};

// A failure in the system's own terms: its code (errno on Linux, GetLastError() on Windows), from
// which the message comes, and the kind that callers act on.
struct TSystemError {
    int Code = 0;
    TErrorKind Kind = ekNone;

    explicit operator bool() const { return Kind != ekNone; }
};

// The error of the system call that failed last on this thread.
TSystemError LastSystemError();

// A failure the program finds itself, in the code the system uses for that kind: a folder where a
// file should be is EISDIR on Linux and ERROR_ACCESS_DENIED on Windows, as an open would say.
TSystemError SystemErrorOfKind(TErrorKind kind);

// The system's own text for an error code, in UTF-8 and in the system's language, as it gives it
// (SystemReason in core/Errors.h trims it for the messages).
std::string SystemErrorText(int code);
