/*
 * Tests for prog.ini handling: the number rule of ParseIniNumber, and how TProgIni reads and
 * writes sections and keys. Reads ignore case in section and key names, take only a key's first
 * section, and return nullopt or the given default when nothing fits. Writes add CRLF lines and
 * keep every untouched byte. A bad name, a bad value or a failing disk throws EIniWriteError,
 * leaves the old file whole and leaves no extra entry in the folder. Each later read goes through
 * the same TProgIni, so a write is checked by what the next read sees.
 */
#include <gtest/gtest.h>

#include <map>

#include "FileFixture.h"
#include "core/Errors.h"
#include "core/ProgIni.h"

TEST(IniNumber, FollowsTheNumberRule)
{
    // A value of nullopt means the text must be refused rather than read as some number.
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    };
    // Hex may be led by 0x, $ or a bare x. It is taken as 32 raw bits, so "$FFFFFFFF" gives -1 and
    // "$80000000" gives INT32_MIN, while "$100000000" needs 33 bits and is refused. Leading zeros
    // never count against that width. Only spaces may come first: a tab, a trailing blank or a
    // blank after the sign makes the text no number.
    const Case cases[] = {
        {"0", 0},
        {"26", 26},
        {"012", 12},
        {"   7", 7},
        {"-5", -5},
        {"+5", 5},
        {"0x1A", 26},
        {"0X1a", 26},
        {"$1a", 26},
        {"x1a", 26},
        {"X1A", 26},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"$80000000", INT32_MIN},
        {"-$80000000", INT32_MIN},
        {"$000000000001", 1},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"00000000002147483647", INT32_MAX},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$100000000", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"x", std::nullopt},
        {"abc", std::nullopt},
        {"7a", std::nullopt},
        {"7 ", std::nullopt},
        {"- 7", std::nullopt},
        {"--7", std::nullopt},
        {"$1g", std::nullopt},
        {"1.5", std::nullopt},
        {"\t7", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseIniNumber(c.text), c.value) << '"' << c.text << '"';
}

// Members are built in declaration order, so Folder must stay above IniName and IniName above Ini.
// Each test gets a fresh folder and a TProgIni for prog.ini inside it.
class ProgIniTest : public ::testing::Test {
protected:
    TTempFolder Folder;
    std::string IniName = Folder / "prog.ini";
    TProgIni Ini{IniName};
};

TEST_F(ProgIniTest, MissingFileReadsAsDefaultsAndCreatesNothing)
{
    EXPECT_EQ(Ini.ReadText("ENTER", "Ent"), std::nullopt);
    EXPECT_EQ(Ini.ReadNumber("NUMBERS", "Number1", 0), 0);
    EXPECT_EQ(Ini.ReadText("PASSWORD", "Kod"), std::nullopt);
    // Reading a file that is not there must not create it, nor anything else in the folder.
    EXPECT_TRUE(FolderEntries(Folder.Path()).empty());
}

TEST_F(ProgIniTest, ReadsHandWrittenFiles)
{
    // The file mixes CRLF and LF endings and has a key before any section. It spells one section
    // in lower case, pads another's name inside the brackets, and repeats [NUMBERS] further down.
    WriteBytes(IniName, "; written by hand\r\n"
                        "Stray=before any section\r\n"
                        "[numbers]\r\n"
                        "NUMBER1=0x1A\r\n"
                        "Number2 = 5\r\n"
                        "number3=abc\r\n"
                        "[ENTER]\n"
                        "Ent=\n"
                        "Other=a=b\n"
                        "[ PASSWORD ]\r\n"
                        ";Kod=commented\r\n"
                        "Kod=  spaced value \r\n"
                        "[NUMBERS]\r\n"
                        "Number4=9\r\n");
    EXPECT_EQ(Ini.ReadNumber("NUMBERS", "Number1", 0), 26);
    EXPECT_EQ(Ini.ReadNumber("NUMBERS", "Number2", 0), 5);   // " 5": leading blanks are allowed
    EXPECT_EQ(Ini.ReadNumber("NUMBERS", "Number3", -1), -1); // no number: the default
    EXPECT_EQ(Ini.ReadNumber("NUMBERS", "Number4", 0), 0);   // only the first section counts
    EXPECT_EQ(Ini.ReadText("ENTER", "Ent"), "");             // present but empty is not absent
    EXPECT_EQ(Ini.ReadText("ENTER", "Other"), "a=b");        // the value starts after the first '='
    // "[ PASSWORD ]" matches "password" because the blanks inside the brackets are dropped. The
    // value keeps its own blanks on both sides.
    EXPECT_EQ(Ini.ReadText("password", "KOD"), "  spaced value ");
    // A key above the first section header belongs to no section, so no section finds it.
    EXPECT_EQ(Ini.ReadText("ENTER", "Stray"), std::nullopt);
    // A key is looked up only in the section asked for, never in another one.
    EXPECT_EQ(Ini.ReadText("NUMBERS", "Ent"), std::nullopt);
}

TEST_F(ProgIniTest, LongValueIsCutTo2047Characters)
{
    const std::string value(5000, 'k');
    WriteBytes(IniName, "[PASSWORD]\r\nKod=" + value + "\r\n");
    // The 5000-character value reads back as its first 2047 characters only.
    EXPECT_EQ(Ini.ReadText("PASSWORD", "Kod"), value.substr(0, 2047));
}

TEST_F(ProgIniTest, FirstWriteCreatesTheFile)
{
    Ini.WriteText("ENTER", "Ent", "Yes");
    Ini.WriteNumber("NUMBERS", "Number1", -3);
    // Sections appear in the order of the writes, and every line written ends in CRLF.
    EXPECT_EQ(ReadBytes(IniName), "[ENTER]\r\nEnt=Yes\r\n[NUMBERS]\r\nNumber1=-3\r\n");
    EXPECT_EQ(FolderEntries(Folder.Path()), std::set<std::string>{"prog.ini"});
}

TEST_F(ProgIniTest, WritesKeepEveryOtherLineByteForByte)
{
    const std::string before = "; teacher's notes\r\n"
                               "\r\n"
                               "[School]\n"
                               "Name=Lyceum 7 \n"
                               "\r\n"
                               "[numbers]\r\n"
                               "number2=4\r\n"
                               "Custom=keep me\r\n"
                               "\r\n"
                               "[Other]\r\n"
                               "x=1";
    WriteBytes(IniName, before);

    Ini.WriteNumber("NUMBERS", "Number2", 5);   // replaces, keeping the file's spelling of the key
    Ini.WriteNumber("Numbers", "NUMBER1", 1);   // added to the existing section
    Ini.WriteText("OTHER", "y", "2");           // added after an unterminated last line
    Ini.WriteText("PASSWORD", "Kod", "dcba123456");

    // Lines ending in LF keep their LF. Number1 goes after the section's last key and before its
    // blank line. The unterminated "x=1" gets a CRLF so that "y=2" starts a line of its own.
    EXPECT_EQ(ReadBytes(IniName), "; teacher's notes\r\n"
                                  "\r\n"
                                  "[School]\n"
                                  "Name=Lyceum 7 \n"
                                  "\r\n"
                                  "[numbers]\r\n"
                                  "number2=5\r\n"
                                  "Custom=keep me\r\n"
                                  "NUMBER1=1\r\n"
                                  "\r\n"
                                  "[Other]\r\n"
                                  "x=1\r\n"
                                  "y=2\r\n"
                                  "[PASSWORD]\r\n"
                                  "Kod=dcba123456\r\n");
    EXPECT_EQ(Ini.ReadNumber("NUMBERS", "Number1", 0), 1);
    EXPECT_EQ(Ini.ReadNumber("NUMBERS", "Number2", 0), 5);
    EXPECT_EQ(Ini.ReadText("School", "Name"), "Lyceum 7 ");
    EXPECT_EQ(Ini.ReadText("Other", "x"), "1");
    EXPECT_EQ(Ini.ReadText("Other", "y"), "2");
}

// A file cut short or hand-edited may end in a lone CR. The reader takes it as the last line's end,
// so a write that adds a line after it must not turn it into part of that line's value.
TEST_F(ProgIniTest, FileEndingInALoneCrKeepsItsLastValueThroughAWrite)
{
    struct Case {
        std::string before;
        std::string section, key, value;  // the write
        std::string after;
    };
    const Case cases[] = {
        // 5b50415353574f52440a4b6f643d0d: "[PASSWORD" LF "Kod=" CR, then a counter in a new section
        {"[PASSWORD\nKod=\r", "NUMBERS", "Number1", "1",
         "[PASSWORD\nKod=\r\n[NUMBERS]\r\nNumber1=1\r\n"},
        // a new key in the last section
        {"[PASSWORD]\r\nKod=cba123456\r", "PASSWORD", "Other", "x",
         "[PASSWORD]\r\nKod=cba123456\r\nOther=x\r\n"},
        // only the last CR is the line end; one before it stays in the value
        {"[A]\r\nk=v\r\r", "B", "n", "2", "[A]\r\nk=v\r\r\n[B]\r\nn=2\r\n"},
    };
    for (const Case& c : cases) {
        WriteBytes(IniName, c.before);
        // Values read before the write are kept, so the loop after it can check that the write
        // changed none of them.
        std::map<std::pair<std::string, std::string>, std::optional<std::string>> seen;
        for (const auto& [section, key] : {std::pair{"PASSWORD", "Kod"}, std::pair{"A", "k"}})
            seen[{section, key}] = Ini.ReadText(section, key);

        Ini.WriteText(c.section, c.key, c.value);

        EXPECT_EQ(ReadBytes(IniName), c.after);
        for (const auto& [name, value] : seen)
            EXPECT_EQ(Ini.ReadText(name.first, name.second), value) << name.first << "/" << name.second;
        EXPECT_EQ(Ini.ReadText(c.section, c.key), c.value);
    }
    // The reader finds Kod under "[PASSWORD" even without its closing bracket. The lone CR ends
    // the line, so the value is empty, and it stays empty after a write appends a new section.
    WriteBytes(IniName, "[PASSWORD\nKod=\r");
    EXPECT_EQ(Ini.ReadText("PASSWORD", "Kod"), "");
    Ini.WriteNumber("NUMBERS", "Number1", 1);
    EXPECT_EQ(Ini.ReadText("PASSWORD", "Kod"), "");
}

TEST_F(ProgIniTest, RewrittenHandWrittenEntryLosesTheBlanksAroundItsEqualsSign)
{
    WriteBytes(IniName, "[NUMBERS]\r\n"
                        "Number1 = 5\r\n"
                        " Number2\t=  7 \n"
                        "Number3 = 2\r\n"
                        "[PASSWORD]\r\n"
                        "Kod = keep = me \r\n");

    // Only the rewritten entries lose their blanks. " Number2\t" still matches Number2, and its LF
    // line end becomes CRLF when rewritten, while Number3 and Kod keep their spacing.
    Ini.WriteNumber("NUMBERS", "Number1", 6);
    Ini.WriteNumber("numbers", "NUMBER2", 8);

    EXPECT_EQ(ReadBytes(IniName), "[NUMBERS]\r\n"
                                  "Number1=6\r\n"
                                  "Number2=8\r\n"
                                  "Number3 = 2\r\n"
                                  "[PASSWORD]\r\n"
                                  "Kod = keep = me \r\n");
    EXPECT_EQ(Ini.ReadNumber("NUMBERS", "Number1", 0), 6);
    EXPECT_EQ(Ini.ReadNumber("NUMBERS", "Number2", 0), 8);
}

TEST_F(ProgIniTest, ValuesRoundTripExactly)
{
    // The values include quotes, repeated '=', six bytes above 0x7F and a string of exactly 2047
    // characters. That last one is the longest value a read returns whole.
    const std::string values[] = {"", " lead and trail ", "\"quoted\"", "a=b=c", "$argon2id$v=19$x",
                                  std::string("\xCF\xE0\xF0\xEE\xEB\xFC", 6), std::string(2047, 'z')};
    for (const std::string& value : values) {
        Ini.WriteText("PASSWORD", "Kod", value);
        EXPECT_EQ(Ini.ReadText("PASSWORD", "Kod"), value);
    }
    // The extremes check that WriteNumber's text parses back through the same rule with no loss;
    // 42 is a default that none of them equals.
    for (const int32_t n : {0, 1, -1, INT32_MAX, INT32_MIN}) {
        Ini.WriteNumber("NUMBERS", "Number3", n);
        EXPECT_EQ(Ini.ReadNumber("NUMBERS", "Number3", 42), n);
    }
}

TEST_F(ProgIniTest, LineBreaksInNamesOrValuesAreRefused)
{
    WriteBytes(IniName, "[ENTER]\r\nEnt=No\r\n");
    const std::string failure = "Unable to write to " + IniName;
    // Each case puts a CR or LF into the value, the key or the section. Accepting any of them
    // would let one write forge further lines, such as a new [PASSWORD] section.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"ENTER", "Ent", "Yes\r\n[PASSWORD]\r\nKod=forged"},
        {"ENTER", "Ent", "Yes\nKod=x"},
        {"ENTER", "Ent", "Yes\r"},
        {"ENTER", "Ent\n", "Yes"},
        {"ENTER]\r\n[X", "Ent", "Yes"},
    };
    for (const auto& [section, key, value] : cases) {
        try {
            Ini.WriteText(section, key, value);
            ADD_FAILURE() << "accepted " << value;
        } catch (const EIniWriteError& e) {
            EXPECT_EQ(e.what(), failure);
        }
    }
    // Every refused write leaves the file exactly as it was.
    EXPECT_EQ(ReadBytes(IniName), "[ENTER]\r\nEnt=No\r\n");
}

TEST_F(ProgIniTest, WriteFailuresNameTheFileAndChangeNothing)
{
    // A folder standing where the file should be.
    std::filesystem::create_directory(IniName);
    // A folder standing at the file's name makes the write throw. A read then finds no value there
    // rather than failing.
    try {
        Ini.WriteText("ENTER", "Ent", "Yes");
        ADD_FAILURE() << "wrote over a folder";
    } catch (const EIniWriteError& e) {
        EXPECT_EQ(e.what(), "Unable to write to " + IniName);
    }
    EXPECT_EQ(Ini.ReadText("ENTER", "Ent"), std::nullopt);

    // A program folder that is a regular file, and one that does not exist.
    WriteBytes(Folder / "file", "x");
    // Writes into a path under a regular file, and under a folder that does not exist, both throw.
    for (const std::string& name : {Folder / "file/prog.ini", Folder / "missing/prog.ini"}) {
        EXPECT_THROW(TProgIni(name).WriteNumber("NUMBERS", "Number1", 1), EIniWriteError) << name;
    }
    // Neither failed write leaves any new entry in the folder.
    EXPECT_EQ(FolderEntries(Folder.Path()), (std::set<std::string>{"file", "prog.ini"}));
}

TEST_F(ProgIniTest, DiskFullLeavesTheOldFileWhole)
{
    SKIP_WITHOUT(sfFileSizeLimit);
    // The file is over 200 bytes, so no rewrite of it can fit under the 64-byte limit.
    const std::string before = "[NUMBERS]\r\nNumber1=3\r\n; " + std::string(200, '#') + "\r\n";
    WriteBytes(IniName, before);
    {
        const TFileSizeLimit limit(64);
        EXPECT_THROW(Ini.WriteNumber("NUMBERS", "Number1", 4), EIniWriteError);
    }
    // The old contents survive whole, and no partly written copy is left in the folder.
    EXPECT_EQ(ReadBytes(IniName), before);
    EXPECT_EQ(FolderEntries(Folder.Path()), std::set<std::string>{"prog.ini"});
}

TEST_F(ProgIniTest, ReadOnlyFolderRefusesTheWrite)
{
    SKIP_WITHOUT(sfReadOnlyFolder);
    WriteBytes(IniName, "[ENTER]\r\nEnt=No\r\n");
    MakeFolderReadOnly(Folder.Path());
    // RunUnprivileged gives nullopt when it cannot drop privileges, and otherwise gives the error
    // message. The folder is made writable again before the skip can return from the test.
    const auto message = RunUnprivileged([&] { Ini.WriteText("ENTER", "Ent", "Yes"); });
    MakeFolderWritable(Folder.Path());
    if (!message)
        GTEST_SKIP() << "cannot drop to an unprivileged user here";
    EXPECT_EQ(*message, "Unable to write to " + IniName);
    EXPECT_EQ(ReadBytes(IniName), "[ENTER]\r\nEnt=No\r\n");
    EXPECT_EQ(FolderEntries(Folder.Path()), std::set<std::string>{"prog.ini"});
}

// prog.ini kept elsewhere and linked into the program folder: the write reaches the real file
// through the links and the link stays a link.
TEST_F(ProgIniTest, SymlinkedFileIsWrittenThroughAndStaysALink)
{
    SKIP_WITHOUT(sfSymlinks);
    namespace fs = std::filesystem;
    fs::create_directory(Folder / "shared");
    const std::string real = Folder / "shared/settings.ini";
    WriteBytes(real, "[ENTER]\r\nEnt=No\r\n");
    // prog.ini points by a relative path to shared/link.ini, which in turn points to the real
    // settings.ini, so the write must follow two links.
    fs::create_symlink("shared/link.ini", IniName);  // relative, through a second link
    fs::create_symlink(real, Folder / "shared/link.ini");

    Ini.WriteText("ENTER", "Ent", "Yes");

    EXPECT_TRUE(fs::is_symlink(IniName));
    EXPECT_TRUE(fs::is_symlink(Folder / "shared/link.ini"));
    EXPECT_EQ(ReadBytes(real), "[ENTER]\r\nEnt=Yes\r\n");
    EXPECT_EQ(Ini.ReadText("ENTER", "Ent"), "Yes");
    // Neither folder gains any entry from the write, so no temporary file is left behind.
    EXPECT_EQ(FolderEntries(Folder.Path()), (std::set<std::string>{"prog.ini", "shared"}));
    EXPECT_EQ(FolderEntries(Folder / "shared"), (std::set<std::string>{"link.ini", "settings.ini"}));

    // A link whose file is not there yet gets the file made where it points.
    const TProgIni dangling(Folder / "other.ini");
    // The link points at a file that does not exist yet, so the first write must create that file
    // at the link's target.
    fs::create_symlink(Folder / "shared/new.ini", dangling.FileName());
    dangling.WriteNumber("NUMBERS", "Number1", 3);
    EXPECT_TRUE(fs::is_symlink(dangling.FileName()));
    EXPECT_EQ(ReadBytes(Folder / "shared/new.ini"), "[NUMBERS]\r\nNumber1=3\r\n");
}

// Its mode on Linux, its attributes (hidden, not indexed) on Windows.
TEST_F(ProgIniTest, ReplacedFileKeepsItsPermissions)
{
    WriteBytes(Folder / "plain.ini", "");
    WriteBytes(IniName, "[ENTER]\r\nEnt=No\r\n");
    GiveUnusualTraits(IniName);
    const std::string traits = TraitsOf(IniName);
    // The traits must first differ from those of a plain new file; otherwise the final check would
    // pass even if the write reset them.
    ASSERT_NE(traits, TraitsOf(Folder / "plain.ini"));
    Ini.WriteText("ENTER", "Ent", "Yes");
    EXPECT_EQ(TraitsOf(IniName), traits);
}
