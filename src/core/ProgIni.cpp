#include "core/ProgIni.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/Errors.h"
#include "core/FileIo.h"
#include "core/platform/Files.h"

// How prog.ini is read:
// - A line is cut at LF; a CR right before the LF (or at the very end of the file) belongs to the
//   line end, not to the text. The writer keeps to the same rule when it adds a line after the last.
// - A line whose first non-blank character is '[' is a section header; the name runs to the
//   first ']' and blanks and tabs around it are ignored.
// - A line whose first non-blank character is ';' is a comment. Any other line holding '=' is an
//   entry: the key is the text before the first '=' with blanks and tabs at both ends ignored
//   (hand-edited files often read "Number1 = 5"), the value is the text after it exactly as it
//   stands, so a stored password keeps its blanks.
// - Names are compared without regard to the case of Latin letters; the first matching section
//   and the first matching key in it count.
// Lines the program does not understand are kept as they are and rewritten byte for byte.

namespace {

constexpr std::size_t MaxValueLength = 2047;

struct TLine {
    std::size_t Begin = 0;       // first byte of the line
    std::size_t TextEnd = 0;     // end of the text, before CR LF / LF
    std::size_t End = 0;         // after the line end
    bool Terminated = false;     // ends with LF
};

std::vector<TLine> CutLines(std::string_view bytes)
{
    std::vector<TLine> lines;
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        const std::size_t lf = bytes.find('\n', begin);
        TLine line;
        line.Begin = begin;
        line.Terminated = lf != std::string_view::npos;
        line.End = line.Terminated ? lf + 1 : bytes.size();
        line.TextEnd = line.Terminated ? lf : bytes.size();
        if (line.TextEnd > begin && bytes[line.TextEnd - 1] == '\r')
            --line.TextEnd;
        lines.push_back(line);
        begin = line.End;
    }
    return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

// The section name when the line is a header.
std::optional<std::string_view> HeaderName(std::string_view text)
{
    text = Trim(text);
    if (text.empty() || text.front() != '[')
        return std::nullopt;
    text.remove_prefix(1);
    const std::size_t close = text.find(']');
    return Trim(text.substr(0, close));
}

// The position of the '=' when the line is an entry with the given key.
std::optional<std::size_t> EntryEquals(std::string_view text, std::string_view key)
{
    const std::string_view trimmed = Trim(text);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[')
        return std::nullopt;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || !SameName(Trim(text.substr(0, equals)), key))
        return std::nullopt;
    return equals;
}

// Where the file's section and entry stand.
struct TEntryPlace {
    std::optional<std::size_t> Header;   // index of the section's header line
    std::size_t SectionEnd = 0;          // index after the section's last line
    std::optional<std::size_t> Entry;    // index of the entry line
    std::size_t Equals = 0;              // offset of its '=' within the line text
};

TEntryPlace FindEntry(std::string_view bytes, const std::vector<TLine>& lines,
                      std::string_view section, std::string_view key)
{
    TEntryPlace place;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view text =
            bytes.substr(lines[i].Begin, lines[i].TextEnd - lines[i].Begin);
        const auto header = HeaderName(text);
        if (!place.Header) {
            if (header && SameName(*header, section))
                place.Header = i;
            continue;
        }
        if (header) {
            place.SectionEnd = i;
            return place;
        }
        if (!place.Entry) {
            if (const auto equals = EntryEquals(text, key)) {
                place.Entry = i;
                place.Equals = *equals;
            }
        }
    }
    place.SectionEnd = lines.size();
    return place;
}

// What must follow the file's last line before another line is added after it. The reader takes
// a CR at the very end of the file as that line's end, so it gets an LF to make it CR LF; adding a
// whole CR LF instead would turn the CR into the last character of the line's value.
std::string_view LastLineEndMissing(std::string_view bytes)
{
    if (bytes.empty() || bytes.back() == '\n')
        return {};
    return bytes.back() == '\r' ? "\n" : "\r\n";
}

bool HoldsLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

TProgIni::TProgIni(std::string fileName) : FFileName(std::move(fileName)) {}

std::optional<std::string> TProgIni::ReadText(std::string_view section, std::string_view key) const
{
    std::string bytes;
    if (ReadWholeFile(FFileName, bytes))
        return std::nullopt;  // a missing or unreadable file reads as defaults
    const std::vector<TLine> lines = CutLines(bytes);
    const TEntryPlace place = FindEntry(bytes, lines, section, key);
    if (!place.Entry)
        return std::nullopt;
    const TLine& line = lines[*place.Entry];
    const std::size_t valueBegin = line.Begin + place.Equals + 1;
    const std::size_t length = std::min(line.TextEnd - valueBegin, MaxValueLength);
    return bytes.substr(valueBegin, length);
}

void TProgIni::WriteText(std::string_view section, std::string_view key,
                         std::string_view value) const
{
    const EIniWriteError failure("Unable to write to " + FFileName);
    // A line break inside a name or value would forge further lines in the file.
    if (HoldsLineBreak(section) || HoldsLineBreak(key) || HoldsLineBreak(value))
        throw failure;

    std::string old;
    if (const TSystemError error = ReadWholeFile(FFileName, old); error && error.Kind != ekNotFound)
        throw failure;  // rewriting a file we cannot read would lose what it holds

    const std::vector<TLine> lines = CutLines(old);
    const TEntryPlace place = FindEntry(old, lines, section, key);
    std::string updated;
    updated.reserve(old.size() + section.size() + key.size() + value.size() + 8);

    if (place.Entry) {
        // Keep the key as the file spells it, but write the entry the way the program writes
        // every entry: a hand-written "Number1 = 5" becomes "Number1=6", not "Number1 =6".
        const TLine& line = lines[*place.Entry];
        const std::string_view spelledKey =
            Trim(std::string_view(old).substr(line.Begin, place.Equals));
        updated.append(old, 0, line.Begin);
        updated.append(spelledKey).append("=").append(value);
        updated.append("\r\n");
        updated.append(old, line.End);
    } else if (place.Header) {
        // New key: after the section's last non-blank line, before the blank lines that
        // separate it from the next section.
        std::size_t after = place.SectionEnd;
        while (after > *place.Header + 1 &&
               Trim(std::string_view(old).substr(lines[after - 1].Begin,
                                                 lines[after - 1].TextEnd - lines[after - 1].Begin))
                   .empty())
            --after;
        const TLine& previous = lines[after - 1];
        updated.append(old, 0, previous.End);
        if (!previous.Terminated)
            updated.append(LastLineEndMissing(old));
        updated.append(key).append("=").append(value).append("\r\n");
        updated.append(old, previous.End);
    } else {
        updated = old;
        updated.append(LastLineEndMissing(old));
        updated.append("[").append(section).append("]\r\n");
        updated.append(key).append("=").append(value).append("\r\n");
    }

    if (ReplaceFileContents(FFileName, updated).Stage != rsReplaced)
        throw failure;
}

int32_t TProgIni::ReadNumber(std::string_view section, std::string_view key,
                             int32_t defaultValue) const
{
    const std::optional<std::string> text = ReadText(section, key);
    if (!text)
        return defaultValue;
    return ParseIniNumber(*text).value_or(defaultValue);
}

void TProgIni::WriteNumber(std::string_view section, std::string_view key, int32_t value) const
{
    WriteText(section, key, std::to_string(value));
}

std::optional<int32_t> ParseIniNumber(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';

    const std::string_view rest = text.substr(pos);
    std::size_t digitsAt = 0;
    bool hex = false;
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        hex = true, digitsAt = 1;
    } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        hex = true, digitsAt = 2;
    }
    const std::string_view digits = rest.substr(digitsAt);
    if (digits.empty())
        return std::nullopt;

    uint64_t magnitude = 0;
    const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
        if (magnitude > limit)
            return std::nullopt;
    }
    // Hexadecimal digits give 32 bits read as a signed value; the sign then negates it, with
    // the wrap-around of 32-bit arithmetic ("-$80000000" stays the smallest value).
    uint32_t bits = static_cast<uint32_t>(magnitude);
    if (negative)
        bits = 0u - bits;
    return static_cast<int32_t>(bits);
}
