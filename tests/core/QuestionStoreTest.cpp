// The editor's save of a new question: numbering by the counters, the question before replacing a
// file, failures, and two processes saving into one program folder at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "FileFixture.h"
#include "core/Cp1251.h"
#include "core/Errors.h"
#include "core/Password.h"
#include "core/ProgIni.h"
#include "core/QuestionStore.h"

namespace fs = std::filesystem;

namespace {

// A throw-away program folder with the four level folders; its path ends with a separator.
class TProgramFolder : public TTempFolder {
public:
    TProgramFolder()
    {
        for (const char* level : {"Nuz", "Ser", "Dost", "Vus"})
            fs::create_directory(Path() + level);
    }

    int32_t Counter(const char* key) const
    {
        return TProgIni(Path() + "prog.ini").ReadNumber("NUMBERS", key, -1);
    }
};

std::string Cp1251(const char* utf8) { return Utf8ToCp1251(utf8).Bytes; }

// Nine lines with the given flags at lines 4, 6 and 8.
std::string Question(const std::string& first, const char* f4, const char* f6, const char* f8)
{
    return first + "\r\n\r\n\r\n" + Cp1251("Відповідь 1") + "\r\n" + f4 + "\r\n" + Cp1251("Відповідь 2")
           + "\r\n" + f6 + "\r\n" + Cp1251("Відповідь 3") + "\r\n" + f8 + "\r\n";
}

const TConfirmReplace NeverAsked = [](const std::string&) {
    ADD_FAILURE() << "no question file should have existed";
    return false;
};

}  // namespace

TEST(QuestionStore, FirstSaveWithoutProgIniUsesNumberZeroAndWritesAllFourCounters)
{
    TProgramFolder folder;
    const std::string text = Question(Cp1251("Столиця України?"), "0", "1", "0");

    const TSaveResult result = SaveNewQuestion(folder.Path(), lvMedium, text, NeverAsked);

    EXPECT_EQ(result.Status, ssSaved);
    EXPECT_EQ(result.Number, 0);
    EXPECT_EQ(result.FileName, folder / "Ser/ser0.tx");
    EXPECT_EQ(ReadBytes(folder / "Ser/ser0.tx"), text);
    EXPECT_EQ(ReadBytes(folder / "prog.ini"), "[NUMBERS]\r\nNumber1=0\r\nNumber2=1\r\nNumber3=0\r\nNumber4=0\r\n");
}

TEST(QuestionStore, SavesNumberConsecutivelyPerLevelAndKeepTheOtherCounters)
{
    TProgramFolder folder;
    WriteBytes(folder / "prog.ini", "[NUMBERS]\r\nNumber3=7\r\nNumber4=$1a\r\n");
    const std::string text = Question("Q", "1", "0", "0");

    EXPECT_EQ(SaveNewQuestion(folder.Path(), lvMedium, text, NeverAsked).Number, 0);
    EXPECT_EQ(SaveNewQuestion(folder.Path(), lvMedium, text, NeverAsked).Number, 1);
    EXPECT_EQ(SaveNewQuestion(folder.Path(), lvEasy, text, NeverAsked).Number, 0);
    EXPECT_EQ(SaveNewQuestion(folder.Path(), lvHard, text, NeverAsked).FileName, folder / "Vus/vus26.tx");

    EXPECT_EQ(ReadBytes(folder / "Ser/ser0.tx"), text);
    EXPECT_EQ(ReadBytes(folder / "Ser/ser1.tx"), text);
    EXPECT_EQ(ReadBytes(folder / "Nuz/nuz0.tx"), text);
    EXPECT_EQ(folder.Counter("Number1"), 1);
    EXPECT_EQ(folder.Counter("Number2"), 2);
    EXPECT_EQ(folder.Counter("Number3"), 7);
    EXPECT_EQ(folder.Counter("Number4"), 27);
}

TEST(QuestionStore, TextIsStoredByteForByteWhateverFollowsLineEight)
{
    TProgramFolder folder;
    const std::string twelveLines = Question(Cp1251("Рядок \xA0з пробілом "), "0", "0", "1")
                                    + "line 9\r\n\tline 10\r\nline 11 ";
    const std::string noFinalBreak = "a\r\nb\r\nc\r\nd\r\n1\r\ne\r\n0\r\nf\r\n0";
    const std::string loneBreaks = "a\nb\rc\nd\n0\re\n1\rf\n0";

    for (const std::string& text : {twelveLines, noFinalBreak, loneBreaks}) {
        const TSaveResult result = SaveNewQuestion(folder.Path(), lvSufficient, text, NeverAsked);
        ASSERT_EQ(result.Status, ssSaved);
        EXPECT_EQ(ReadBytes(result.FileName), text);
    }
    EXPECT_EQ(folder.Counter("Number3"), 3);
}

TEST(QuestionStore, InvalidTextsWriteNothing)
{
    TProgramFolder folder;
    const std::string invalid[] = {
        "\r\n",  // the editor's text box as it starts
        Question("Q", "1", "1", "0"),
        Question("Q", "1", "1", "1"),
        Question("Q", "0", "0", "0"),
        Question("Q", "1 ", "0", "0"),
        Question("Q", "0", "2", "0"),
        "a\r\nb\r\nc\r\nd\r\n0\r\ne\r\n1\r\nf",  // eight lines: line 8 reads as empty
    };
    for (const std::string& text : invalid) {
        const TSaveResult result = SaveNewQuestion(folder.Path(), lvEasy, text, NeverAsked);
        EXPECT_EQ(result.Status, ssInvalid);
        EXPECT_FALSE(fs::exists(folder / "Nuz/nuz0.tx"));
        EXPECT_FALSE(fs::exists(folder / "prog.ini"));
    }
}

TEST(QuestionStore, ExistingFileOfTheNumberIsReplacedOnlyWhenConfirmed)
{
    TProgramFolder folder;
    const std::string old = Question("old", "1", "0", "0");
    const std::string text = Question("new", "0", "1", "0");
    WriteBytes(folder / "Nuz/nuz0.tx", old);

    std::vector<std::string> asked;
    const TSaveResult declined = SaveNewQuestion(folder.Path(), lvEasy, text, [&](const std::string& name) {
        asked.push_back(name);
        return false;
    });
    EXPECT_EQ(declined.Status, ssDeclined);
    EXPECT_EQ(asked, std::vector<std::string>{folder / "Nuz/nuz0.tx"});
    EXPECT_EQ(ReadBytes(folder / "Nuz/nuz0.tx"), old);
    EXPECT_FALSE(fs::exists(folder / "prog.ini"));

    // No one to ask counts as No.
    EXPECT_EQ(SaveNewQuestion(folder.Path(), lvEasy, text, nullptr).Status, ssDeclined);
    EXPECT_EQ(ReadBytes(folder / "Nuz/nuz0.tx"), old);

    const TSaveResult replaced = SaveNewQuestion(folder.Path(), lvEasy, text, [](const std::string&) { return true; });
    EXPECT_EQ(replaced.Status, ssSaved);
    EXPECT_EQ(ReadBytes(folder / "Nuz/nuz0.tx"), text);
    EXPECT_EQ(folder.Counter("Number1"), 1);
}

// The teacher may leave the question unanswered for minutes; no other copy may wait on it.
TEST(QuestionStore, ReplacingIsAskedWithTheSettingsLockReleasedAndOnlyOnce)
{
    TProgramFolder folder;
    WriteBytes(folder / "Nuz/nuz0.tx", Question("old", "1", "0", "0"));
    const std::string text = Question("new", "0", "1", "0");
    {
        // The look at the lock below sees the program's own.
        TFileLock held;
        ASSERT_EQ(held.Acquire(folder / "prog.ini.lock", std::chrono::seconds(5)).Outcome, loHad);
        ASSERT_FALSE(LockIsFree(folder / "prog.ini.lock"));
    }

    int asked = 0;
    const TSaveResult result = SaveNewQuestion(folder.Path(), lvEasy, text, [&](const std::string&) {
        ++asked;
        // A lock taken through a separate open of the lock file conflicts with the save's own
        // lock even within this process, so getting it at once shows the save holds none.
        EXPECT_TRUE(LockIsFree(folder / "prog.ini.lock")) << "the settings lock is held while asking";
        return true;
    });

    EXPECT_EQ(asked, 1);
    EXPECT_EQ(result.Status, ssSaved);
    EXPECT_EQ(result.Number, 0);
    EXPECT_EQ(ReadBytes(folder / "Nuz/nuz0.tx"), text);
    EXPECT_EQ(folder.Counter("Number1"), 1);
}

// Another copy saves while the teacher is being asked: the Yes given for one number must not
// replace whatever file the counter leads to afterwards.
TEST(QuestionStore, SaveByAnotherCopyWhileAskingMovesTheNumberOn)
{
    const std::string mine = Question("mine", "0", "1", "0");
    const std::string theirs = Question("theirs", "0", "0", "1");
    const std::string stale = Question("stale", "1", "0", "0");
    struct Case {
        bool nextFileExists;   // a stale file also stands at the number after
        bool replaceNext;      // the answer for that file
        TSaveStatus status;
        bool nextIsMine;       // nuz1.tx ends up holding this save's text
        int32_t counter;
    };
    const Case cases[] = {
        {false, false, ssSaved, true, 2},
        {true, false, ssDeclined, false, 1},
        {true, true, ssSaved, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "next exists " << c.nextFileExists << ", replace " << c.replaceNext);
        TProgramFolder folder;
        WriteBytes(folder / "Nuz/nuz0.tx", stale);
        if (c.nextFileExists)
            WriteBytes(folder / "Nuz/nuz1.tx", stale);

        std::vector<std::string> asked;
        const TSaveResult result = SaveNewQuestion(folder.Path(), lvEasy, mine, [&](const std::string& name) {
            asked.push_back(name);
            if (asked.size() > 1)
                return c.replaceNext;
            // The second copy's teacher agrees to replace nuz0.tx, and its counter moves to 1.
            const TSaveResult other = SaveNewQuestion(folder.Path(), lvEasy, theirs,
                                                      [](const std::string&) { return true; });
            EXPECT_EQ(other.Status, ssSaved);
            EXPECT_EQ(other.Number, 0);
            return true;
        });

        std::vector<std::string> expectedAsked{folder / "Nuz/nuz0.tx"};
        if (c.nextFileExists)
            expectedAsked.push_back(folder / "Nuz/nuz1.tx");
        EXPECT_EQ(asked, expectedAsked);
        EXPECT_EQ(result.Status, c.status);
        EXPECT_EQ(result.Number, 1);
        EXPECT_EQ(ReadBytes(folder / "Nuz/nuz0.tx"), theirs);
        EXPECT_EQ(ReadBytes(folder / "Nuz/nuz1.tx"), c.nextIsMine ? mine : stale);
        EXPECT_FALSE(fs::exists(folder / "Nuz/nuz2.tx"));
        EXPECT_EQ(folder.Counter("Number1"), c.counter);
    }
}

// A hand-edited prog.ini whose last line ends in a lone CR: saving a question must leave the
// teacher's password as it was, or the editor stays locked for good.
TEST(QuestionStore, SaveKeepsThePasswordOfAFileEndingInALoneCr)
{
    TProgramFolder folder;
    WriteBytes(folder / "prog.ini", "[ENTER]\r\nEnt=Yes\r\n[PASSWORD]\r\nKod=cba123456\r");
    const TProgIni ini(folder / "prog.ini");
    ASSERT_TRUE(PasswordMatches("abc", ini.ReadText("PASSWORD", "Kod")));

    SaveNewQuestion(folder.Path(), lvEasy, Question("Q", "1", "0", "0"), NeverAsked);

    EXPECT_EQ(ini.ReadText("PASSWORD", "Kod"), "cba123456");
    EXPECT_TRUE(PasswordMatches("abc", ini.ReadText("PASSWORD", "Kod")));
    EXPECT_EQ(ini.ReadText("ENTER", "Ent"), "Yes");
    EXPECT_EQ(folder.Counter("Number1"), 1);
}

TEST(QuestionStore, MissingLevelFolderFailsWithTheCreateErrorAndChangesNoCounter)
{
    TProgramFolder folder;
    fs::remove(folder / "Vus");
    try {
        SaveNewQuestion(folder.Path(), lvHard, Question("Q", "1", "0", "0"), NeverAsked);
        FAIL() << "the save should have failed";
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + folder / "Vus/vus0.tx" + "\". " + ExpectedReason(frMissingFolder));
    }
    EXPECT_FALSE(fs::exists(folder / "prog.ini"));
}

TEST(QuestionStore, UnwritableProgIniFailsAfterTheQuestionFileAndReleasesTheLock)
{
    TProgramFolder folder;
    fs::create_directory(folder / "prog.ini");  // a folder in its place refuses every write, also root's
    const std::string text = Question("Q", "0", "0", "1");
    try {
        SaveNewQuestion(folder.Path(), lvEasy, text, NeverAsked);
        FAIL() << "the save should have failed";
    } catch (const EIniWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + folder / "prog.ini");
    }
    EXPECT_EQ(ReadBytes(folder / "Nuz/nuz0.tx"), text);

    // Once prog.ini can be written again, the counter still gives number 0, and the file that the
    // failed save left is not lost without a question.
    fs::remove(folder / "prog.ini");
    bool asked = false;
    const TSaveResult again = SaveNewQuestion(folder.Path(), lvEasy, text, [&](const std::string&) {
        asked = true;
        return true;
    });
    EXPECT_TRUE(asked);
    EXPECT_EQ(again.Number, 0);
    EXPECT_EQ(folder.Counter("Number1"), 1);
}

TEST(QuestionStore, NoLockFileMeansNothingIsWritten)
{
    TProgramFolder folder;
    fs::create_directory(folder / "prog.ini.lock");
    EXPECT_THROW(SaveNewQuestion(folder.Path(), lvEasy, Question("Q", "1", "0", "0"), NeverAsked),
                 EIniWriteError);
    EXPECT_FALSE(fs::exists(folder / "Nuz/nuz0.tx"));
    EXPECT_FALSE(fs::exists(folder / "prog.ini"));
}

namespace {

constexpr int SavesEach = 50;

std::string CopysQuestion(int copy, int i)
{
    return Question("copy " + std::to_string(copy) + " question " + std::to_string(i), "0", "1", "0");
}

// A running copy saving its questions: program folder, copy number. A number met twice gives 2.
const TChildRole QuestionSaver("saves-questions", [](const std::vector<std::string>& arguments) {
    const int copy = std::stoi(arguments.at(1));
    int status = 0;
    for (int i = 0; i < SavesEach; ++i) {
        const TSaveResult result = SaveNewQuestion(arguments.at(0), lvEasy, CopysQuestion(copy, i),
                                                   [&](const std::string&) {
                                                       status = 2;
                                                       return false;
                                                   });
        if (result.Status != ssSaved)
            status = status ? status : 3;
    }
    return status;
});

}  // namespace

// Two running copies sharing one program folder: each save must get its own number, and no
// counter increase may be lost.
TEST(QuestionStore, TwoProcessesSavingAtOnceGetDistinctNumbersAndTheRightCounter)
{
    TProgramFolder folder;
    std::vector<TChildProcess> children;
    for (int copy = 0; copy < 2; ++copy) {
        children.emplace_back("saves-questions", std::vector<std::string>{folder.Path(), std::to_string(copy)});
        ASSERT_TRUE(children.back().Started());
    }
    for (TChildProcess& child : children)
        EXPECT_EQ(child.Wait(), 0) << "2: a number met twice, 3: a save refused, 99: a save failed";

    std::set<std::string> expected, found;
    for (int copy = 0; copy < 2; ++copy)
        for (int i = 0; i < SavesEach; ++i)
            expected.insert(CopysQuestion(copy, i));
    for (int number = 0; number < 2 * SavesEach; ++number)
        found.insert(ReadBytes(folder / ("Nuz/nuz" + std::to_string(number) + ".tx")));
    EXPECT_EQ(found.size(), expected.size()) << "texts lost or mixed up";
    EXPECT_TRUE(found == expected);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "Nuz"), fs::directory_iterator()), 2 * SavesEach);
    EXPECT_EQ(folder.Counter("Number1"), 2 * SavesEach);
}
