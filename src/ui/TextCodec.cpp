/*
 * Converts Windows-1251 bytes to QString and back through UTF-8, using the core's converters.
 */
#include "ui/TextCodec.h"

#include "core/Cp1251.h"

QString FromCp1251(const std::string& bytes)
{
    return QString::fromStdString(Cp1251ToUtf8(bytes));
}

std::optional<std::string> ToCp1251(const QString& text, char32_t* badChar)
{
    TCp1251Result result = Utf8ToCp1251(text.toStdString());
    if (!result.Ok) {
        // badChar may be null; failure is still returned.
        if (badChar)
            *badChar = result.FirstUnmappable;
        return std::nullopt;
    }
    return std::move(result.Bytes);
}
