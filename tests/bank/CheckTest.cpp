// rotanik-bank check: completeness, validity and code page of the question files, files a test
// never draws, and the counters against the files that exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "BankFixture.h"
#include "banks/BankCheck.h"

using namespace banktest;
using banks::TFinding;
using banks::TSeverity;

namespace {

// Returns the first finding of the given kind in the level, or nullptr when there is none. A level
// can hold several findings, so a test that needs a second one of the same kind must search on its
// own.
const TFinding* FindKind(const banks::TLevelReport& level, const std::string& kind)
{
    const auto it = std::find_if(level.Findings.begin(), level.Findings.end(),
                                 [&](const TFinding& f) { return f.Kind == kind; });
    return it == level.Findings.end() ? nullptr : &*it;
}

// Indexes Levels by the level's value. This relies on CheckBank filling Levels in level order, as
// the listing test's check that Levels[0].Level is lvEasy shows.
const banks::TLevelReport& Easy(const banks::TBankReport& report) { return report.Levels[lvEasy]; }

}  // namespace

TEST(BankCheck, CompleteBankPassesWithExitZero)
{
    // FillAll writes files 0..20 of every level, all valid, with every counter at 21. So nothing
    // is missing, invalid or undrawn, and no counter warning is due because 21 is just past the
    // last file.
    TBankFolder folder;
    folder.FillAll();
    const banks::TBankReport report = banks::CheckBank(folder.Path());
    EXPECT_TRUE(report.Ok());
    for (const auto& level : report.Levels) {
        EXPECT_EQ(level.Present, 21);
        // The streamed message is built only when the expectation fails, that is when Findings is
        // not empty, so front() is never reached on an empty list.
        EXPECT_TRUE(level.Findings.empty()) << level.Findings.front().Message;
    }
    const TRun run = folder.Run({"check"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_NE(run.Out.find("Усі чотири банки повні й правильні."), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("Легкі (Nuz): підсумок: банк повний і правильний, файлів 0–20: 21 з 21"),
              std::string::npos) << run.Out;
}

TEST(BankCheck, MissingFile20MakesTheBankIncomplete)
{
    TBankFolder folder;
    folder.FillAll();
    // Only the hard level loses a file, so the easy level stays Ok while the whole report does
    // not. Present drops from 21 to 20, and Missing names number 20.
    std::filesystem::remove(folder.File(lvHard, 20));
    const banks::TBankReport report = banks::CheckBank(folder.Path());
    EXPECT_FALSE(report.Ok());
    EXPECT_TRUE(Easy(report).Ok());
    const auto& hard = report.Levels[lvHard];
    EXPECT_EQ(hard.Missing, std::vector<int32_t>{20});
    EXPECT_EQ(hard.Present, 20);
    ASSERT_NE(FindKind(hard, "missing"), nullptr);
    EXPECT_EQ(FindKind(hard, "missing")->File, "vus20.tx");

    const TRun run = folder.Run({"check"});
    // Check exits 1 as soon as any level is not ready, and the summary names the failing levels.
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Out.find("Складні (Vus): помилка: бракує файлу vus20.tx"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("Не всі банки готові до тестування (Складні)."), std::string::npos) << run.Out;
}

// File contents against what check makes of them; every other file of the bank is valid.
struct TFileCase {
    // Used as the test's name by PrintTo and by the name generator of the instantiation, so it
    // must be a valid identifier and unique among the cases.
    const char* Name;
    std::string Bytes;
    const char* Kind;    // nullptr: valid, no finding
    const char* Reason;  // for invalid files
    int Line;            // the flag line, -1 when none
    int Lines;           // line count reported, -1 when none
};

// The test output names a case rather than dumping its bytes.
void PrintTo(const TFileCase& c, std::ostream* os) { *os << c.Name; }

class BankCheckFile : public ::testing::TestWithParam<TFileCase> {};

TEST_P(BankCheckFile, IsJudgedByTheEditorsRule)
{
    const TFileCase& c = GetParam();
    TBankFolder folder;
    folder.FillAll();
    // Only question 7 of the easy level is replaced. Every finding the test looks for must
    // therefore come from nuz7.tx, and any other finding would come from FillAll's files.
    folder.Put(lvEasy, 7, c.Bytes);
    const banks::TBankReport report = banks::CheckBank(folder.Path());
    const auto& easy = Easy(report);
    if (c.Kind == nullptr) {
        EXPECT_TRUE(report.Ok());
        EXPECT_TRUE(easy.Findings.empty()) << easy.Findings.front().Message;
        return;
    }
    EXPECT_FALSE(report.Ok());
    const TFinding* finding = FindKind(easy, c.Kind);
    ASSERT_NE(finding, nullptr);
    EXPECT_EQ(finding->Severity, TSeverity::Error);
    EXPECT_EQ(finding->File, "nuz7.tx");
    EXPECT_EQ(finding->Number, 7);
    if (c.Reason) {
        EXPECT_EQ(finding->Reason, c.Reason);
    }
    if (c.Line >= 0) {
        EXPECT_EQ(finding->Line, c.Line);
    }
    if (c.Lines >= 0) {
        EXPECT_EQ(finding->Lines, c.Lines);
    }
    // rfind with position 0 is a prefix test: the message must begin with the file's name.
    EXPECT_EQ(finding->Message.rfind("nuz7.tx: ", 0), 0u) << finding->Message;
}

// Appends brk after every line, the last one too; for example Lines({"q", "a"}, "\r") gives
// "q\ra\r". The NoFinalBreak case is written out by hand for that reason.
std::string Lines(std::initializer_list<const char*> lines, const char* brk)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + brk;
    return text;
}

// Line is a zero-based index into the file's lines. In FlagOneBlank the flag "1 " at index 4 is
// refused for its trailing blank. In EightLines, index 8 is the ninth line, which does not exist.
// An empty file is reported at index 4, its first flag line, with 0 lines. Cases with two, three
// or no correct answers name no single line, so Line is -1. Extra lines after the ninth, and
// CR-only or LF-only breaks, are accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, BankCheckFile,
    ::testing::Values(
        TFileCase{"CrOnly", Lines({"q", "", "", "a", "0", "b", "1", "c", "0"}, "\r"), nullptr, nullptr, -1, -1},
        TFileCase{"LfOnly", Lines({"q", "", "", "a", "0", "b", "1", "c", "0"}, "\n"), nullptr, nullptr, -1, -1},
        TFileCase{"NoFinalBreak", "q\r\n\r\n\r\na\r\n0\r\nb\r\n0\r\nc\r\n1", nullptr, nullptr, -1, -1},
        TFileCase{"TwelveLines", Lines({"q", "", "", "a", "1", "b", "0", "c", "0", "x", "y", "z"}, "\r\n"),
                  nullptr, nullptr, -1, -1},
        TFileCase{"FlagOneBlank", Lines({"q", "", "", "a", "1 ", "b", "0", "c", "0"}, "\r\n"), "invalid",
                  "badFlag", 4, 9},
        TFileCase{"FlagTwo", Lines({"q", "", "", "a", "0", "b", "2", "c", "1"}, "\r\n"), "invalid", "badFlag", 6, 9},
        TFileCase{"EightLines", Lines({"q", "", "", "a", "0", "b", "1", "c"}, "\r\n"), "invalid", "badFlag", 8, 8},
        TFileCase{"Empty", "", "invalid", "badFlag", 4, 0},
        TFileCase{"TwoCorrect", Lines({"q", "", "", "a", "1", "b", "1", "c", "0"}, "\r\n"), "invalid",
                  "twoCorrect", -1, 9},
        TFileCase{"ThreeCorrect", Lines({"q", "", "", "a", "1", "b", "1", "c", "1"}, "\r\n"), "invalid",
                  "threeCorrect", -1, 9},
        TFileCase{"NoCorrect", Lines({"q", "", "", "a", "0", "b", "0", "c", "0"}, "\r\n"), "invalid", "noCorrect",
                  -1, 9},
        TFileCase{"Byte98", Lines({"q\x98", "", "", "a", "0", "b", "1", "c", "0"}, "\r\n"), "encoding", nullptr,
                  -1, -1},
        TFileCase{"ControlByte", Lines({"q", "", "", "a\x01", "0", "b", "1", "c", "0"}, "\r\n"), "encoding",
                  nullptr, -1, -1},
        TFileCase{"SavedAsUtf8", Lines({"Столиця України?", "", "", "Київ", "1", "Львів", "0", "Одеса", "0"}, "\r\n"),
                  "utf8", nullptr, -1, -1}),
    [](const ::testing::TestParamInfo<TFileCase>& info) { return std::string(info.param.Name); });

TEST(BankCheck, ReportsWhereTheBadByteIs)
{
    TBankFolder folder;
    folder.FillAll();
    // Worked offset: "q\r\n\r\nab" takes bytes 0 to 6, so the bad byte sits at offset 7. The
    // message counts lines from one: the third line, while the index is 2.
    folder.Put(lvEasy, 3, "q\r\n\r\nab\x98\r\na\r\n1\r\nb\r\n0\r\nc\r\n0\r\n");
    const banks::TBankReport report = banks::CheckBank(folder.Path());
    const TFinding* finding = FindKind(Easy(report), "encoding");
    ASSERT_NE(finding, nullptr);
    EXPECT_EQ(finding->Offset, 7u);
    EXPECT_EQ(finding->Byte, 0x98);
    EXPECT_NE(finding->Message.find("0x98 у 3-му рядку"), std::string::npos) << finding->Message;
}

TEST(BankCheck, FilesBeyond20AreReportedButDoNotFailTheBank)
{
    TBankFolder folder;
    folder.FillAll();
    // Files past 20 are never drawn by a test. They are gathered into one Info finding, and the
    // invalid nuz25.tx is only a Warning, so the report stays Ok. Number1=26 is past the highest
    // file, which keeps a counter warning out of the way.
    folder.Put(lvEasy, 21, QuestionText(21));
    folder.Put(lvEasy, 25, "not a question");
    folder.WriteIni("[NUMBERS]\r\nNumber1=26\r\nNumber2=21\r\nNumber3=21\r\nNumber4=21\r\n");
    const banks::TBankReport report = banks::CheckBank(folder.Path());
    EXPECT_TRUE(report.Ok());
    const auto& easy = Easy(report);
    const TFinding* undrawn = FindKind(easy, "undrawn");
    ASSERT_NE(undrawn, nullptr);
    EXPECT_EQ(undrawn->Severity, TSeverity::Info);
    EXPECT_EQ(undrawn->Files, (std::vector<std::string>{"nuz21.tx", "nuz25.tx"}));
    const TFinding* invalid = FindKind(easy, "invalid");
    ASSERT_NE(invalid, nullptr);
    EXPECT_EQ(invalid->Severity, TSeverity::Warning);
    EXPECT_EQ(invalid->Number, 25);
}

TEST(BankCheck, UnreadableFileOrMissingFolderFailsTheLevel)
{
    TBankFolder folder;
    folder.FillAll();
    std::filesystem::remove(folder.File(lvMedium, 4));
    // A folder in place of question 4 cannot be read as a file, which fails the medium level.
    // Removing "Dost" takes away the whole sufficient level: all 21 numbers count as missing, yet
    // a single folder finding is reported.
    std::filesystem::create_directory(folder.File(lvMedium, 4));
    std::filesystem::remove_all(folder.Path() + "Dost");
    const banks::TBankReport report = banks::CheckBank(folder.Path());
    ASSERT_NE(FindKind(report.Levels[lvMedium], "unreadable"), nullptr);
    EXPECT_FALSE(report.Levels[lvMedium].Ok());
    const auto& sufficient = report.Levels[lvSufficient];
    ASSERT_NE(FindKind(sufficient, "folder"), nullptr);
    EXPECT_EQ(sufficient.Missing.size(), 21u);
    EXPECT_EQ(sufficient.Findings.size(), 1u) << "one finding for the folder, not one per file";
}

// A level folder that may not be listed hides its files: the check says why, and counts none of
// them as missing.
TEST(BankCheck, ALevelFolderThatCannotBeListedSaysWhy)
{
    SKIP_WITHOUT(sfPermissionBits);
    TBankFolder folder;
    folder.FillAll();
    const std::string serFolder = folder.Path() + "Ser";
    // Mode 0311 leaves the owner write and search rights but no read right, so the folder cannot
    // be listed. An account that ignores permission bits would still list it, hence the
    // unprivileged run below.
    std::filesystem::permissions(serFolder, static_cast<std::filesystem::perms>(0311));
    // The lambda reports each failed condition by throwing its text. The outcome is then the empty
    // string when every condition held, and empty (no value) when no unprivileged run was
    // possible.
    const auto outcome = RunUnprivileged([&] {
        const banks::TBankReport report = banks::CheckBank(folder.Path());
        const banks::TLevelReport& medium = report.Levels[lvMedium];
        const TFinding* finding = FindKind(medium, "folder");
        if (!finding || finding->Reason != "unreadable" || finding->File != "Ser" ||
            finding->Message.find(ExpectedReason(frDenied)) == std::string::npos)
            throw std::runtime_error("no finding that says why Ser cannot be listed");
        if (medium.Ok() || FindKind(medium, "missing") || medium.Findings.size() != 1)
            throw std::runtime_error("the files of Ser were judged: " + medium.Findings.back().Message);
        if (!report.Levels[lvEasy].Ok())
            throw std::runtime_error("another level failed");
        const TRun json = folder.Run({"check", "--json"});
        if (json.Out.find(R"("kind":"folder","message":"не вдається переглянути папку Ser)") == std::string::npos ||
            json.Out.find(R"("reason":"unreadable","file":"Ser")") == std::string::npos)
            throw std::runtime_error(json.Out);
    });
    // The mode is restored before the outcome is judged or the test skipped, so the folder can be
    // listed again whichever way the test ends.
    std::filesystem::permissions(serFolder, static_cast<std::filesystem::perms>(0755));
    if (!outcome)
        GTEST_SKIP() << "cannot drop to an unprivileged user here";
    EXPECT_EQ(*outcome, "");
}

// The counter is only a warning: the bank still works for tests, but the editor's next save
// would meet a file that exists.
struct TCounterCase {
    const char* Name;
    const char* Ini;       // prog.ini; nullptr for none
    // A value of -1 writes no question files at all.
    int LastFile;          // files 0..LastFile, plus nuz25.tx when ExtraFile
    bool ExtraFile;
    const char* Reason;    // nullptr: no counter finding
    // The counter value the finding proposes, which must also appear in its message as
    // "Number1=<value>".
    int32_t Suggested;
};

void PrintTo(const TCounterCase& c, std::ostream* os) { *os << c.Name; }

class BankCheckCounter : public ::testing::TestWithParam<TCounterCase> {};

TEST_P(BankCheckCounter, IsHeldAgainstTheFiles)
{
    const TCounterCase& c = GetParam();
    TBankFolder folder;
    for (int n = 0; n <= c.LastFile; ++n)
        folder.Put(lvEasy, n, QuestionText(n));
    if (c.ExtraFile)
        folder.Put(lvEasy, 25, QuestionText(25));
    if (c.Ini)
        folder.WriteIni(c.Ini);
    const banks::TBankReport report = banks::CheckBank(folder.Path());
    const TFinding* finding = FindKind(Easy(report), "counter");
    if (!c.Reason) {
        // The message is streamed only when the expectation fails, that is when finding is not
        // null.
        EXPECT_EQ(finding, nullptr) << finding->Message;
        return;
    }
    ASSERT_NE(finding, nullptr);
    EXPECT_EQ(finding->Severity, TSeverity::Warning);
    EXPECT_EQ(finding->Reason, c.Reason);
    EXPECT_EQ(finding->Suggested, c.Suggested);
    EXPECT_NE(finding->Message.find("Number1=" + std::to_string(c.Suggested)), std::string::npos);
}

// Traced cases. Number1=5 names the existing nuz5.tx, so 21 (highest 20 plus one) is proposed; a
// missing prog.ini with files present gets the same verdict. A lowercase section and key are still
// read: 22 names no file but is below the highest, 25, so 26 is proposed. With no files and no
// prog.ini there is nothing to report.
INSTANTIATE_TEST_SUITE_P(
    Cases, BankCheckCounter,
    ::testing::Values(TCounterCase{"BelowHighestNamesAFile", "[NUMBERS]\r\nNumber1=5\r\n", 20, false, "nextExists", 21},
                      TCounterCase{"NoIniWithFiles", nullptr, 20, false, "nextExists", 21},
                      TCounterCase{"BelowHighestPastAGap", "[numbers]\r\nnumber1=22\r\n", 20, true, "belowHighest", 26},
                      TCounterCase{"NotANumber", "[NUMBERS]\r\nNumber1=abc\r\n", -1, false, "notNumber", 0},
                      TCounterCase{"Negative", "[NUMBERS]\r\nNumber1=-3\r\n", 20, false, "negative", 21},
                      TCounterCase{"JustPastTheLast", "[NUMBERS]\r\nNumber1=21\r\n", 20, false, nullptr, 0},
                      TCounterCase{"EmptyLevelNoIni", nullptr, -1, false, nullptr, 0}),
    [](const ::testing::TestParamInfo<TCounterCase>& info) { return std::string(info.param.Name); });

TEST(BankCheck, JsonCarriesTheFindings)
{
    TBankFolder folder;
    folder.FillAll();
    folder.Put(lvEasy, 2, Lines({"q \"x\"", "", "", "a", "1 ", "b", "0", "c", "0"}, "\r\n"));
    const TRun run = folder.Run({"check", "--json"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out.rfind("{\"folder\":", 0), 0u) << run.Out;
    EXPECT_NE(run.Out.find("\"ok\":false"), std::string::npos);
    EXPECT_NE(run.Out.find("{\"level\":\"Легкі\",\"folder\":\"Nuz\",\"counterKey\":\"Number1\",\"ok\":false,"
                           "\"present\":21,\"missing\":[],\"highest\":20,\"counter\":21,\"counterText\":\"21\","
                           "\"errors\":1,\"warnings\":0,\"findings\":["),
              std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("\"severity\":\"error\",\"kind\":\"invalid\""), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("\"reason\":\"badFlag\",\"number\":2,\"file\":\"nuz2.tx\",\"line\":4,\"lines\":9}"),
              std::string::npos)
        << run.Out;
}

// A save killed between writing its temporary file and renaming it leaves the temporary behind.
TEST(BankCheck, ReportsLeftoverTemporariesWithoutFailingTheBanks)
{
    TBankFolder folder;
    folder.FillAll();
    // Leftovers at the top of the program folder and inside a level folder are both reported, yet
    // check still exits 0.
    WriteBytes(folder / ".prog.ini.tmp-12-1-0-ab", "[NUMB");
    WriteBytes(folder / "Ser/.ser21.tx.tmp-12-2-0-cd", "half");

    // Named as the system writes paths: "Ser\.ser21..." on Windows, a backslash escaped in JSON.
    const std::string inLevel = Native("Ser/.ser21.tx.tmp-12-2-0-cd");
    std::string inLevelJson;
    // Doubles each backslash for the JSON form; for example "Ser\.ser21.tx.tmp-12-2-0-cd" becomes
    // "Ser\\.ser21.tx.tmp-12-2-0-cd". On systems that use forward slashes the path passes
    // unchanged.
    for (const char c : inLevel)
        inLevelJson += c == '\\' ? std::string("\\\\") : std::string(1, c);

    const TRun text = folder.Run({"check"});
    EXPECT_EQ(text.Status, 0) << text.Out;
    EXPECT_NE(text.Out.find("до відома: " + inLevel + " — залишок перерваного збереження; "
                            "наступне збереження питання його прибере\n"),
              std::string::npos) << text.Out;
    EXPECT_NE(text.Out.find("до відома: .prog.ini.tmp-12-1-0-ab"), std::string::npos) << text.Out;

    const TRun json = folder.Run({"check", "--json"});
    // The top-level temporary is listed before the one inside a level.
    EXPECT_NE(json.Out.find("\"staleTemporaries\":[\".prog.ini.tmp-12-1-0-ab\",\"" + inLevelJson + "\"]}"),
              std::string::npos) << json.Out;
    EXPECT_TRUE(fs::exists(folder / ".prog.ini.tmp-12-1-0-ab"));  // the check only looks
}

TEST(BankCheck, ShippedSampleBanksAreComplete)
{
    const std::string banks = std::string(ROTANIK_SOURCE_DIR) + "/assets/banks/";
    // ROTANIK_SOURCE_DIR comes from the build. Without the asset folder the test is skipped rather
    // than failed.
    if (!std::filesystem::is_directory(banks))
        GTEST_SKIP() << "no sample banks in " << banks;
    const banks::TBankReport report = banks::CheckBank(banks);
    for (const auto& level : report.Levels) {
        EXPECT_TRUE(level.Ok()) << LevelInfo(level.Level).Folder;
        EXPECT_EQ(level.Present, 21);
        // The shipped banks may differ from their counters, but every other kind of finding fails
        // this test.
        for (const auto& finding : level.Findings)
            EXPECT_EQ(finding.Kind, "counter") << finding.Message;
    }
}
