#include <gtest/gtest.h>

#include <sodium.h>

#include "core/Password.h"
#include "core/PasswordModule.h"
#include "core/platform/Paths.h"
#include "core/platform/Processes.h"

#include <stdexcept>
#include <string>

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

// A stored hash names its own cost. One asking for far more than this program ever writes would
// freeze the window or exhaust memory; it matches nothing and is never run (before, the first two
// took gigabytes and most of an hour).
TEST(Password, HashesAskingForMoreThanWeWriteMatchNothingWithoutBeingRun)
{
    const std::string good = MakeStoredPassword("abc");  // $argon2id$v=19$m=65536,t=2,p=1$salt$hash
    const std::size_t saltAt = good.find("$", good.find("p=1"));
    const std::string tail = good.substr(saltAt);        // "$salt$hash"
    ASSERT_TRUE(good.starts_with("$argon2id$v=19$m=65536,t=2,p=1$")) << good;
    const std::string costs[] = {
        "m=4194304,t=2,p=1",  // 4 GiB
        "m=65536,t=100000,p=1",
        "m=262145,t=2,p=1",   // just over the memory bound
        "m=65536,t=9,p=1",    // just over the bound on passes
        "m=262144,t=3,p=1",   // each within its bound, but over four times our work
        "m=65536,t=2,p=2",
        "m=65536,t=2,p=0",
        "m=065536,t=2,p=1",
        "m=99999999999999999999,t=2,p=1",
        "m=,t=2,p=1",
        "t=2,m=65536,p=1",
    };
    for (const std::string& cost : costs) {
        const std::string stored = "$argon2id$v=19$" + cost + tail;
        EXPECT_FALSE(PasswordMatches("abc", stored)) << stored;
    }
    EXPECT_FALSE(PasswordMatches("abc", "$argon2id$v=16$m=65536,t=2,p=1" + tail));
    EXPECT_FALSE(PasswordMatches("abc", good.substr(0, saltAt) + "$sa lt$hash"));

    // A cost within the bounds that another version might have chosen still works.
    char other[crypto_pwhash_STRBYTES];
    ASSERT_EQ(crypto_pwhash_str_alg(other, "abc", 3, 3, 32u << 20, crypto_pwhash_ALG_ARGON2ID13), 0);
    EXPECT_TRUE(PasswordMatches("abc", std::string(other))) << other;
    EXPECT_FALSE(PasswordMatches("abd", std::string(other)));
}

// An empty typed password may come as a view with no bytes behind it at all.
TEST(Password, NullViewIsTheEmptyPassword)
{
    const std::string_view none;
    ASSERT_EQ(none.data(), nullptr);
    EXPECT_TRUE(PasswordMatches(none, MakeStoredPassword(none)));
    EXPECT_TRUE(PasswordMatches(none, MakeStoredPassword("")));
    EXPECT_FALSE(PasswordMatches(none, MakeStoredPassword("a")));
    EXPECT_TRUE(PasswordMatches(none, std::string("123456")));
    EXPECT_FALSE(PasswordMatches(none, std::nullopt));
}

// The hash is in the password module beside the program. A missing module, a file that is no
// module, and names that would be looked for along a search path or in the current folder (where a
// student could plant one of that name) are refused with a message the teacher can read; nothing
// is matched or stored then.
TEST(PasswordModule, NoUsableModuleIsRefusedWithAMessage)
{
    const std::string beside = ExecutableFolder() + PasswordModuleFileName();
    EXPECT_NE(PasswordModuleAt(beside).Verify, nullptr);
    for (const std::string& module : {
             ExecutableFolder() + "no-such-module" + std::string(ModuleFileSuffix),  // missing
             ExecutableFolder(),                                                    // a folder
             PasswordModuleFileName(),                                              // a bare name
             "." + std::string(1, PathSeparator) + PasswordModuleFileName(),        // relative
             std::string(),
         }) {
        SCOPED_TRACE(module);
        try {
            PasswordModuleAt(module);
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& failure) {
            EXPECT_NE(std::string(failure.what()).find("Не вдалося завантажити модуль паролів"),
                      std::string::npos)
                << failure.what();
        }
    }
}
