// Which files of a level folder are its questions: the names the test opens, matched as the system
// matches names, so that on Windows "NUZ5.TX" is question 5 and not a missing file plus a stray.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "BankFixture.h"
#include "banks/BankCheck.h"
#include "banks/BankFiles.h"
#include "core/platform/Paths.h"

using namespace banktest;

TEST(BankFiles, QuestionNumberIsReadAsTheSystemMatchesNames)
{
    const struct {
        const char* Name;
        std::optional<int32_t> ExactCase;
        std::optional<int32_t> FoldedCase;
    } cases[] = {
        {"nuz5.tx", 5, 5},
        {"NUZ5.TX", std::nullopt, 5},
        {"Nuz12.tx", std::nullopt, 12},
        {"nuz7.Tx", std::nullopt, 7},
        {"nuz-3.tx", -3, -3},
        // What no case makes a question file: the test opens "nuz1.tx", never these.
        {"nuz01.tx", std::nullopt, std::nullopt},
        {"NUZ01.TX", std::nullopt, std::nullopt},
        {"nuz.tx", std::nullopt, std::nullopt},
        {"nuz5.txt", std::nullopt, std::nullopt},
        {"ser5.tx", std::nullopt, std::nullopt},
        {"nuz5a.TX", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(banks::QuestionNumberOf(c.Name, "nuz", false), c.ExactCase) << c.Name;
        EXPECT_EQ(banks::QuestionNumberOf(c.Name, "nuz", true), c.FoldedCase) << c.Name;
    }
}

// The listing, and the check built on it, follow the system's rule: Windows opens "NUZ5.TX" when
// the test asks for "nuz5.tx"; Linux does not.
TEST(BankFiles, LevelListingFollowsTheSystemsCaseRule)
{
    const TBankFolder folder;
    for (const char* name : {"NUZ5.TX", "Nuz6.tx", "nuz7.tx", "nuz08.tx"})
        WriteBytes(folder / (std::string("Nuz/") + name), QuestionText(1));

    const banks::TLevelFiles files = banks::ListLevelFiles(folder.Path(), lvEasy);
    ASSERT_FALSE(files.Error);
    const banks::TBankReport bank = banks::CheckBank(folder.Path());
    const banks::TLevelReport& report = bank.Levels[0];
    ASSERT_EQ(report.Level, lvEasy);
    const auto missing = [&](int32_t number) {
        return std::find(report.Missing.begin(), report.Missing.end(), number) != report.Missing.end();
    };
    if (FileNamesFoldCase()) {
        EXPECT_EQ(files.Questions, (std::map<int32_t, std::string>{{5, "NUZ5.TX"}, {6, "Nuz6.tx"}, {7, "nuz7.tx"}}));
        EXPECT_EQ(files.Misnamed, std::vector<std::string>{"nuz08.tx"});
        EXPECT_FALSE(missing(5));
        EXPECT_FALSE(missing(6));
    } else {
        EXPECT_EQ(files.Questions, (std::map<int32_t, std::string>{{7, "nuz7.tx"}}));
        EXPECT_EQ(files.Misnamed, (std::vector<std::string>{"NUZ5.TX", "Nuz6.tx", "nuz08.tx"}));
        EXPECT_TRUE(missing(5));
        EXPECT_TRUE(missing(6));
    }
    EXPECT_FALSE(missing(7));
    EXPECT_TRUE(missing(8));
}
