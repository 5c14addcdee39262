/*
 * Two helpers for the folder reader: a case-blind test for a ".csv" ending, and a file name made
 * fit to print.
 */
#include "results/ResultsFiles.h"

#include "core/Utf8.h"

namespace results::detail {

bool EndsWithCsv(std::string_view name)
{
    if (name.size() < 4)
        return false;
    std::string suffix(name.substr(name.size() - 4));
    for (char& c : suffix)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return suffix == ".csv";
}

std::string Printable(std::string_view name)
{
    std::u32string text = DecodeUtf8(name);
    for (char32_t& c : text)
        if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            c = U'?';
    return EncodeUtf8(text);
}

}  // namespace results::detail
