// What the tool says when the program folder's settings are in trouble: a lock file that cannot be
// made, a folder in the place of prog.ini, a question file at the largest number a counter holds.
// Each message must match what is on the disk afterwards.
#include <gtest/gtest.h>

#include "BankFixture.h"
#include "banks/BankCheck.h"

using namespace banktest;

namespace {

const std::string OneQuestion = "Добре питання\nA. так\nB. ні\nC. не знаю\nANSWER: A\n";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(BankSettingsTrouble, ImportWithoutALockFileSaysNothingWasWritten)
{
    TBankFolder folder;
    fs::create_directory(folder.Path() + "prog.ini.lock");  // no lock file can be made, also for root
    WriteBytes(folder.Path() + "in.txt", OneQuestion);
    const TRun run = folder.Run({"import", "Nuz", folder.Path() + "in.txt"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(Has(run.Err, "prog.ini.lock")) << run.Err;
    EXPECT_TRUE(Has(run.Err, "Нічого не записано")) << run.Err;
    EXPECT_FALSE(Has(run.Err, "міг")) << "nothing was written, so nothing may have been:\n" << run.Err;
    EXPECT_TRUE(fs::is_empty(folder.Path() + "Nuz"));
    EXPECT_FALSE(fs::exists(folder.Path() + "prog.ini"));
}

// The teacher's own case: a program folder that the user may not write to.
TEST(BankSettingsTrouble, ImportIntoAReadOnlyFolderSaysNothingWasWritten)
{
    SKIP_WITHOUT(sfReadOnlyFolder);
    TBankFolder folder;
    WriteBytes(folder.Path() + "in.txt", OneQuestion);
    // Run as a user to whom the folder is read-only; the outcome travels back as the message.
    MakeFolderReadOnly(folder.Path());
    const auto outcome = RunUnprivileged([&] {
        const TRun run = folder.Run({"import", "Nuz", folder.Path() + "in.txt"});
        throw std::runtime_error(std::to_string(run.Status) + "\n" + run.Err);
    });
    MakeFolderWritable(folder.Path());
    if (!outcome)
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(outcome->substr(0, 2), "1\n") << *outcome;
    EXPECT_TRUE(Has(*outcome, "Не вдається створити файл блокування " + folder.Path() + "prog.ini.lock (" + ExpectedReason(frDenied) + ")"))
        << *outcome;
    EXPECT_TRUE(Has(*outcome, "Нічого не записано")) << *outcome;
    EXPECT_FALSE(Has(*outcome, "міг")) << *outcome;
    EXPECT_TRUE(fs::is_empty(folder.Path() + "Nuz"));
}

TEST(BankSettingsTrouble, FolderInPlaceOfProgIni)
{
    TBankFolder folder;
    fs::create_directory(folder.Path() + "prog.ini");
    WriteBytes(folder.Path() + "in.txt", OneQuestion);

    const TRun import = folder.Run({"import", "Nuz", folder.Path() + "in.txt"});
    EXPECT_EQ(import.Status, 1);
    EXPECT_TRUE(Has(import.Err, "prog.ini у папці програми " + folder.Path() + " — не файл (можливо, папка)"))
        << import.Err;
    EXPECT_TRUE(Has(import.Err, "Приберіть або перейменуйте його.")) << import.Err;
    EXPECT_TRUE(Has(import.Err, "Нічого не записано")) << import.Err;
    EXPECT_TRUE(fs::is_empty(folder.Path() + "Nuz")) << "refused before any question file";
    EXPECT_TRUE(fs::is_directory(folder.Path() + "prog.ini"));

    const TRun check = folder.Run({"check"});
    EXPECT_TRUE(Has(check.Out, "попередження: prog.ini — не файл, а папка")) << check.Out;
    EXPECT_TRUE(Has(check.Out, "Приберіть або перейменуйте цю папку")) << check.Out;
    // The counters are unknown, so no counter advice is given on top.
    EXPECT_FALSE(Has(check.Out, "порада")) << check.Out;

    const banks::TBankReport report = banks::CheckBank(folder.Path());
    ASSERT_EQ(report.Findings.size(), 1u);
    EXPECT_EQ(report.Findings[0].Kind, "settings");
    EXPECT_EQ(report.Findings[0].Reason, "notAFile");
    const TRun json = folder.Run({"check", "--json"});
    EXPECT_TRUE(Has(json.Out, "\"findings\":[\n  {\"severity\":\"warning\",\"kind\":\"settings\"")) << json.Out;
}

TEST(BankSettingsTrouble, CheckWithAHealthyProgIniHasNoFolderFindings)
{
    TBankFolder folder;
    folder.FillAll();
    const TRun json = folder.Run({"check", "--json"});
    EXPECT_EQ(json.Status, 0) << json.Out;
    EXPECT_TRUE(Has(json.Out, "\"ok\":true,\"findings\":[],\"levels\":[")) << json.Out;
}

// One past 2147483647 is no counter value: the advice must say so instead of naming a counter that
// contradicts the finding.
TEST(BankSettingsTrouble, FileAtTheLargestNumberGetsPlainAdvice)
{
    TBankFolder folder;
    folder.Put(lvEasy, 0, QuestionText(0));
    folder.Put(lvEasy, 2147483647, QuestionText(1));
    folder.WriteIni("[NUMBERS]\r\nNumber1=1\r\n");

    const banks::TBankReport report = banks::CheckBank(folder.Path());
    const auto& findings = report.Levels[lvEasy].Findings;
    const auto counter = std::find_if(findings.begin(), findings.end(),
                                      [](const banks::TFinding& f) { return f.Kind == "counter"; });
    ASSERT_NE(counter, findings.end());
    EXPECT_EQ(counter->Reason, "belowHighest");
    EXPECT_FALSE(counter->Suggested.has_value()) << *counter->Suggested;
    EXPECT_TRUE(Has(counter->Message, "жоден лічильник не може пройти далі за файл nuz2147483647.tx")) << counter->Message;
    EXPECT_FALSE(Has(counter->Message, "порада")) << counter->Message;
    const TRun json = folder.Run({"check", "--json"});
    EXPECT_FALSE(Has(json.Out, "\"suggested\"")) << json.Out;

    // The counter standing on that very file: an import is refused with the same plain advice.
    folder.WriteIni("[NUMBERS]\r\nNumber1=2147483647\r\n");
    WriteBytes(folder.Path() + "in.txt", OneQuestion);
    const TRun import = folder.Run({"import", "Nuz", folder.Path() + "in.txt"});
    EXPECT_EQ(import.Status, 1);
    EXPECT_TRUE(Has(import.Err, "nuz2147483647.tx")) << import.Err;
    EXPECT_TRUE(Has(import.Err, "жоден лічильник не може пройти далі")) << import.Err;
    EXPECT_FALSE(Has(import.Err, "Number1=")) << import.Err;
    EXPECT_EQ(ReadBytes(folder.File(lvEasy, 2147483647)), QuestionText(1));
}
