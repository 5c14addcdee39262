// The journal's rows are never lost without a word and never written twice: every finished test is
// kept in the user's own folder before its rows are appended, what cannot be appended waits there
// and goes in, in order, at the next row or the next start, and rows that went in before a stop are
// found and not appended again. Also the answers rows of a finished test, and the file that keeps
// a test waiting.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "FileFixture.h"
#include "core/AnswerRecord.h"
#include "core/FileHolders.h"
#include "core/Grade.h"
#include "core/JournalDelivery.h"
#include "core/JournalFile.h"
#include "core/PendingRows.h"
#include "core/RunJournal.h"
#include "core/platform/Files.h"
#include "core/platform/Locks.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

const std::string Bom = "\xEF\xBB\xBF";
constexpr auto ShortWait = std::chrono::milliseconds(200);

// A finished test of the medium level, `correct` of its 20 answers right.
TFinishedTest SampleTest(const std::string& time, int correct, const std::string& student = "")
{
    TFinishedTest test;
    test.Journal = {time, "", "", "Середні", correct, 20 - correct, *GradeFor(correct), 300, student};
    for (int position = 1; position <= 20; ++position) {
        TAnswerRecord row;
        row.Time = time;
        row.Student = student;
        row.Level = "Середні";
        row.Position = position;
        row.File = "ser" + std::to_string(21 - position) + ".tx";
        row.Fingerprint = "0123456789ab";
        row.Chosen = 1 + position % 3;
        row.Correct = position <= correct;
        test.Answers.push_back(row);
    }
    return test;
}

// The lines of a file after its byte-order mark, without their line ends.
std::vector<std::string> LinesOf(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string_view rest(bytes);
    if (rest.starts_with(Bom))
        rest.remove_prefix(Bom.size());
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string line(rest.substr(0, end));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return lines;
}

// A program folder with its Results folder, and the user's own folder, apart.
class JournalPlace : public ::testing::Test {
protected:
    TTempFolder Program;
    TTempFolder State;

    JournalPlace() { fs::create_directory(PathFromUtf8(Program / "Results")); }

    TJournalOptions Options(std::chrono::milliseconds lockWait = ShortWait) const
    {
        return {lockWait, State.Path(), "lab-pc07", "olena"};
    }
    TJournalDelivery Delivery(std::chrono::milliseconds lockWait = ShortWait) const
    {
        return TJournalDelivery(Program.Path(), Options(lockWait));
    }
    std::string Journal() const { return Program / "Results/lab-pc07_olena.csv"; }
    std::string Answers() const { return Program / "Results/lab-pc07_olena.answers.csv"; }
    std::set<std::string> Waiting() const
    {
        const std::string folder = State / "pending";
        if (!fs::exists(PathFromUtf8(folder)))
            return {};
        std::set<std::string> names;
        for (const std::string& name : FolderEntries(folder))
            if (!name.starts_with("."))
                names.insert(name);
        return names;
    }
    // The journal rows' times and the answers rows' times and places, in file order.
    std::vector<std::string> JournalTimes() const
    {
        std::vector<std::string> times;
        for (const std::string& line : LinesOf(ReadBytes(Journal())))
            if (const auto row = ParseJournalLine(line))
                times.push_back(row->Time);
        return times;
    }
    std::vector<std::string> AnswerKeys() const
    {
        std::vector<std::string> keys;
        for (const std::string& line : LinesOf(ReadBytes(Answers())))
            if (const auto row = ParseAnswerLine(line))
                keys.push_back(row->Time + "#" + std::to_string(row->Position));
        return keys;
    }
};

std::vector<std::string> KeysOf(const std::vector<std::string>& times)
{
    std::vector<std::string> keys;
    for (const std::string& time : times)
        for (int position = 1; position <= 20; ++position)
            keys.push_back(time + "#" + std::to_string(position));
    return keys;
}

const std::string T1 = "2026-12-16T09:05:07+02:00";
const std::string T2 = "2026-12-16T09:15:00+02:00";
const std::string T3 = "2026-12-16T09:25:00+02:00";

}  // namespace

// ---- What goes into a file so that lines are in it once

TEST(JournalAppendPlan, LinesGoInOnceWhateverAnEarlierTryLeft)
{
    const std::string header = "H1;H2";
    const std::string start = Bom + header + "\r\n";
    const std::string lines = "r1\r\nr2\r\n";
    struct TCase {
        const char* What;
        std::string Known;
        std::uint64_t From;
        std::uint64_t Size;
        std::string Expected;
    } cases[] = {
        {"an empty file gets mark and header", "", 0, 0, start + lines},
        {"a creation cut short gets the rest of the header", Bom + "H1", 0, 5, ";H2\r\n" + lines},
        {"after the header", start, 0, start.size(), lines},
        {"there already, from a try that went through", start + lines + "x\r\n", 0, 0, ""},
        {"not at the start of a line is not there", start + "x" + lines, 0, 0, lines},
        {"cut after its first line", start + "r1\r\n", 0, 0, "r2\r\n"},
        {"cut inside a line", start + "r1\r\nr", 0, 0, "2\r\n"},
        {"zeros where a power cut lost the bytes", start + std::string(5, '\0'), 0, 0, "\r\n" + lines},
        {"a person's last line left open", start + "note", 0, 0, "\r\n" + lines},
        {"only the end known: cut inside a line", "\nr1\r", 20, 24, "\nr2\r\n"},
        {"only the end known: no line start seen", "r1\r", 20, 23, "\r\n" + lines},
    };
    for (TCase& c : cases) {
        if (c.Size == 0)
            c.Size = c.From + c.Known.size();
        EXPECT_EQ(BytesToAppend(header, lines, c.Known, c.From, c.Size), c.Expected) << c.What;
    }
}

TEST_F(JournalPlace, APartTriedBeforeIsFoundAndNotWrittenAgain)
{
    const TJournalRecord row = {T1, "lab-pc07", "olena", "Легкі", 20, 0, "12", 9, ""};
    const TJournalPart part = JournalPartOf(row);
    const std::string bytes = Bom + JournalHeader() + "\r\n" + part.Lines + "2026-12-16T10:00:00+02:00;x\r\n";
    WriteBytes(Journal(), bytes);
    const TJournalAppend again = AppendJournalPart(Program / "Results", part, true);
    EXPECT_EQ(again.Outcome, TJournalOutcome::Written);
    EXPECT_TRUE(again.AlreadyThere);
    EXPECT_EQ(ReadBytes(Journal()), bytes);

    // Not tried before, the same row is a row of its own: a new try never reads the whole file.
    EXPECT_FALSE(AppendJournalPart(Program / "Results", part, false).AlreadyThere);
    EXPECT_EQ(ReadBytes(Journal()), bytes + part.Lines);
}

// ---- The file that keeps a test waiting

TEST(PendingFile, KeepsEveryByteAndRefusesWhatIsNotWhole)
{
    const TPendingTest test{"ПК-07", "C:\\Програма\\Results",
                            {{jkJournal, "pc_olena.csv", "a;\"b\r\nc\";\0d\r\n"s},
                             {jkAnswers, "pc_olena.answers.csv", "x\r\ny\r\n"}}};
    const std::string bytes = FormatPendingTest(test);
    EXPECT_EQ(ParsePendingTest(bytes), test);

    // Every prefix of it is a file cut short.
    for (std::size_t length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(ParsePendingTest(bytes.substr(0, length))) << length;
    EXPECT_FALSE(ParsePendingTest(bytes + "x"));

    // A part names a file of the Results folder itself, never one elsewhere.
    for (const char* name : {"../pc.csv", "a/b.csv", "a\\b.csv", "..", "."}) {
        TPendingTest astray = test;
        astray.Parts[0].FileName = name;
        EXPECT_FALSE(ParsePendingTest(FormatPendingTest(astray))) << name;
    }
    TPendingTest unknownKind = test;
    unknownKind.Parts[0].Kind = static_cast<TJournalFileKind>('X');
    EXPECT_FALSE(ParsePendingTest(FormatPendingTest(unknownKind)));
}

// ---- Delivery

TEST_F(JournalPlace, ATestGivesItsJournalRowAndItsAnswersRowsAndLeavesNothingWaiting)
{
    TJournalDelivery delivery = Delivery();
    const TJournalState state = delivery.Deliver(SampleTest(T1, 14, "Петренко Олена, 7-Б"));
    EXPECT_EQ(state, TJournalState{});

    const std::vector<std::string> journal = LinesOf(ReadBytes(Journal()));
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0], JournalHeader());
    EXPECT_EQ(journal[1], T1 + ";lab-pc07;olena;Середні;14;6;8;300;Петренко Олена, 7-Б");

    const std::string answers = ReadBytes(Answers());
    EXPECT_TRUE(answers.starts_with(Bom + AnswersHeader() + "\r\n"));
    const std::vector<std::string> lines = LinesOf(answers);
    ASSERT_EQ(lines.size(), 21u);
    int correct = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto row = ParseAnswerLine(lines[i]);
        ASSERT_TRUE(row) << lines[i];
        EXPECT_EQ(row->Time, T1);
        EXPECT_EQ(row->Computer, "lab-pc07");
        EXPECT_EQ(row->Login, "olena");
        EXPECT_EQ(row->Student, "Петренко Олена, 7-Б");
        EXPECT_EQ(row->Position, static_cast<int32_t>(i));
        correct += row->Correct ? 1 : 0;
    }
    EXPECT_EQ(correct, 14);
    EXPECT_TRUE(Waiting().empty());
}

// The journal is off without a Results folder: nothing is written or kept anywhere, not even the
// user's own folder is made.
TEST_F(JournalPlace, WithTheJournalOffNothingIsKeptAnywhere)
{
    fs::remove(PathFromUtf8(Program / "Results"));
    EXPECT_EQ(Delivery().Deliver(SampleTest(T1, 10)), TJournalState{});
    EXPECT_TRUE(FolderEntries(Program.Path()).empty());
    EXPECT_TRUE(FolderEntries(State.Path()).empty());
}

namespace {

bool WaitFor(const std::string& file)
{
    for (int i = 0; i < 1000; ++i) {
        if (fs::exists(PathFromUtf8(file)))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

// A file held by another program (on Windows a spreadsheet that has it open without sharing; on
// Linux the lock the append takes) during two finishes: both tests wait in the user's folder, the
// window can say why, and once the file is let go the next try appends both rows, once each and in
// the order the tests finished. The answers file, which nobody held, takes its rows at once.
TEST_F(JournalPlace, AFileHeldByAnotherProgramMakesTheRowsWaitThenGoInOnceInOrder)
{
    TJournalDelivery delivery = Delivery();
    ASSERT_EQ(delivery.Deliver(SampleTest(T1, 10)), TJournalState{});  // the file exists, with a row

    TChildProcess holder("holds-file-exclusively", {Journal()});
    ASSERT_TRUE(holder.Started());
    ASSERT_TRUE(WaitFor(Journal() + ".held"));
    const std::vector<TFileHolder> holders = FileHolders(Journal());

    TJournalState state = delivery.Deliver(SampleTest(T2, 14));
    EXPECT_EQ(state.Waiting, 1);
    EXPECT_NE(state.Reason.find("«lab-pc07_olena.csv» зайнятий"), std::string::npos) << state.Reason;
    // Where the system names the holder (Linux), the reason names it too.
    if (!holders.empty()) {
        EXPECT_NE(state.Reason.find(DescribeHolders(holders)), std::string::npos) << state.Reason;
    }
    EXPECT_EQ(state.Lost, 0);
    state = delivery.Deliver(SampleTest(T3, 20));
    EXPECT_EQ(state.Waiting, 2);
    EXPECT_EQ(Waiting().size(), 2u);
    // Where the holder lets nobody read the file meanwhile (Windows), what went in shows once it is
    // let go: the three rows then, once each and in order, are the proof.
    if (const std::vector<std::string> now = JournalTimes(); !now.empty()) {
        EXPECT_EQ(now, (std::vector<std::string>{T1}));
    }
    EXPECT_EQ(AnswerKeys(), KeysOf({T1, T2, T3}));
    EXPECT_NE(JournalStateText(state).find("Результати тестів (2) ще не записано в журнал"), std::string::npos)
        << JournalStateText(state);

    WriteBytes(Journal() + ".release", "");
    EXPECT_EQ(holder.Wait(), 0);
    // The next start: a try of what waits, with no new test.
    EXPECT_EQ(delivery.Deliver(std::nullopt), TJournalState{});
    EXPECT_EQ(JournalTimes(), (std::vector<std::string>{T1, T2, T3}));
    EXPECT_EQ(AnswerKeys(), KeysOf({T1, T2, T3}));
    EXPECT_TRUE(Waiting().empty());
    // Nothing but whole rows: the header and three rows.
    EXPECT_EQ(LinesOf(ReadBytes(Journal())).size(), 4u);
}

// The program stopped after the rows went in but before it could forget them: the next start finds
// them there and appends nothing.
TEST_F(JournalPlace, RowsThatWentInBeforeAStopAreNotAppendedAgain)
{
    TJournalDelivery first = Delivery();
    ASSERT_EQ(first.Deliver(SampleTest(T1, 10)), TJournalState{});
    TFinishedTest written = SampleTest(T1, 10);
    written.Journal.Computer = "lab-pc07";
    written.Journal.Login = "olena";
    for (TAnswerRecord& row : written.Answers) {
        row.Computer = "lab-pc07";
        row.Login = "olena";
    }
    TPendingFolder pending(State.Path());
    std::string name;
    ASSERT_FALSE(pending.Add(TJournalDelivery::PendingOf(written, Program / "Results"), name));
    const std::string journal = ReadBytes(Journal());
    const std::string answers = ReadBytes(Answers());

    EXPECT_EQ(Delivery().Deliver(std::nullopt), TJournalState{});
    EXPECT_EQ(ReadBytes(Journal()), journal);
    EXPECT_EQ(ReadBytes(Answers()), answers);
    EXPECT_TRUE(Waiting().empty());
}

namespace {

// How a power cut between the write and the flush leaves the file, chosen by the test.
enum TCut : int { cutLost, cutKept, cutHalf, cutZeros };
TCut TheCut = cutLost;
int CutAtFlush = 1;  // the first flush (the journal row) or the second (the answers rows)
int Flushes = 0;

void PowerCut(const std::string& fileName, std::uint64_t sizeBefore)
{
    if (++Flushes != CutAtFlush)
        return;
    const std::uint64_t size = fs::file_size(PathFromUtf8(fileName));
    switch (TheCut) {
    case cutLost:
        fs::resize_file(PathFromUtf8(fileName), sizeBefore);
        break;
    case cutKept:
        break;
    case cutHalf:
        fs::resize_file(PathFromUtf8(fileName), sizeBefore + (size - sizeBefore) / 2);
        break;
    case cutZeros: {
        std::fstream file(PathFromUtf8(fileName), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(sizeBefore));
        file << std::string(static_cast<std::size_t>(size - sizeBefore), '\0');
        break;
    }
    }
    std::_Exit(0);  // the computer is off: nothing after this runs
}

// A program that finishes a test and loses its power at a flush: program folder, state folder,
// the cut, the flush.
const TChildRole PowerCutFinish("finishes-and-loses-power", [](const std::vector<std::string>& arguments) {
    TheCut = static_cast<TCut>(std::stoi(arguments.at(2)));
    CutAtFlush = std::stoi(arguments.at(3));
    SetBeforeFlushSeamForTesting(PowerCut);
    TJournalDelivery delivery(arguments.at(0), {ShortWait, arguments.at(1), "lab-pc07", "olena"});
    delivery.Deliver(SampleTest(T2, 14));
    return 3;  // the cut never came
});

}  // namespace

// A power cut between the write and the flush, at the journal row or at the answers rows, with the
// bytes lost, kept, half kept or turned to zeros: the next start appends what is missing, so each
// row is in its file once, after the rows before it.
TEST_F(JournalPlace, APowerCutBeforeTheFlushLosesNoRowAndDoublesNone)
{
    const char* names[] = {"lost", "kept", "half kept", "zeros"};
    for (int flush = 1; flush <= 2; ++flush) {
        for (const TCut cut : {cutLost, cutKept, cutHalf, cutZeros}) {
            SCOPED_TRACE(std::string(names[cut]) + (flush == 1 ? ", at the journal row" : ", at the answers rows"));
            fs::remove_all(PathFromUtf8(Program / "Results"));
            fs::create_directory(PathFromUtf8(Program / "Results"));
            fs::remove_all(PathFromUtf8(State / "pending"));
            ASSERT_EQ(Delivery().Deliver(SampleTest(T1, 10)), TJournalState{});

            TChildProcess finish("finishes-and-loses-power",
                                 {Program.Path(), State.Path(), std::to_string(cut), std::to_string(flush)});
            ASSERT_TRUE(finish.Started());
            ASSERT_EQ(finish.Wait(), 0);
            EXPECT_EQ(Waiting().size(), 1u);

            EXPECT_EQ(Delivery().Deliver(std::nullopt), TJournalState{});
            EXPECT_EQ(JournalTimes(), (std::vector<std::string>{T1, T2}));
            EXPECT_EQ(AnswerKeys(), KeysOf({T1, T2}));
            EXPECT_TRUE(Waiting().empty());
            // Zeros stay a line of their own, which is no row; nothing else is in the files.
            const std::size_t zeroLines = cut == cutZeros ? 1 : 0;
            EXPECT_EQ(LinesOf(ReadBytes(Journal())).size(), 3 + (flush == 1 ? zeroLines : 0));
            EXPECT_EQ(LinesOf(ReadBytes(Answers())).size(), 41 + (flush == 2 ? zeroLines : 0));
        }
    }
}

// Neither the journal nor the user's own folder takes the rows: the window is told they are lost,
// and why.
TEST_F(JournalPlace, RowsThatCanBeNeitherWrittenNorKeptAreSaidToBeLost)
{
    WriteBytes(State / "blocked", "a file where a folder should be");
    TJournalDelivery delivery(Program.Path(), {ShortWait, State / "blocked", "lab-pc07", "olena"});
    TExclusiveHold hold(Journal());
    ASSERT_TRUE(hold.Held());
    const TJournalState state = delivery.Deliver(SampleTest(T1, 10));
    EXPECT_EQ(state.Waiting, 0);
    EXPECT_EQ(state.Lost, 1);
    EXPECT_NE(state.LostReason.find("зайнятий"), std::string::npos) << state.LostReason;
    EXPECT_NE(state.LostReason.find("зберегти його в профілі користувача теж не вдалося"), std::string::npos)
        << state.LostReason;
    EXPECT_NE(JournalStateText(state).find("Повідомте вчителя"), std::string::npos);
}

// What waits for another program folder, or was kept on another computer that shares the user's
// home, is left alone.
TEST_F(JournalPlace, WhatWaitsForAnotherFolderOrComputerIsLeftAlone)
{
    TPendingFolder pending(State.Path());
    std::string elsewhere;
    std::string otherComputer;
    const TPendingTest other{"lab-pc07", Program / "Elsewhere", {{jkJournal, "lab-pc07_olena.csv", "x\r\n"}}};
    const TPendingTest computer{"lab-pc08", Program / "Results", {{jkJournal, "lab-pc08_olena.csv", "y\r\n"}}};
    ASSERT_FALSE(pending.Add(other, elsewhere));
    ASSERT_FALSE(pending.Add(computer, otherComputer));
    EXPECT_EQ(Delivery().Deliver(SampleTest(T1, 10)), TJournalState{});
    EXPECT_EQ(Waiting(), (std::set<std::string>{elsewhere, otherComputer}));
    EXPECT_EQ(FolderEntries(Program / "Results"),
              (std::set<std::string>{"lab-pc07_olena.csv", "lab-pc07_olena.answers.csv"}));
}

// The user's own folder is made for that user alone.
TEST(UserStateFolder, IsMadeForTheUserAlone)
{
    TTempFolder base;
    SetUserStateFolderForTesting(base / "Rotanik");
    std::string folder;
    const TSystemError error = UserStateFolder(folder);
    SetUserStateFolderForTesting(std::string());
    ASSERT_FALSE(error);
    EXPECT_EQ(folder, base / "Rotanik");
    EXPECT_TRUE(fs::is_directory(PathFromUtf8(folder)));
    SKIP_WITHOUT(sfPermissionBits);
    EXPECT_EQ(fs::status(PathFromUtf8(folder)).permissions() & fs::perms::all, fs::perms::owner_all);
}

// ---- A finished run as rows

TEST(RunJournalRows, EachAskedQuestionGivesARowWithTheJournalRowsKey)
{
    class TSilentHost : public TTestRunHost {
        void StopMusic() override {}
        void StartMusic() override {}
        void PlayAnswerSound(bool) override {}
        void ShowWarning(const std::string&) override {}
        void ShowResults(bool) override {}
    } host;
    TTestRun run(host, "/nonexistent/");
    run.Level = lvSufficient;
    run.CorrectCount = 2;
    run.WrongCount = 1;
    run.Indicator = 61;
    run.Asked[1] = {7, "aaaaaaaaaaaa", 2, true};
    run.Asked[2] = {0, "bbbbbbbbbbbb", 1, false};
    run.Asked[3] = {12, "cccccccccccc", 3, true};
    run.Asked[4] = {20, "dddddddddddd", 0, false};  // shown, never answered

    const TFinishedTest test = TRunJournal::TestOf(run, 1, "Шевчук Ігор, 10-А", 1797404707);
    EXPECT_EQ(test.Journal.Student, "Шевчук Ігор, 10-А");
    EXPECT_EQ(test.Journal.Seconds, 60);
    ASSERT_EQ(test.Answers.size(), 4u);
    const char* files[] = {"dost7.tx", "dost0.tx", "dost12.tx", "dost20.tx"};
    for (std::size_t i = 0; i < 4; ++i) {
        const TAnswerRecord& row = test.Answers[i];
        EXPECT_EQ(row.Time, test.Journal.Time);
        EXPECT_EQ(row.Student, test.Journal.Student);
        EXPECT_EQ(row.Level, "Достатні");
        EXPECT_EQ(row.Position, static_cast<int32_t>(i + 1));
        EXPECT_EQ(row.File, files[i]);
        EXPECT_TRUE(ParseAnswerLine(FormatAnswerLine(row))) << FormatAnswerLine(row);
    }
    EXPECT_EQ(test.Answers[3].Chosen, 0);
    EXPECT_FALSE(test.Answers[3].Correct);
    EXPECT_NE(FormatAnswerLine(test.Answers[3]).find(";dost20.tx;dddddddddddd;;0\r\n"), std::string::npos);

    // A run without a level asked no files: its journal row has no answers rows.
    run.Level.reset();
    EXPECT_TRUE(TRunJournal::TestOf(run, 1, "", 1797404707).Answers.empty());
}
