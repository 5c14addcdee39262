/*
 * Tests how question files are handled: the level table and file names, splitting text into lines,
 * checking the answer flags, reading a file into three text lines, three answers and three flags,
 * and saving bytes unchanged. Reading is lenient where checking is strict: a flag such as "1 "
 * fails the check but reads as not correct. Every open or create failure must raise EFileError
 * whose message names the file and the reason. The file tests share a fixture whose temporary
 * folder is removed with it.
 */
#include <gtest/gtest.h>

#include "FileFixture.h"
#include "core/Cp1251.h"
#include "core/Errors.h"
#include "core/Questions.h"

namespace {

// Converts a UTF-8 literal to CP1251 bytes, so that expected captions compare with the bytes the
// code stores.
std::string Cp1251(const char* utf8) { return Utf8ToCp1251(utf8).Bytes; }

// Returns the EFileError message, or "(no error)", so that a call that does not throw fails as a
// plain string mismatch; other exception types are not caught.
std::string ExpectFileError(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EFileError& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

TEST(LevelTable, RowsAndFileNames)
{
    struct Row {
        TLevel level;
        const char* caption;
        const char* folder;
        const char* prefix;
        const char* counter;
    };
    const Row rows[] = {
        {lvEasy, "Легкі", "Nuz", "nuz", "Number1"},
        {lvMedium, "Середні", "Ser", "ser", "Number2"},
        {lvSufficient, "Достатні", "Dost", "dost", "Number3"},
        {lvHard, "Складні", "Vus", "vus", "Number4"},
    };
    for (const Row& row : rows) {
        const TLevelInfo& info = LevelInfo(row.level);
        EXPECT_EQ(info.Caption, Cp1251(row.caption));
        EXPECT_EQ(info.StatusText, Cp1251("Питання ") + Cp1251(row.caption));
        EXPECT_EQ(info.Folder, row.folder);
        EXPECT_EQ(info.Prefix, row.prefix);
        EXPECT_EQ(info.CounterKey, row.counter);
    }
    const std::string folder = Native("/opt/r/");
    EXPECT_EQ(QuestionFileName(folder, lvEasy, 0), Native("/opt/r/Nuz/nuz0.tx"));
    EXPECT_EQ(QuestionFileName(folder, lvHard, 10), Native("/opt/r/Vus/vus10.tx"));
    EXPECT_EQ(QuestionFileName(folder, lvSufficient, 12), Native("/opt/r/Dost/dost12.tx"));
    // The number is written as it stands: a minus sign stays, and INT32_MAX gives all ten digits
    // with no wrap.
    EXPECT_EQ(QuestionFileName(folder, lvMedium, -7), Native("/opt/r/Ser/ser-7.tx"));
    EXPECT_EQ(QuestionFileName(Native("/"), lvMedium, INT32_MAX), Native("/Ser/ser2147483647.tx"));
}

TEST(LineRule, CutsAtEveryKindOfBreak)
{
    using Lines = std::vector<std::string>;
    // CR, LF and CRLF each end one line, so "\r\r\n" is a CR and then a CRLF, giving an empty line
    // between. "\n\r" counts as two breaks. A trailing break leaves a final empty line, and blanks
    // and tabs are kept.
    const std::pair<std::string, Lines> cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\n", {"a", ""}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\r\n\r\n", {"", "", ""}},
        {" \ta \t\r\n1 ", {" \ta \t", "1 "}},
    };
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(SplitQuestionText(text), lines) << '"' << text << '"';
    // Lines are not cut at any length; 300 characters come back as one line.
    EXPECT_EQ(SplitQuestionText(std::string(300, 'q') + "\r\nx").front().size(), 300u);
}

TEST(Validity, ChecksTheFlagsInOrder)
{
    auto text = [](const char* f4, const char* f6, const char* f8) {
        return std::string("q\r\n\r\n\r\nA\r\n") + f4 + "\r\nB\r\n" + f6 + "\r\nC\r\n" + f8;
    };
    const std::pair<std::string, TQuestionCheck> cases[] = {
        {text("0", "0", "1"), qcValid},
        {text("1", "0", "0") + "\r\n", qcValid},
        {text("0", "1", "0") + "\r\nextra\r\nlines", qcValid},
        {text("1", "1", "0"), qcTwoCorrect},
        {text("1", "1", "1"), qcThreeCorrect},
        {text("0", "0", "0"), qcNoCorrect},
        {text("1 ", "0", "0"), qcBadFlag4},
        {text("01", "0", "1"), qcBadFlag4},
        {text("0", "", "1"), qcBadFlag6},
        {text("2", "x", "y"), qcBadFlag4},
        {text("0", "1", "yes"), qcBadFlag8},
        {"q\r\n\r\n\r\nA\r\n0\r\nB\r\n1\r\nC", qcBadFlag8},  // eight lines: line 8 is empty
        {std::string(300, 'q') + "\n\n\nA\n0\nB\n0\nC\n1", qcValid},
        {"\n\n\n0\n1\n1\n0\n0\n0", qcValid},                // answer texts may read "0" and "1"
    };
    // IsValidQuestionText must agree with CheckQuestionText returning qcValid for every case.
    for (const auto& [body, expected] : cases) {
        EXPECT_EQ(CheckQuestionText(body), expected) << body;
        EXPECT_EQ(IsValidQuestionText(body), expected == qcValid) << body;
    }
}

class QuestionFileTest : public ::testing::Test {
protected:
    TTempFolder Folder;
    // The file each test reads or writes, inside the fixture's temporary folder.
    std::string Name = Folder / "nuz0.tx";
};

TEST_F(QuestionFileTest, ReadsTheNineLinesWhateverTheLineEnds)
{
    const TQuestion expected{{"Line one", "", " Line three "}, {"A1", "A2", "A3"}, {false, true, false}};
    // CRLF with and without a final break, LF only, CR only, and lines after the ninth all give
    // the same question.
    const std::string texts[] = {
        "Line one\r\n\r\n Line three \r\nA1\r\n0\r\nA2\r\n1\r\nA3\r\n0\r\n",
        "Line one\r\n\r\n Line three \r\nA1\r\n0\r\nA2\r\n1\r\nA3\r\n0",
        "Line one\n\n Line three \nA1\n0\nA2\n1\nA3\n0\n",
        "Line one\r\r Line three \rA1\r0\rA2\r1\rA3\r0",
        "Line one\r\n\r\n Line three \r\nA1\r\n0\r\nA2\r\n1\r\nA3\r\n0\r\nline 9\r\n1\r\n1",
    };
    for (const std::string& text : texts) {
        WriteBytes(Name, text);
        const TQuestion q = ReadQuestionFile(Name);
        EXPECT_EQ(q.TextLines, expected.TextLines) << text;
        EXPECT_EQ(q.Answers, expected.Answers) << text;
        EXPECT_EQ(q.Correct, expected.Correct) << text;
    }
}

TEST_F(QuestionFileTest, ShortFilesAndOddFlagsReadAsNotCorrect)
{
    // An empty file is not an error: every text and answer is empty and no flag is set.
    WriteBytes(Name, "");
    TQuestion q = ReadQuestionFile(Name);
    EXPECT_EQ(q.TextLines, (std::array<std::string, 3>{}));
    EXPECT_EQ(q.Answers, (std::array<std::string, 3>{}));
    EXPECT_EQ(q.Correct, (std::array<bool, 3>{}));

    // On reading, only a line that is exactly "1" sets a flag, so "1 " and "01" read as false.
    WriteBytes(Name, "q\r\n\r\n\r\nA\r\n1 \r\nB\r\n01\r\nC\r\n1\r\n");
    EXPECT_EQ(ReadQuestionFile(Name).Correct, (std::array<bool, 3>{false, false, true}));

    // Reading does not require exactly one flag, and a missing ninth line reads as not correct.
    WriteBytes(Name, "q\r\n\r\n\r\nA\r\n1\r\nB\r\n1\r\nC");  // several flags, no ninth line
    EXPECT_EQ(ReadQuestionFile(Name).Correct, (std::array<bool, 3>{true, true, false}));
}

TEST_F(QuestionFileTest, LargeFileIsReadWhole)
{
    // 70000 bytes, so the reader must keep reading until the end of the file.
    const std::string longLine(70000, 'w');  // larger than a single read takes
    WriteBytes(Name, longLine + "\r\n\r\n\r\nA\r\n0\r\nB\r\n0\r\nC\r\n1\r\n" + longLine);
    const TQuestion q = ReadQuestionFile(Name);
    EXPECT_EQ(q.TextLines[0], longLine);
    EXPECT_EQ(q.Answers[2], "C");
    EXPECT_EQ(q.Correct, (std::array<bool, 3>{false, false, true}));
}

TEST_F(QuestionFileTest, OpenErrorsNameTheFileAndTheReason)
{
    // The Nuz folder does not exist in the temporary folder, so the open fails for the missing
    // folder.
    const std::string missing = Folder / "Nuz/nuz20.tx";
    EXPECT_EQ(ExpectFileError([&] { ReadQuestionFile(missing); }),
              "Cannot open file \"" + missing + "\". " + ExpectedReason(frMissingFolder));

    // A folder standing at the file's name gives a separate reason.
    std::filesystem::create_directory(Name);
    EXPECT_EQ(ExpectFileError([&] { ReadQuestionFile(Name); }),
              "Cannot open file \"" + Name + "\". " + ExpectedReason(frFolderInPlace));
}

TEST_F(QuestionFileTest, SaveWritesTheBytesUnchanged)
{
    // CP1251 bytes, a lone LF and a missing final break must all be stored as given.
    const std::string text = "\xCF\xE8\xF2\xE0\xED\xED\xFF \r\n\n\r\nA\r\n1\r\nB\r\n0\r\nC\r\n0";
    SaveQuestionText(Name, text);
    EXPECT_EQ(ReadBytes(Name), text);
    SaveQuestionText(Name, "short");  // replacing leaves no trace of the longer text
    EXPECT_EQ(ReadBytes(Name), "short");
    // No temporary or backup file may be left next to the question.
    EXPECT_EQ(FolderEntries(Folder.Path()), std::set<std::string>{"nuz0.tx"});
}

TEST_F(QuestionFileTest, SaveThroughASymlinkReplacesItsTargetAndKeepsTheLink)
{
    SKIP_WITHOUT(sfSymlinks);
    namespace fs = std::filesystem;
    fs::create_directory(Folder / "elsewhere");
    const std::string real = Folder / "elsewhere/question.tx";
    WriteBytes(real, "old");
    // Name becomes a link to the real file in another folder.
    fs::create_symlink(real, Name);

    SaveQuestionText(Name, "new text");

    EXPECT_TRUE(fs::is_symlink(Name));
    EXPECT_EQ(ReadBytes(real), "new text");
    // The new text reaches the target, and nothing else is created beside it.
    EXPECT_EQ(FolderEntries(Folder / "elsewhere"), std::set<std::string>{"question.tx"});
}

TEST_F(QuestionFileTest, CreateErrorsNameTheFileAndTheReason)
{
    WriteBytes(Folder / "Ser", "a file where the level's folder should be");
    std::filesystem::create_directory(Folder / "Dost");
    std::filesystem::create_directory(Folder / "Dost/dost0.tx");
    // The three cases are a missing folder, a file where the level's folder should be, and a
    // folder where the question file should be.
    const std::pair<std::string, std::string> cases[] = {
        {Folder / "Nuz/nuz0.tx", ExpectedReason(frMissingFolder)},
        {Folder / "Ser/ser0.tx", ExpectedReason(frFileOnTheWay)},
        {Folder / "Dost/dost0.tx", ExpectedReason(frFolderInPlace)},
    };
    for (const auto& [name, reason] : cases)
        EXPECT_EQ(ExpectFileError([&name = name] { SaveQuestionText(name, "text"); }),
                  "Cannot create file \"" + name + "\". " + reason);
    // The folder standing in place of the file must be left as it was.
    EXPECT_EQ(FolderEntries(Folder / "Dost"), std::set<std::string>{"dost0.tx"});
}

TEST_F(QuestionFileTest, WriteStoppingShortLeavesNoFileBehind)
{
    SKIP_WITHOUT(sfFileSizeLimit);
    WriteBytes(Name, "old question");
    const std::string big(4096, 'x');
    {
        // Writes beyond 100 bytes fail while the limit holds. Replacing an existing file and
        // creating a new one must both fail without touching the disk.
        const TFileSizeLimit limit(100);
        EXPECT_EQ(ExpectFileError([&] { SaveQuestionText(Name, big); }), "Stream write error");
        EXPECT_EQ(ExpectFileError([&] { SaveQuestionText(Folder / "nuz1.tx", big); }),
                  "Stream write error");
    }
    // The failed replace keeps the old text, and the failed create leaves no file.
    EXPECT_EQ(ReadBytes(Name), "old question");
    EXPECT_EQ(FolderEntries(Folder.Path()), std::set<std::string>{"nuz0.tx"});
}

TEST_F(QuestionFileTest, ReadOnlyFolderRefusesTheSave)
{
    SKIP_WITHOUT(sfReadOnlyFolder);
    const std::string locked = Folder / "Vus";
    std::filesystem::create_directory(locked);
    MakeFolderReadOnly(locked);
    const std::string inLocked = Folder / "Vus/vus0.tx";
    // The result is empty when the process cannot change to an unprivileged user. The folder is
    // made writable again before any skip so that the fixture can remove it.
    const auto message = RunUnprivileged([&] { SaveQuestionText(inLocked, "text"); });
    MakeFolderWritable(locked);
    if (!message)
        GTEST_SKIP() << "cannot drop to an unprivileged user here";
    EXPECT_EQ(*message, "Cannot create file \"" + inLocked + "\". " + ExpectedReason(frDenied));
    EXPECT_TRUE(FolderEntries(locked).empty());
}

// A read-only file in a folder anyone may write to: its mode on Linux, its read-only attribute on
// Windows.
TEST_F(QuestionFileTest, ReadOnlyFileRefusesTheSave)
{
    namespace fs = std::filesystem;
    // The folder is opened to everyone so that only the file's own read-only mode can refuse the
    // save.
    fs::permissions(Folder.Path(), fs::perms::all);
    WriteBytes(Name, "kept");
    fs::permissions(Name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto message = RunUnprivileged([&] { SaveQuestionText(Name, "text"); });
    // The usual mode is restored before any skip so that the fixture can clean up.
    fs::permissions(Folder.Path(), static_cast<fs::perms>(0755));
    if (!message)
        GTEST_SKIP() << "cannot drop to an unprivileged user here";
    EXPECT_EQ(*message, "Cannot create file \"" + Name + "\". " + ExpectedReason(frDenied));
    // The refused save keeps the old text and leaves no extra file.
    EXPECT_EQ(ReadBytes(Name), "kept");
    EXPECT_EQ(FolderEntries(Folder.Path()), std::set<std::string>{"nuz0.tx"});
}
