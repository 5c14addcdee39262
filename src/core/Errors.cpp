/*
 * Trims the system's error text so a message can quote it mid-sentence: "Access is denied.\r\n"
 * becomes "Access is denied".
 */
#include "core/Errors.h"

std::string SystemReason(const TSystemError& error)
{
    std::string reason = SystemErrorText(error.Code);
    while (!reason.empty()) {
        const unsigned char last = static_cast<unsigned char>(reason.back());
        if (last == ' ' || last == '.' || last < 0x20 || last == 0x7f)
            reason.pop_back();
        else
            break;
    }
    return reason;
}
