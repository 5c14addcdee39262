#pragma once
// Rows of finished tests that wait to be appended to the journal, kept in the user's own folder
// (UserStateFolder: "%LOCALAPPDATA%\Rotanik\pending", "~/.local/state/rotanik/pending"), one file per
// test, never in the shared journal folder, where students may only append.
//
// Every test's rows are put here before they are appended (written ahead), and the file goes once
// all of them are in. So a row is kept through whatever stops the append: a file held by another
// program, a share gone, a full disk, and the program or the computer stopping in the middle. The
// next row, the next start or the next retry appends what waits, oldest first, each of its parts
// with AppendJournalPart(mayBeThere = true), which never writes lines that are there already: the
// parts that went in before the stop are found and skipped, a part cut short is completed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/JournalFile.h"
#include "core/platform/SystemError.h"

// A finished test's rows as they wait: the computer and the Results folder they belong to, and the
// parts still to be appended, the journal row first, then the answers rows.
struct TPendingTest {
    std::string Computer;
    std::string Results;  // the Results folder's full name
    std::vector<TJournalPart> Parts;

    bool operator==(const TPendingTest&) const = default;
};

// The file's form: a first line that names it, then the computer and the folder, then each part:
// its kind, its file's name and its bytes, each text after its length in bytes, so that any bytes
// come back exactly; a last line "end" tells a whole file from one cut short.
std::string FormatPendingTest(const TPendingTest& test);
std::optional<TPendingTest> ParsePendingTest(std::string_view bytes);

// The folder of waiting tests.
class TPendingFolder {
public:
    // In the user's own folder (UserStateFolder), or in stateFolder when it is given (tests).
    explicit TPendingFolder(std::string stateFolder = std::string());

    // Finds the folder, making it (for this user alone) where it is missing.
    TSystemError Open();
    const std::string& Path() const { return FPath; }

    struct TEntry {
        std::string Name;  // the file's name in the folder
        TPendingTest Test;
    };
    // The tests of this computer and this Results folder that wait, oldest first. Files that are
    // no waiting test (cut short, or anything else) are left alone and counted in unreadable.
    std::vector<TEntry> List(const std::string& computer, const std::string& results, int& unreadable) const;

    // Keeps a new test; name is the file it went to. The file is flushed before this returns.
    TSystemError Add(const TPendingTest& test, std::string& name);
    // Puts what still waits of a test in place of what waited.
    TSystemError Update(const std::string& name, const TPendingTest& test);
    TSystemError Remove(const std::string& name);

private:
    std::string FGiven;
    std::string FPath;
};
