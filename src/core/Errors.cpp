#include "core/Errors.h"

#include <cstring>

std::string SystemReason(int errorCode)
{
    std::string reason = std::strerror(errorCode);
    while (!reason.empty()) {
        const unsigned char last = static_cast<unsigned char>(reason.back());
        if (last == ' ' || last == '.' || last < 0x20 || last == 0x7f)
            reason.pop_back();
        else
            break;
    }
    return reason;
}
