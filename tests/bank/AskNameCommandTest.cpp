// rotanik-bank journal ask-name [on|off]: the journal's question for the student's name, shown and
// changed by whoever may write prog.ini, refused to anybody else in the usual words, and never
// held up for ever by a lock that somebody keeps.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "BankFixture.h"
#include "core/JournalSettings.h"

using namespace banktest;

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(BankAskName, ShowsAndChangesTheSettingKeepingTheRestOfProgIni)
{
    TBankFolder folder;
    folder.WriteIni("[NUMBERS]\r\nNumber1=5\r\n");
    TRun run = folder.Run({"journal", "ask-name"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(Has(run.Out, "Програма не запитує імені учня")) << run.Out;

    run = folder.Run({"journal", "ask-name", "on"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(Has(run.Out, "Тепер на початку кожного тесту програма запитуватиме прізвище та ім'я учня і клас"))
        << run.Out;
    // Without a Results folder the names would go nowhere: the teacher is told.
    EXPECT_TRUE(Has(run.Out, "Журнал результатів зараз вимкнено")) << run.Out;
    EXPECT_TRUE(ReadAskName(folder.Path()));
    EXPECT_EQ(ReadBytes(folder.Path() + "prog.ini"), "[NUMBERS]\r\nNumber1=5\r\n[Journal]\r\nAskName=1\r\n");

    fs::create_directory(folder.Path() + "Results");
    run = folder.Run({"journal", "ask-name", folder.Path()});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(Has(run.Out, "На початку тесту програма запитує прізвище та ім'я учня і клас")) << run.Out;
    EXPECT_FALSE(Has(run.Out, "вимкнено")) << run.Out;

    run = folder.Run({"journal", "ask-name", "off", folder.Path()});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(Has(run.Out, "Програма більше не запитує імені учня")) << run.Out;
    EXPECT_FALSE(ReadAskName(folder.Path()));

    run = folder.Run({"journal", "ask-name", "on", folder.Path(), "extra"});
    EXPECT_EQ(run.Status, 2);
    EXPECT_TRUE(Has(run.Err, "забагато аргументів")) << run.Err;
}

// A student's account, to which the program folder is read-only: the usual refusal of a settings
// write, and prog.ini as it was.
TEST(BankAskName, AUserWhoMayNotWriteProgIniIsRefused)
{
    SKIP_WITHOUT(sfReadOnlyFolder);
    TBankFolder folder;
    folder.WriteIni("[Journal]\r\nAskName=0\r\n");
    WriteBytes(folder.Path() + "prog.ini.lock", "");
    MakeFolderReadOnly(folder.Path());
    const auto outcome = RunUnprivileged([&] {
        const TRun run = folder.Run({"journal", "ask-name", "on"});
        throw std::runtime_error(std::to_string(run.Status) + "\n" + run.Err);
    });
    MakeFolderWritable(folder.Path());
    if (!outcome)
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(outcome->substr(0, 2), "1\n") << *outcome;
    EXPECT_TRUE(Has(*outcome, "Unable to write to " + folder.Path() + "prog.ini: налаштування не змінено")) << *outcome;
    EXPECT_TRUE(Has(*outcome, "Змінювати prog.ini може лише той, хто має право записувати в папку програми"))
        << *outcome;
    EXPECT_EQ(ReadBytes(folder.Path() + "prog.ini"), "[Journal]\r\nAskName=0\r\n");
}

namespace {

const TChildRole LockKeeper("keeps-settings-lock", [](const std::vector<std::string>& arguments) {
    const std::string& file = arguments.at(0);
    TExclusiveHold hold(file);
    if (!hold.Held())
        return 2;
    WriteBytes(file + ".held", "");
    for (int i = 0; i < 6000 && !fs::exists(file + ".release"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return 0;
});

}  // namespace

// Somebody keeps prog.ini.lock (a student can open it): the tool waits its few seconds, says who
// holds the lock where the system can tell, changes nothing and ends.
TEST(BankAskName, ALockKeptByAnotherIsNamedAndNothingChanges)
{
    TBankFolder folder;
    const std::string lock = folder.Path() + "prog.ini.lock";
    TChildProcess keeper("keeps-settings-lock", {lock});
    ASSERT_TRUE(keeper.Started());
    for (int i = 0; i < 1000 && !fs::exists(lock + ".held"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(lock + ".held"));

    const TRun run = folder.Run({"journal", "ask-name", "on"});
    WriteBytes(lock + ".release", "");
    EXPECT_EQ(keeper.Wait(), 0);
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(Has(run.Err, "файл блокування «" + lock + "» довше ніж 5 с утримує ")) << run.Err;
    EXPECT_TRUE(Has(run.Err, "Налаштування не змінено; спробуйте ще раз трохи згодом.")) << run.Err;
    EXPECT_FALSE(fs::exists(folder.Path() + "prog.ini"));
}
