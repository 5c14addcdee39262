/*
 * Writes and reads the journal's semicolon-separated lines. CsvField quotes a field only when it
 * must, CsvLine joins fields with the separator, and SplitCsvLine undoes both, refusing bad
 * quoting rather than guessing. IsPlainText and ParseCsvNumber then check what a split field may
 * hold.
 */
#include "core/CsvLine.h"

#include <algorithm>
#include <charconv>

#include "core/Utf8.h"

std::string CsvField(std::string_view text)
{
    const bool quote = text.find_first_of(";\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote)
        return std::string(text);
    // Each quote inside is doubled, so say "hi" is written as "say ""hi""", and a;b as "a;b".
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

std::string CsvLine(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += CsvSeparator;
        line += CsvField(fields[i]);
    }
    return line;
}

std::optional<std::vector<std::string>> SplitCsvLine(std::string_view line)
{
    // Every trailing CR and LF goes, so a line read with "\r\n", "\n" or none splits the same.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    // A UTF-8 byte-order mark is dropped so that it never becomes part of the first field.
    if (line.starts_with("\xEF\xBB\xBF"))
        line.remove_prefix(3);
    std::vector<std::string> fields;
    std::size_t pos = 0;
    for (;;) {
        std::string field;
        // A quoted field runs to its closing quote, and a doubled quote inside stands for one;
        // reaching the line's end first returns nullopt.
        if (pos < line.size() && line[pos] == '"') {
            ++pos;
            for (;;) {
                if (pos >= line.size())
                    return std::nullopt;
                if (line[pos] == '"') {
                    if (pos + 1 < line.size() && line[pos + 1] == '"') {
                        field += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                field += line[pos++];
            }
            // After the closing quote only the separator or the line's end may follow, so "ab"c is
            // refused.
            if (pos < line.size() && line[pos] != CsvSeparator)
                return std::nullopt;
        } else {
            // find gives npos for the last field, which min clamps to the line's size.
            const std::size_t end = std::min(line.find(CsvSeparator, pos), line.size());
            field = std::string(line.substr(pos, end - pos));
            if (field.find('"') != std::string::npos)
                return std::nullopt;
            pos = end;
        }
        fields.push_back(std::move(field));
        // An empty line yields one empty field, and "a;" yields "a" and "", because the loop runs
        // once more after a final separator.
        if (pos >= line.size())
            return fields;
        ++pos;  // the separator
    }
}

bool IsPlainText(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = 0;
        // A length of 0 is taken as undecodable and fails the whole text; C0 controls, DEL and
        // 0x80–0x9F are refused.
        const std::size_t length = DecodeUtf8At(text, pos, c);
        if (length == 0 || c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
            return false;
        pos += length;
    }
    return true;
}

std::optional<long long> ParseCsvNumber(std::string_view text, std::size_t maxDigits)
{
    // The length check keeps from_chars to at most maxDigits characters. "-5" parses and value < 0
    // refuses it. A "+", a blank, a trailing "a" or an overflow leaves an error or an end short of
    // the text.
    if (text.empty() || text.size() > maxDigits)
        return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}
