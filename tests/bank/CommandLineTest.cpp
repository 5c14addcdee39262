// rotanik-bank's command line: level names, help, and clear refusals of bad usage.
#include <gtest/gtest.h>

#include "BankFixture.h"
#include "banks/LevelName.h"

using namespace banktest;

// Matching ignores letter case for both the Ukrainian names and the folder names. Close but wrong
// spellings are refused: a Latin "i" in place of the Cyrillic letter, a trailing blank, or an
// empty string.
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
    // Help asked for after a command still succeeds, and is not refused as bad usage.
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
        // Each command judges the options of its own kind, and knows no other.
        {{"check", "--csv"}, "невідомий параметр «--csv»"},
        {{"check", "--since=2026-12-16"}, "невідомий параметр «--since=2026-12-16»"},
        {{"check", "--json=yes"}, "невідомий параметр «--json=yes»"},
        {{"import", "--all", "Nuz", "in.txt"}, "параметр --all не стосується команди import"},
        {{"export", "--json", "--replace", "Nuz"}, "параметр --json не стосується команди export"},
        {{"results", "--json"}, "параметр --json діє лише разом з --questions"},
        {{"results", "--questions", "--csv"}, "параметри --csv і --questions разом не діють"},
        {{"results", "--html", "x.html"}, "параметр --html не стосується команди results"},
        {{"report"}, "вкажіть файл звіту"},
        {{"report", "--html"}, "параметрові --html потрібне значення"},
        {{"report", "--html", "x.html", "--questions"}, "параметр --questions не стосується команди report"},
        {{"report", "--html", "x.html", "--replace"}, "невідомий параметр «--replace»"},
        {{"check", "--questions"}, "невідомий параметр «--questions»"},
        {{"results", "--level"}, "параметрові --level потрібне значення"},
        {{"results", "--all", "--since"}, "параметрові --since потрібне значення"},
        {{"journal", "on", "--csv"}, "команда journal приймає лише on, off або ask-name [on|off] і папку"},
        {{"journal", "--replace", "on"}, "невідомий параметр «--replace»"},
        {{"--level", "Nuz"}, "невідомий параметр «--level»"},
    };
    // Every refusal must exit with 2, name its problem on the error stream and point to the help
    // command.
    for (const auto& [args, says] : cases) {
        const TRun run = folder.Run(args);
        EXPECT_EQ(run.Status, 2) << says;
        EXPECT_NE(run.Err.find(says), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find("rotanik-bank --help"), std::string::npos);
    }
}

// The command table and the help tell the same story: every command is in the help with its usage.
TEST(BankCommandLine, EveryCommandIsInTheHelp)
{
    // The size is pinned, so adding or removing a command fails here until this check is updated
    // along with the help.
    ASSERT_EQ(bank::CommandTable().size(), 7u);
    for (const bank::TCommand& command : bank::CommandTable()) {
        // Each usage must stand on its own help line, indented by two blanks. Each option a
        // command takes must be named in its usage.
        EXPECT_NE(bank::HelpText().find("\n  " + std::string(command.Usage) + "\n"), std::string::npos) << command.Usage;
        for (const std::string_view option : command.Takes)
            EXPECT_NE(command.Usage.find(option), std::string_view::npos) << command.Name << " " << option;
    }
}
