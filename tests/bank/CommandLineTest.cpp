// rotanik-bank's command line: level names, help, and clear refusals of bad usage.
#include <gtest/gtest.h>

#include "BankFixture.h"
#include "banks/LevelName.h"

using namespace banktest;

TEST(BankCommandLine, LevelNamesInAnyLetterCase)
{
    const std::vector<std::pair<std::string, TLevel>> names{
        {"Легкі", lvEasy},     {"легкі", lvEasy},         {"ЛЕГКІ", lvEasy},          {"Nuz", lvEasy},
        {"nuz", lvEasy},       {"NUZ", lvEasy},           {"Середні", lvMedium},      {"сЕРЕДНІ", lvMedium},
        {"ser", lvMedium},     {"Достатні", lvSufficient}, {"ДОСТАТНІ", lvSufficient}, {"DOST", lvSufficient},
        {"Складні", lvHard},   {"складні", lvHard},       {"Vus", lvHard},
    };
    for (const auto& [name, level] : names)
        EXPECT_EQ(banks::ParseLevelName(name), level) << name;
    for (const char* wrong : {"", "Легки", "Легкi" /* Latin i */, "Hard", "nuz0", "Легкі "})
        EXPECT_EQ(banks::ParseLevelName(wrong), std::nullopt) << wrong;
}

TEST(BankCommandLine, HelpIsInUkrainianAndEnglish)
{
    TBankFolder folder;
    for (const char* option : {"--help", "-h"}) {
        const TRun run = folder.Run({option});
        EXPECT_EQ(run.Status, 0);
        EXPECT_NE(run.Out.find("Використання:"), std::string::npos);
        EXPECT_NE(run.Out.find("Usage:"), std::string::npos);
        // The exit status of an import that skipped questions, in both languages.
        EXPECT_NE(run.Out.find("3 — import --skip-invalid"), std::string::npos);
        EXPECT_NE(run.Out.find("3 import\n--skip-invalid"), std::string::npos);
    }
    EXPECT_EQ(folder.Run({"import", "--help"}).Status, 0);
}

TEST(BankCommandLine, BadUsageIsRefusedWithExitTwo)
{
    TBankFolder folder;
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{}, "не вказано команду"},
        {{"repair"}, "невідома команда «repair»"},
        {{"check", "--fast"}, "невідомий параметр «--fast»"},
        {{"check", folder.Path() + "nowhere"}, "немає"},
        {{"check", "--replace"}, "не стосується команди check"},
        {{"check", "--skip-invalid"}, "не стосується команди check"},
        {{"export", "Nuz", "--skip-invalid"}, "не стосується команди export"},
        {{"import", "Nuz"}, "потрібні РІВЕНЬ і ФАЙЛ"},
        {{"import", "Важкі", "in.txt"}, "невідомий рівень «Важкі»"},
        {{"export"}, "потрібен РІВЕНЬ"},
        {{"export", "Nuz", "a", "b"}, "забагато аргументів"},
    };
    for (const auto& [args, says] : cases) {
        const TRun run = folder.Run(args);
        EXPECT_EQ(run.Status, 2) << says;
        EXPECT_NE(run.Err.find(says), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find("rotanik-bank --help"), std::string::npos);
    }
}
