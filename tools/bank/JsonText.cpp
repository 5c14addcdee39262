#include "bank/JsonText.h"

#include <cstdio>

#include "core/Utf8.h"

namespace bank {

std::string JsonString(std::string_view text)
{
    const std::string utf8 = IsValidUtf8(text) ? std::string(text) : EncodeUtf8(DecodeUtf8(text));
    std::string out = "\"";
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b == 0x7F) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(b));
            out += buffer;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace bank
