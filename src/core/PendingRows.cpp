/*
 * Keeps each finished test's waiting rows as one file in a private "pending" folder, in a
 * length-prefixed text form that FormatPendingTest writes and ParsePendingTest reads back byte for
 * byte. TPendingFolder finds or makes the folder on first use. Add names a new file and writes it
 * through Update, which replaces the whole file at once. List reads every file back in name order
 * and keeps those of one computer and Results folder. Remove deletes a file once its rows are in.
 */
#include "core/PendingRows.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>

#include "core/FileIo.h"
#include "core/platform/Files.h"
#include "core/platform/Paths.h"
#include "core/platform/Processes.h"

namespace {

constexpr std::string_view FirstLine = "Rotanik: journal rows waiting 1\n";
constexpr std::string_view LastLine = "end\n";
constexpr std::string_view Suffix = ".rows";

// "<length>:<bytes>"
void AppendText(std::string& out, std::string_view text)
{
    out += std::to_string(text.size());
    out += ':';
    out += text;
}

// Reads what AppendText wrote, at pos; moves pos past it.
std::optional<std::string> ReadText(std::string_view bytes, std::size_t& pos)
{
    // The length is read in decimal, at most ten digits, and must be followed by ':'; "5:hello"
    // gives "hello" and leaves pos just past the 'o'.
    std::size_t length = 0;
    std::size_t digits = 0;
    while (pos < bytes.size() && bytes[pos] >= '0' && bytes[pos] <= '9' && digits < 10) {
        length = length * 10 + static_cast<std::size_t>(bytes[pos] - '0');
        ++pos;
        ++digits;
    }
    if (digits == 0 || pos >= bytes.size() || bytes[pos] != ':')
        return std::nullopt;
    ++pos;
    // Compared against what is left rather than adding pos and length, so a huge declared length
    // cannot overflow and is refused.
    if (length > bytes.size() - pos)
        return std::nullopt;
    std::string text(bytes.substr(pos, length));
    pos += length;
    return text;
}

bool Expect(std::string_view bytes, std::size_t& pos, std::string_view what)
{
    if (bytes.substr(pos, what.size()) != what)
        return false;
    pos += what.size();
    return true;
}

}  // namespace

std::string FormatPendingTest(const TPendingTest& test)
{
    // For Computer "PC1" and Results "R" the text so far is the first line, then "test 3:PC1
    // 1:R\n".
    std::string out(FirstLine);
    out += "test ";
    AppendText(out, test.Computer);
    out += ' ';
    AppendText(out, test.Results);
    out += '\n';
    for (const TJournalPart& part : test.Parts) {
        out += "part ";
        out += static_cast<char>(part.Kind);
        out += ' ';
        AppendText(out, part.FileName);
        out += ' ';
        AppendText(out, part.Lines);
        out += '\n';
    }
    out += LastLine;
    return out;
}

std::optional<TPendingTest> ParsePendingTest(std::string_view bytes)
{
    std::size_t pos = 0;
    TPendingTest test;
    if (!Expect(bytes, pos, FirstLine) || !Expect(bytes, pos, "test "))
        return std::nullopt;
    auto computer = ReadText(bytes, pos);
    if (!computer || !Expect(bytes, pos, " "))
        return std::nullopt;
    auto results = ReadText(bytes, pos);
    if (!results || !Expect(bytes, pos, "\n"))
        return std::nullopt;
    test.Computer = std::move(*computer);
    test.Results = std::move(*results);
    while (Expect(bytes, pos, "part ")) {
        if (pos >= bytes.size() || (bytes[pos] != jkJournal && bytes[pos] != jkAnswers))
            return std::nullopt;
        TJournalPart part;
        part.Kind = static_cast<TJournalFileKind>(bytes[pos++]);
        if (!Expect(bytes, pos, " "))
            return std::nullopt;
        auto name = ReadText(bytes, pos);
        // A part with an empty name or with no bytes is refused.
        if (!name || name->empty() || !Expect(bytes, pos, " "))
            return std::nullopt;
        auto lines = ReadText(bytes, pos);
        if (!lines || lines->empty() || !Expect(bytes, pos, "\n"))
            return std::nullopt;
        // A part goes only into a file of the Results folder itself, whatever the file says.
        if (name->find_first_of("/\\") != std::string::npos || *name == "." || *name == "..")
            return std::nullopt;
        part.FileName = std::move(*name);
        part.Lines = std::move(*lines);
        test.Parts.push_back(std::move(part));
    }
    // The last line and the end of the bytes must meet, so a file cut short or with anything after
    // "end" is refused.
    if (!Expect(bytes, pos, LastLine) || pos != bytes.size())
        return std::nullopt;
    return test;
}

TPendingFolder::TPendingFolder(std::string stateFolder) : FGiven(std::move(stateFolder)) {}

TSystemError TPendingFolder::Open()
{
    // Once the path is known, later calls do nothing.
    if (!FPath.empty())
        return {};
    std::string state = FGiven;
    // Without a given folder, the user's own state folder is used.
    if (state.empty()) {
        if (const TSystemError error = UserStateFolder(state))
            return error;
    }
    bool existed = false;
    if (const TSystemError error = MakePrivateFolder(state, "pending", existed))
        return error;
    FPath = FolderWithSeparator(state) + "pending";
    return {};
}

std::vector<TPendingFolder::TEntry> TPendingFolder::List(const std::string& computer, const std::string& results,
                                                          int& unreadable) const
{
    unreadable = 0;
    std::vector<TEntry> entries;
    // Before a successful Open there is nothing to list.
    if (FPath.empty())
        return entries;
    std::vector<std::string> names;
    if (FolderNames(FPath, names))
        return entries;
    std::sort(names.begin(), names.end());  // the names begin with the time they were made
    for (const std::string& name : names) {
        // Other names, and hidden ones, are skipped and not counted as unreadable.
        if (!name.ends_with(Suffix) || name.starts_with("."))
            continue;
        const std::string path = FolderWithSeparator(FPath) + name;
        if (PathKindOf(path, lkNoFollow) != pkFile)
            continue;
        std::string bytes;
        std::optional<TPendingTest> test;
        // Only a file read without error is parsed; a failed read leaves test empty and is counted
        // below.
        if (!ReadWholeFile(path, bytes))
            test = ParsePendingTest(bytes);
        if (!test) {
            ++unreadable;
            continue;
        }
        // Tests of other computers or other Results folders are left for their own lists.
        if (test->Computer == computer && test->Results == results)
            entries.push_back({name, std::move(*test)});
    }
    return entries;
}

TSystemError TPendingFolder::Add(const TPendingTest& test, std::string& name)
{
    if (const TSystemError error = Open())
        return error;
    // Seconds since 1970, a count of this process's tests and the process's number: the names sort
    // in the order the tests were kept, and no two processes choose the same one.
    static std::atomic<unsigned> count{0};
    char text[64];
    // The seconds are zero-padded to twelve digits and the count to six, so text order is time
    // order. For example, 1700000000 seconds, count 3 and process 4242 give
    // "001700000000-000003-4242". The count wraps after 999999.
    std::snprintf(text, sizeof text, "%012lld-%06u-%lu", static_cast<long long>(std::time(nullptr)),
                  count.fetch_add(1) % 1000000u, CurrentProcessId());
    name = std::string(text) + std::string(Suffix);
    return Update(name, test);
}

TSystemError TPendingFolder::Update(const std::string& name, const TPendingTest& test)
{
    if (const TSystemError error = Open())
        return error;
    const TReplaceResult result = ReplaceFileContents(FolderWithSeparator(FPath) + name, FormatPendingTest(test));
    // Only a replacement that got all the way through counts as success.
    if (result.Stage == rsReplaced)
        return {};
    // A stage that stopped short without a system error still fails, as ekOther.
    return result.Error ? result.Error : SystemErrorOfKind(ekOther);
}

TSystemError TPendingFolder::Remove(const std::string& name)
{
    // If the folder was never opened, no file can be there, so this answers ekNotFound without
    // touching the disk.
    if (FPath.empty())
        return SystemErrorOfKind(ekNotFound);
    return RemoveFile(FolderWithSeparator(FPath) + name);
}
