// Aiken files as teachers bring them from Moodle: a file typed by hand for Moodle's importer, with
// no blank after the option marks, kept under fixtures/.
#include <gtest/gtest.h>

#include "BankFixture.h"
#include "bank/Aiken.h"
#include "core/ProgIni.h"

using namespace banktest;

namespace {

std::string Fixture(const std::string& name)
{
    return ReadBytes(std::string(ROTANIK_SOURCE_DIR) + "/tests/bank/fixtures/" + name);
}

}  // namespace

TEST(BankMoodleFiles, OptionMarksWithoutABlankAreOptions)
{
    for (const char* line : {"A)Correct", "B.Incorrect", "C)", "A. text", "  B)\tx"})
        EXPECT_TRUE(bank::IsAikenMarkup(line)) << line;
    for (const char* line : {"a)lower case", "AB) two letters", "A-b", "Б)кирилиця"})
        EXPECT_FALSE(bank::IsAikenMarkup(line)) << line;

    const bank::TAikenParse parsed = bank::ParseAiken("Q\nA)Correct\nB.  two blanks\nC)\nANSWER: A\n");
    ASSERT_EQ(parsed.Questions.size(), 1u) << (parsed.Problems.empty() ? "" : parsed.Problems[0].Message);
    const auto& answers = parsed.Questions[0].Answers;
    EXPECT_EQ(answers[0].Text, "Correct");
    EXPECT_EQ(answers[1].Text, " two blanks") << "one blank belongs to the mark, the rest to the text";
    EXPECT_EQ(answers[2].Text, "");
}

// Written by hand for Moodle: UTF-8 with a byte-order mark, CR LF, "A)Париж", "B.Вуглекислий газ".
TEST(BankMoodleFiles, HandWrittenFileWithoutBlanksAfterTheMarksIsImportedWhole)
{
    TBankFolder folder;
    WriteBytes(folder.Path() + "in.txt", Fixture("moodle-handwritten.txt"));
    const TRun run = folder.Run({"import", "Nuz", folder.Path() + "in.txt"});
    ASSERT_EQ(run.Status, bank::ExitOk) << run.Err;
    EXPECT_EQ(ReadBytes(folder.File(lvEasy, 0)), Cp("Столиця Франції —\r\n\r\n\r\nПариж\r\n1\r\nЛіон\r\n0\r\nМарсель\r\n0\r\n"));
    EXPECT_EQ(ReadBytes(folder.File(lvEasy, 1)), Cp("Який газ рослини поглинають\r\nпід час фотосинтезу?\r\n\r\n"
                                                    "Кисень\r\n0\r\nВуглекислий газ\r\n1\r\nАзот\r\n0\r\n"));
    EXPECT_EQ(ReadBytes(folder.File(lvEasy, 2)), Cp("Скільки сторін має шестикутник?\r\n\r\n\r\n5\r\n0\r\n6\r\n1\r\n8\r\n0\r\n"));
    EXPECT_EQ(TProgIni(folder.Path() + "prog.ini").ReadNumber("NUMBERS", "Number1", -1), 3);
}
