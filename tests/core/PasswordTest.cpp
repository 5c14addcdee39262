#include <gtest/gtest.h>

#include "core/Password.h"

TEST(Password, HashedFormMatchesOnlyItsPassword)
{
    const std::string passwords[] = {"", "Вчитель 2024"};
    for (const std::string& password : passwords) {
        const std::string stored = MakeStoredPassword(password);
        EXPECT_TRUE(stored.starts_with(StoredPasswordMarker)) << stored;
        EXPECT_EQ(stored.find_first_of(" \"'"), std::string::npos) << stored;
        for (const char c : stored)
            EXPECT_TRUE(c > 0x20 && c < 0x7F) << stored;
        EXPECT_TRUE(PasswordMatches(password, stored)) << password;
        EXPECT_FALSE(PasswordMatches(password + "x", stored)) << password;
    }
    const std::string stored = MakeStoredPassword("Secret");
    EXPECT_FALSE(PasswordMatches("secret", stored));
    EXPECT_FALSE(PasswordMatches("Secret ", stored));
    EXPECT_NE(MakeStoredPassword("Secret"), stored);  // a fresh salt every time
}

TEST(Password, MalformedHashedValuesMatchNothing)
{
    std::string good = MakeStoredPassword("abc");
    const std::string cases[] = {
        std::string(StoredPasswordMarker),
        std::string(StoredPasswordMarker) + "garbage",
        "$argon2id$v=19$m=65536,t=2,p=1$",
        good.substr(0, good.size() - 5),
        good + "AAAA",
        good.substr(0, 20) + std::string(1, '\0') + good.substr(21),
        std::string(StoredPasswordMarker) + std::string(4000, 'A'),
    };
    for (const std::string& stored : cases) {
        EXPECT_FALSE(PasswordMatches("abc", stored)) << stored;
        EXPECT_FALSE(PasswordMatches("", stored)) << stored;
    }
}

TEST(Password, LegacyFormIsTheReversedPasswordWithSixFillers)
{
    struct Case {
        std::string stored;  // Windows-1251
        const char* typed;   // UTF-8
        bool matches;
    };
    const Case cases[] = {
        {"cba123456", "abc", true},
        {"cba123456", "ABC", false},
        {"cba123456", "abc ", false},
        {"cba123456", "", false},
        {"123456", "", true},  // exactly six: the empty password
        {"123456", "654321", false},
        {"cba", "abc", true},  // fewer than six: the whole text reversed
        {"", "", true},
        {" ba000000", "ab ", true},
        {"\xF1\xE0\xEF xxxxxx", "пас", false},
        {"\xF1\xE0\xEFxxxxxx", "пас", true},  // Cyrillic compared in Windows-1251
        {"\xF1\xE0\xEFxxxxxx", "пас😀", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasswordMatches(c.typed, c.stored), c.matches) << c.stored << " / " << c.typed;
}

TEST(Password, AbsentMatchesNothing)
{
    for (const char* typed : {"", "abc", "123456"})
        EXPECT_FALSE(PasswordMatches(typed, std::nullopt)) << typed;
}
