// The files that ship in the program folder: the sample question banks and the main window's
// banner. A student's first test runs on these banks, so every question a test can draw must be
// readable, valid and plain Ukrainian text in the code page the program reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/Questions.h"

namespace {

const std::string SourceDir = ROTANIK_SOURCE_DIR;
const std::string BanksDir = SourceDir + "/assets/banks/";  // stands for the program folder

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Splits at CR LF only and requires one after the last line, as the bank generator writes.
// Returns false when a lone CR or LF stands anywhere or the text does not end in CR LF.
bool SplitCrLfLines(std::string_view text, std::vector<std::string_view>& lines)
{
    lines.clear();
    while (!text.empty()) {
        const auto end = text.find("\r\n");
        if (end == std::string_view::npos) return false;
        const std::string_view line = text.substr(0, end);
        if (line.find_first_of("\r\n") != std::string_view::npos) return false;
        lines.push_back(line);
        text.remove_prefix(end + 2);
    }
    return true;
}

// The characters a sample question may use, as Windows-1251 bytes: printable ASCII, the
// Ukrainian alphabet and a little typography. Anything else points at a file saved in another
// encoding (UTF-8 read as Windows-1251 gives stray symbols), a control byte, or a letter from
// outside the Ukrainian alphabet.
bool IsUkrainianTextByte(unsigned char b)
{
    if (b >= 0x20 && b < 0x7F) return true;
    switch (b) {
    case 0xDA: case 0xDB: case 0xDD:  // Ъ Ы Э
    case 0xFA: case 0xFB: case 0xFD:  // ъ ы э
        return false;
    case 0xAA: case 0xBA:  // Є є
    case 0xB2: case 0xB3:  // І і
    case 0xAF: case 0xBF:  // Ї ї
    case 0xA5: case 0xB4:  // Ґ ґ
    case 0xAB: case 0xBB:  // « »
    case 0x92:             // ’
    case 0x96: case 0x97:  // – —
    case 0xB0: case 0xB7:  // ° ·
    case 0xB9:             // №
        return true;
    default:
        return b >= 0xC0;  // А..я
    }
}

class ShippedBank : public testing::TestWithParam<TLevel> {};

TEST_P(ShippedBank, EveryQuestionATestCanDrawIsAWellFormedNineLineFile)
{
    const TLevel level = GetParam();
    int correctAt[3] = {0, 0, 0};
    for (int32_t number = 0; number <= 20; ++number) {
        const std::string path = QuestionFileName(BanksDir, level, number);
        SCOPED_TRACE(path);
        const std::string bytes = ReadBytes(path);
        ASSERT_FALSE(bytes.empty()) << "missing or empty";

        std::vector<std::string_view> lines;
        ASSERT_TRUE(SplitCrLfLines(bytes, lines)) << "every line must end in CR LF";
        ASSERT_EQ(lines.size(), 9u);
        EXPECT_TRUE(IsValidQuestionText(bytes));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string_view line = lines[i];
            const auto bad = std::find_if_not(line.begin(), line.end(), [](char c) {
                return IsUkrainianTextByte(static_cast<unsigned char>(c));
            });
            const auto column = static_cast<std::size_t>(bad - line.begin());
            EXPECT_EQ(column, line.size())
                << "line " << i << " holds byte 0x" << std::hex
                << int(static_cast<unsigned char>(line[column])) << " in column " << std::dec
                << column;
        }

        // What the test run shows: a question, three captions and one answer judged correct.
        const TQuestion question = ReadQuestionFile(path);
        EXPECT_FALSE(question.TextLines[0].empty());
        int correct = 0;
        for (int k = 0; k < 3; ++k) {
            EXPECT_FALSE(question.Answers[k].empty()) << "answer " << k + 1;
            if (question.Correct[k]) {
                ++correct;
                ++correctAt[k];
            }
        }
        EXPECT_EQ(correct, 1);
    }
    // A student who always picks the same option must not gain by it: 7 of 21 at each place.
    EXPECT_EQ(correctAt[0], 7);
    EXPECT_EQ(correctAt[1], 7);
    EXPECT_EQ(correctAt[2], 7);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, ShippedBank, testing::ValuesIn(AllLevels),
                         [](const testing::TestParamInfo<TLevel>& info) {
                             return LevelInfo(info.param).Folder;
                         });

uint32_t Le32(const std::string& bytes, std::size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

uint16_t Le16(const std::string& bytes, std::size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                 static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// The main window shows the banner at its natural size in a 318 x 62 frame.
TEST(ShippedBanner, IsAnUncompressed24BitBitmapOfTheFrameSize)
{
    const std::string bytes = ReadBytes(SourceDir + "/assets/test2.bmp");
    ASSERT_GE(bytes.size(), 54u) << "missing or shorter than a bitmap header";
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(Le32(bytes, 2), bytes.size()) << "file size field";
    ASSERT_GE(Le32(bytes, 14), 40u) << "info header size";
    EXPECT_EQ(static_cast<int32_t>(Le32(bytes, 18)), 318);
    EXPECT_EQ(static_cast<int32_t>(Le32(bytes, 22)), 62) << "height, stored bottom-up";
    EXPECT_EQ(Le16(bytes, 28), 24) << "bits per pixel";
    EXPECT_EQ(Le32(bytes, 30), 0u) << "compression";

    const uint32_t rowBytes = (318 * 3 + 3) / 4 * 4;
    EXPECT_GE(bytes.size(), std::size_t{Le32(bytes, 10)} + rowBytes * 62) << "pixel data";
}

}  // namespace
