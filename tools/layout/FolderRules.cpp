/*
 * Makes the installer helper's decisions that need no system calls: it judges a folder's rights
 * already read into a TFolderRights, parses installed-file lists, compares two lists with ASCII
 * case ignored, and encodes log lines as UTF-16LE. Callers read rights and files themselves and
 * pass in the results.
 */
#include "layout/FolderRules.h"

#include <algorithm>
#include <cstdint>

namespace layout {

namespace {

bool Trusted(const std::string& sid)
{
    return sid == SystemSid || sid == AdministratorsSid;
}

// Only ASCII letters are folded. The bytes of Cyrillic UTF-8 stay as they are, so names that
// differ in Cyrillic case count as different.
std::string Folded(std::string name)
{
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

// The UTF-16 code units of UTF-8 text; a broken sequence becomes U+FFFD.
std::u16string Utf16(const std::string& text)
{
    std::u16string units;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: 0xD0 gives 2, 0xE2 gives 3 and 0xF0 gives 4. A
        // stray continuation byte such as 0x80 gives 0 and is replaced.
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        std::uint32_t point = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool good = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; good && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            good = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        if (!good) {
            units.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        // Code points above U+FFFF need a surrogate pair: U+1F600 minus 0x10000 is 0xF600, which
        // gives 0xD83D and 0xDE00.
        if (point >= 0x10000) {
            point -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (point >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (point & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(point));
        }
        i += length;
    }
    return units;
}

}  // namespace

std::optional<std::string> OpenFolderProblem(const TFolderRights& rights, const std::string& teachersSid)
{
    if (!Trusted(rights.OwnerSid))
        return "власник папки — " + rights.OwnerSid + ", а не SYSTEM чи адміністратори";
    if (!rights.Protected)
        return "папка успадковує права від батьківської папки";
    bool teachersNamed = false;
    for (const TRightsEntry& entry : rights.Entries) {
        // Deny entries, and entries for SYSTEM or Administrators, never make a folder open.
        if (!entry.Allows || Trusted(entry.Sid))
            continue;
        const bool teachers = !teachersSid.empty() && entry.Sid == teachersSid;
        teachersNamed = teachersNamed || teachers;
        // The teachers' entry counts as named even when it only passes down to what the folder
        // holds.
        if (entry.InheritOnly)
            continue;  // what the folder holds gets it, the folder itself does not
        if (entry.Removes || entry.Governs)
            return entry.Sid + " може видалити папку або змінити її права";
        if (entry.Adds && !teachers)
            return entry.Sid + " може додавати до папки файли й папки";
    }
    if (!teachersSid.empty() && !teachersNamed)
        return "учителям (" + teachersSid + ") права не надано";
    return std::nullopt;
}

std::vector<std::string> ReadFileList(const std::string& text)
{
    std::vector<std::string> names;
    // A UTF-8 byte-order mark is skipped so that the first name compares equal to the same name in
    // the other list.
    std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Names that begin with a separator, and any with a colon as in a drive letter, are
        // dropped.
        if (line.empty() || line.front() == '\\' || line.front() == '/' || line.find(':') != std::string::npos)
            continue;
        bool climbs = false;
        std::size_t part = 0;
        while (part <= line.size()) {
            std::size_t next = line.find_first_of("\\/", part);
            if (next == std::string::npos)
                next = line.size();
            const std::string piece = line.substr(part, next - part);
            // Pieces run up to part <= size, so a trailing separator leaves an empty last piece; a
            // doubled separator also leaves an empty one, and either drops the line.
            climbs = climbs || piece == ".." || piece == "." || piece.empty();
            part = next + 1;
        }
        if (!climbs)
            names.push_back(line);
    }
    return names;
}

std::vector<std::string> NoLongerShipped(const std::vector<std::string>& older, const std::vector<std::string>& newer)
{
    std::vector<std::string> shipped;
    for (const std::string& name : newer)
        shipped.push_back(Folded(name));
    // Sorting the folded new names lets each old name be found by binary search.
    std::sort(shipped.begin(), shipped.end());
    std::vector<std::string> gone;
    for (const std::string& name : older)
        if (!std::binary_search(shipped.begin(), shipped.end(), Folded(name)))
            gone.push_back(name);
    return gone;
}

std::string LogBytes(const std::string& utf8Line, bool logIsEmpty)
{
    // FF FE is the UTF-16LE byte-order mark. It is written only to an empty log, so it appears
    // once at the start.
    std::string bytes = logIsEmpty ? std::string("\xFF\xFE", 2) : std::string();
    for (const char16_t unit : Utf16(utf8Line + "\r\n")) {
        // Low byte first: "А" (U+0410) becomes the bytes 10 04.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

}  // namespace layout
