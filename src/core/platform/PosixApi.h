#pragma once
// For the Linux implementation files only: errno as the program's errors, and a descriptor that
// closes itself.
#include <unistd.h>

#include "core/platform/SystemError.h"

TSystemError ErrorOfCode(int code);

// Closes the descriptor when the scope ends, however it ends.
class TDescriptor {
public:
    explicit TDescriptor(int fd) : FFd(fd) {}
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    ~TDescriptor() { Close(); }
    int Get() const { return FFd; }
    bool Valid() const { return FFd >= 0; }
    // The error of a failed close; none otherwise.
    TSystemError Close()
    {
        if (FFd < 0)
            return {};
        const int rc = ::close(FFd);
        FFd = -1;
        return rc == 0 ? TSystemError{} : LastSystemError();
    }

private:
    int FFd;
};
