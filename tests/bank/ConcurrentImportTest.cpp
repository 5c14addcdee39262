// Two imports into one level at once, as two teachers (or two scripts) sharing one program folder
// might start them: both must succeed, each question in its own intact file, and the counter past
// them all. The second import starts once the first has written its first file, so that it looks
// at the counter and the files while the first is still saving.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <sstream>
#include <thread>

#include "BankFixture.h"
#include "core/ProgIni.h"

using namespace banktest;

namespace {

constexpr int QuestionsEach = 15;

std::string AikenQuestion(int copy, int i)
{
    return "Копія " + std::to_string(copy) + ", питання " + std::to_string(i) + "\nA. так\nB. ні\nC. не знаю\nANSWER: B\n\n";
}

std::string StoredText(int copy, int i)
{
    return Cp("Копія " + std::to_string(copy) + ", питання " + std::to_string(i) +
              "\r\n\r\n\r\nтак\r\n0\r\nні\r\n1\r\nне знаю\r\n0\r\n");
}

// One import: the program folder, the copy's number. Level Складні: its counter is the last of the
// four written after each file, so the moment in which a file stands above the counter is at its
// longest.
const TChildRole Importer("imports-aiken", [](const std::vector<std::string>& arguments) {
    const std::string& folder = arguments.at(0);
    const std::string copy = arguments.at(1);
    while (copy == "1" && !fs::exists(PathFromUtf8(QuestionFileName(folder, lvHard, 0))))
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    std::ostringstream out;
    std::ostringstream err;
    const int status = bank::RunBankTool({"import", "Vus", folder + "in" + copy + ".txt"}, folder, out, err);
    WriteBytes(folder + "err" + copy, err.str());
    return status;
});

}  // namespace

TEST(BankImportConcurrency, TwoImportsIntoOneLevelAtOnceBothSucceed)
{
    constexpr int Rounds = 4;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        TBankFolder folder;
        for (int copy = 0; copy < 2; ++copy) {
            std::string aiken;
            for (int i = 0; i < QuestionsEach; ++i)
                aiken += AikenQuestion(copy, i);
            WriteBytes(folder.Path() + "in" + std::to_string(copy) + ".txt", aiken);
        }

        std::vector<TChildProcess> children;
        for (int copy = 0; copy < 2; ++copy) {
            children.emplace_back("imports-aiken", std::vector<std::string>{folder.Path(), std::to_string(copy)});
            ASSERT_TRUE(children.back().Started());
        }
        for (int copy = 0; copy < 2; ++copy)
            EXPECT_EQ(children[static_cast<std::size_t>(copy)].Wait(), 0)
                << "import " << copy << " failed:\n" << ReadBytes(folder.Path() + "err" + std::to_string(copy));

        std::set<std::string> expected, found;
        for (int copy = 0; copy < 2; ++copy)
            for (int i = 0; i < QuestionsEach; ++i)
                expected.insert(StoredText(copy, i));
        for (int number = 0; number < 2 * QuestionsEach; ++number)
            found.insert(ReadBytes(folder.File(lvHard, number)));
        EXPECT_TRUE(found == expected) << "questions lost, mixed up or cut short";
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path() + "Vus"), fs::directory_iterator()),
                  2 * QuestionsEach);
        EXPECT_EQ(TProgIni(folder.Path() + "prog.ini").ReadNumber("NUMBERS", "Number4", -1), 2 * QuestionsEach);
        if (HasFailure())
            break;
    }
}
