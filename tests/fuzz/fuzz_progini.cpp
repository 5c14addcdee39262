// prog.ini read, then written: any file, then one write of one of the program's six entries.
// Afterwards the written entry reads back as written, every other entry reads as before, every
// other line of the file is still there unchanged, and a refused write leaves the file as it was.
//
// Input: one selector byte, then the value up to the first NUL byte, then the file's bytes.
//   selector bits 0-2: the entry (Number1 to Number4, Ent, Kod), taken modulo 6
//   bit 3: write a number (the value's first four bytes) with WriteNumber instead of WriteText
//   bit 4: name the section and key in other letter case, as a hand-edited file may
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "core/ProgIni.h"
#include "core/platform/Files.h"

namespace {

struct TEntryName {
    std::string Section;
    std::string Key;
};

constexpr std::array<std::pair<const char*, const char*>, 6> ProgramEntries{{
    {"NUMBERS", "Number1"}, {"NUMBERS", "Number2"}, {"NUMBERS", "Number3"},
    {"NUMBERS", "Number4"}, {"ENTER", "Ent"},       {"PASSWORD", "Kod"},
}};

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool SameName(const TEntryName& a, const TEntryName& b)
{
    return Lower(a.Section) == Lower(b.Section) && Lower(a.Key) == Lower(b.Key);
}

std::string_view TrimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The file's lines as a reader sees them: cut at LF, without the CR of a CR LF or of the file's
// very end.
std::vector<std::string> Lines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        std::size_t end = bytes.find('\n', begin);
        const bool terminated = end != std::string_view::npos;
        if (!terminated)
            end = bytes.size();
        std::string_view text = bytes.substr(begin, end - begin);
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        lines.emplace_back(text);
        begin = terminated ? end + 1 : end;
    }
    return lines;
}

// Every section and key the file seems to name, plus the program's own entries: what to compare
// before and after the write. The reading need not match the accessor's exactly; each name is
// only asked for.
std::vector<TEntryName> Probes(const std::vector<std::string>& lines)
{
    std::vector<TEntryName> probes;
    for (const auto& [section, key] : ProgramEntries)
        probes.push_back({section, key});
    std::string section;
    for (const std::string& line : lines) {
        const std::string_view text = TrimBlanks(line);
        if (text.starts_with('[')) {
            section = TrimBlanks(text.substr(1, text.find(']') - 1));
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos && !text.starts_with(';') && probes.size() < 64)
            probes.push_back({section, std::string(TrimBlanks(std::string_view(line).substr(0, equals)))});
    }
    return probes;
}

// Whether the file after the write is the file before with only the written entry's line
// changed (when the entry existed) or with lines added (the entry, perhaps its section).
bool KeepsOtherLines(const std::vector<std::string>& before, const std::vector<std::string>& after,
                     bool replaced)
{
    if (replaced) {
        if (after.size() != before.size())
            return false;
        std::size_t changed = 0;
        for (std::size_t i = 0; i < before.size(); ++i)
            changed += before[i] != after[i];
        return changed <= 1;
    }
    if (after.size() < before.size() + 1 || after.size() > before.size() + 2)
        return false;
    std::size_t at = 0;  // before must be a subsequence of after
    for (const std::string& line : after)
        if (at < before.size() && line == before[at])
            ++at;
    return at == before.size();
}

void WriteFile(const std::string& name, std::string_view bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const unsigned selector = data[0];
    const std::string_view rest = fuzz::AsText(data + 1, size - 1);
    const std::size_t nul = rest.find('\0');
    const std::string value(rest.substr(0, nul));
    const std::string_view before = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);

    const auto& [programSection, programKey] = ProgramEntries[(selector & 7u) % ProgramEntries.size()];
    TEntryName written{programSection, programKey};
    if (selector & 16u)
        written = {Lower(written.Section), Upper(written.Key)};
    const bool asNumber = (selector & 8u) != 0;
    int32_t number = 0;
    std::memcpy(&number, value.data(), std::min(value.size(), sizeof number));

    const std::string fileName = (fuzz::ScratchFolder() / "prog.ini").string();
    WriteFile(fileName, before);
    const TProgIni ini(fileName);
    const std::vector<std::string> linesBefore = Lines(before);
    const std::vector<TEntryName> probes = Probes(linesBefore);
    std::vector<std::optional<std::string>> valuesBefore;
    for (const TEntryName& probe : probes)
        valuesBefore.push_back(ini.ReadText(probe.Section, probe.Key));
    const bool existed = ini.ReadText(written.Section, written.Key).has_value();

    bool refused = false;
    try {
        if (asNumber)
            ini.WriteNumber(written.Section, written.Key, number);
        else
            ini.WriteText(written.Section, written.Key, value);
    } catch (const EIniWriteError&) {
        refused = true;
    }

    std::string after;
    fuzz::Check(!ReadWholeFile(fileName, after), "prog.ini still reads");
    if (refused) {
        fuzz::Check(!asNumber && value.find_first_of("\r\n") != std::string::npos,
                    "only a value holding a line break is refused");
        fuzz::Check(after == before, "a refused write leaves the file as it was");
        return 0;
    }

    const std::string expected = asNumber ? std::to_string(number) : value.substr(0, 2047);
    fuzz::Check(ini.ReadText(written.Section, written.Key) == expected, "the entry reads as written");
    if (asNumber)
        fuzz::Check(ini.ReadNumber(written.Section, written.Key, 0) == number, "the number reads back");
    for (std::size_t i = 0; i < probes.size(); ++i)
        if (!SameName(probes[i], written))
            fuzz::Check(ini.ReadText(probes[i].Section, probes[i].Key) == valuesBefore[i],
                        "every other entry reads as before");
    fuzz::Check(KeepsOtherLines(linesBefore, Lines(after), existed),
                "every other line stays as it was read");
    return 0;
}
