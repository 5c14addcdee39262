// Errors on Linux: errno values, and strerror's text.
#include <cerrno>
#include <cstring>

#include "core/platform/PlatformShared.h"
#include "core/platform/PosixApi.h"

// Both EACCES and EPERM count as ekDenied, and errno 0 gives an empty error, so LastSystemError
// reports no failure when errno is still clear.
TSystemError ErrorOfCode(int code)
{
    switch (code) {
    case 0:
        return {};
    case ENOENT:
        return {code, ekNotFound};
    case EISDIR:
        return {code, ekIsFolder};
    case ENOTDIR:
        return {code, ekNotFolder};
    case EEXIST:
        return {code, ekExists};
    case EACCES:
    case EPERM:
        return {code, ekDenied};
    case ENOTEMPTY:
        return {code, ekNotEmpty};
    default:
        return {code, ekOther};
    }
}

TSystemError LastSystemError()
{
    return ErrorOfCode(errno);
}

int SystemCodeOfKind(TErrorKind kind)
{
    // Indexed by the kind, so the entries follow the enum's order from ekNone to ekOther; a new
    // kind needs its entry here. ekOther becomes EIO.
    static constexpr int codes[] = {0, ENOENT, EISDIR, ENOTDIR, EEXIST, EACCES, ENOTEMPTY, EIO};
    return codes[kind];
}

std::string SystemErrorText(int code)
{
    return std::strerror(code);
}
