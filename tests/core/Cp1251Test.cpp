/*
 * Checks the single-byte code page converter both ways. Each byte's decoding is compared with the
 * system's converter, every assigned byte must survive a round trip, and text the code page cannot
 * hold must come back with Ok false, the first unmappable code point and its index.
 */
#include <gtest/gtest.h>

#include "SystemText.h"
#include "core/Cp1251.h"

// The system's own converter is the independent reference for the table.
TEST(Cp1251, EveryByteDecodesAsTheCodePageSays)
{
    if (!ReferenceCp1251ToUtf8('A'))
        GTEST_SKIP() << "the system has no CP1251 converter to compare with";
    for (int byte = 1; byte <= 0xFF; ++byte) {
        // This is the one byte left out of both checks; its decoding is tested separately below.
        if (byte == 0x98)
            continue;
        const std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(Cp1251ToUtf8(one), ReferenceCp1251ToUtf8(static_cast<unsigned char>(byte)))
            << "byte 0x" << std::hex << byte;
    }
}

TEST(Cp1251, EveryAssignedByteSurvivesTheRoundTrip)
{
    std::string all;
    for (int byte = 0; byte <= 0xFF; ++byte)
        if (byte != 0x98)
            all += static_cast<char>(byte);
    const TCp1251Result back = Utf8ToCp1251(Cp1251ToUtf8(all));
    ASSERT_TRUE(back.Ok);
    EXPECT_EQ(back.Bytes, all);
}

TEST(Cp1251, UnassignedByteDecodesAsReplacementWhichCannotBeWrittenBack)
{
    EXPECT_EQ(Cp1251ToUtf8("a\x98"), "a\xEF\xBF\xBD");
    const TCp1251Result back = Utf8ToCp1251("a\xEF\xBF\xBD");
    EXPECT_FALSE(back.Ok);
    EXPECT_EQ(back.FirstUnmappable, U'\xFFFD');
    // The index counts code points, not bytes: "a" is 0 and the replacement character is 1.
    EXPECT_EQ(back.UnmappableIndex, 1u);
}

TEST(Cp1251, UkrainianTextConverts)
{
    const TCp1251Result r = Utf8ToCp1251("Ґанок їжі є «ок» №1");
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Bytes, "\xA5\xE0\xED\xEE\xEA \xBF\xE6\xB3 \xBA \xAB\xEE\xEA\xBB \xB9" "1");
}

TEST(Cp1251, RefusesWhatTheCodePageCannotHold)
{
    struct Case {
        const char* utf8;
        char32_t bad;
        std::size_t index;
    };
    const Case cases[] = {
        {"ab\xE2\x82\xAC\xE4\xB8\xAD", U'\x4E2D', 3},  // € is held, the Chinese letter is not
        {"\xF0\x9F\x98\x80", U'\x1F600', 0},             // emoji
        {"x\xC3\xA9", U'\xE9', 1},                        // é
        {"ok\xC0\xAF", U'\xFFFD', 2},                     // overlong form: invalid UTF-8
        {"\xED\xA0\x80", U'\xFFFD', 0},                   // surrogate
        {"\xE2\x82", U'\xFFFD', 0},                       // truncated sequence
        {"\x80", U'\xFFFD', 0},                           // stray continuation byte
    };
    // In the first case a, b and € come first and the unmappable letter is reported at index 3,
    // though its bytes start at offset 5. Invalid UTF-8 is reported as U+FFFD.
    for (const Case& c : cases) {
        const TCp1251Result r = Utf8ToCp1251(c.utf8);
        EXPECT_FALSE(r.Ok) << c.utf8;
        EXPECT_EQ(r.FirstUnmappable, c.bad) << c.utf8;
        EXPECT_EQ(r.UnmappableIndex, c.index) << c.utf8;
    }
}
