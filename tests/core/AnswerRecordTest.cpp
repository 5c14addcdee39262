// The answers file's rows, the fingerprint of a question's text, and the CSV form both journal
// files share.
#include <gtest/gtest.h>

#include <string>

#include "core/AnswerRecord.h"
#include "core/CsvLine.h"
#include "core/JournalRecord.h"
#include "core/Sha256.h"

namespace {

// One fully filled row that the format tests start from: a student with a class after the comma,
// position 3, option 2 chosen and judged right.
TAnswerRecord SampleAnswer()
{
    TAnswerRecord record;
    record.Time = "2026-12-16T09:05:07+02:00";
    record.Computer = "lab-pc07";
    record.Login = "uchen";
    record.Student = "Петренко Олена, 7-Б";
    record.Level = "Легкі";
    record.Position = 3;
    record.File = "nuz7.tx";
    record.Fingerprint = "0123456789ab";
    record.Chosen = 2;
    record.Correct = true;
    return record;
}

// Writes each of the 32 digest bytes as two lower-case digits, high half first, so byte 0xba gives
// "b" then "a" and a digest prints as 64 characters.
std::string Hex(const std::array<std::uint8_t, 32>& digest)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : digest) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

}  // namespace

TEST(AnswerLine, FieldsInOrderAndBackAgain)
{
    EXPECT_EQ(AnswersHeader(),
              "Дата і час;Комп'ютер;Користувач;Учень;Рівень;Номер у тесті;Файл;Відбиток;Вибрано;Правильно");
    // The header line parses to no record, so a reader going through a whole file line by line
    // skips it with no special case.
    EXPECT_EQ(ParseAnswerLine(AnswersHeader()), std::nullopt);

    TAnswerRecord record = SampleAnswer();
    EXPECT_EQ(FormatAnswerLine(record),
              "2026-12-16T09:05:07+02:00;lab-pc07;uchen;Петренко Олена, 7-Б;Легкі;3;nuz7.tx;0123456789ab;2;1\r\n");
    // Parsing is the exact inverse of formatting; the trailing CR LF that FormatAnswerLine adds is
    // accepted on the way back.
    EXPECT_EQ(ParseAnswerLine(FormatAnswerLine(record)), record);
    // A leading UTF-8 byte-order mark is accepted before the first field.
    EXPECT_EQ(ParseAnswerLine("\xEF\xBB\xBF" + FormatAnswerLine(record)), record);

    // A question left without an accepted answer, in a test whose student's name was not asked.
    record.Student.clear();
    record.Chosen = 0;
    record.Correct = false;
    record.Level = "Складні";
    record.File = "vus20.tx";
    record.Position = 20;
    EXPECT_EQ(FormatAnswerLine(record),
              "2026-12-16T09:05:07+02:00;lab-pc07;uchen;;Складні;20;vus20.tx;0123456789ab;;0\r\n");
    EXPECT_EQ(ParseAnswerLine(FormatAnswerLine(record)), record);
}

TEST(AnswerLine, DamagedOrForeignLinesAreNoRecords)
{
    // The good line parses, so each line below, which differs from it in one place, fails for that
    // one reason.
    const std::string good = "2026-12-16T09:05:07+02:00;pc;u;;Легкі;3;nuz7.tx;0123456789ab;2;1";
    ASSERT_TRUE(ParseAnswerLine(good));
    const char* lines[] = {
        "",
        "2026-12-16T09:05:07+02:00;pc;u;;Легкі;3;nuz7.tx;0123456789ab;2",          // a field short
        "2026-12-16T09:05:07+02:00;pc;u;;Легкі;3;nuz7.tx;0123456789ab;2;1;x",      // a field too many
        "2026-12-16 09:05:07;pc;u;;Легкі;3;nuz7.tx;0123456789ab;2;1",              // no offset
        "2026-12-16T09:05:07+02:00;pc;u;Олена;Легкі;3;nuz7.tx;0123456789ab;2;1",   // a name without a class
        "2026-12-16T09:05:07+02:00;pc;u;;;3;nuz7.tx;0123456789ab;2;1",             // no level
        "2026-12-16T09:05:07+02:00;pc;u;;Easy;3;nuz7.tx;0123456789ab;2;1",         // unknown level
        "2026-12-16T09:05:07+02:00;pc;u;;Легкі;0;nuz7.tx;0123456789ab;2;1",        // position 0
        "2026-12-16T09:05:07+02:00;pc;u;;Легкі;21;nuz7.tx;0123456789ab;2;1",       // position 21
        "2026-12-16T09:05:07+02:00;pc;u;;Легкі;3;ser7.tx;0123456789ab;2;1",        // another level's file
        "2026-12-16T09:05:07+02:00;pc;u;;Легкі;3;nuz07.tx;0123456789ab;2;1",       // a number no save gives
        "2026-12-16T09:05:07+02:00;pc;u;;Легкі;3;../nuz7.tx;0123456789ab;2;1",     // a path
        "2026-12-16T09:05:07+02:00;pc;u;;Легкі;3;nuz.tx;0123456789ab;2;1",         // no number
        "2026-12-16T09:05:07+02:00;pc;u;;Легкі;3;nuz7.tx;0123456789AB;2;1",        // upper-case digits
        "2026-12-16T09:05:07+02:00;pc;u;;Легкі;3;nuz7.tx;0123456789a;2;1",         // a digit short
        "2026-12-16T09:05:07+02:00;pc;u;;Легкі;3;nuz7.tx;0123456789ab;4;1",        // no option 4
        "2026-12-16T09:05:07+02:00;pc;u;;Легкі;3;nuz7.tx;0123456789ab;2;2",        // verdict 2
        "2026-12-16T09:05:07+02:00;pc;u;;Легкі;3;nuz7.tx;0123456789ab;;1",         // right without a choice
        "2026-12-16T09:05:07+02:00;pc;u\x1b[2J;;Легкі;3;nuz7.tx;0123456789ab;2;1", // a terminal control sequence
    };
    // The line is streamed with each failure to show which one parsed.
    for (const char* line : lines)
        EXPECT_EQ(ParseAnswerLine(line), std::nullopt) << line;
}

TEST(AnswersFileName, SitsBesideTheJournalFile)
{
    EXPECT_EQ(AnswersFileName("lab-pc07", "olena"), "lab-pc07_olena.answers.csv");
    // A login holding "." and "/" gives a name with no path separator, as the expected result
    // shows.
    EXPECT_EQ(AnswersFileName("ПК-учня", "../Олена"), "ПК-учня__._Олена.answers.csv");
    // A login that would take another user's answers file for its journal file gets its own names.
    EXPECT_EQ(JournalFileName("pc", "olena.answers"), "pc_olena_answers.csv");
    EXPECT_EQ(AnswersFileName("pc", "olena.answers"), "pc_olena_answers.answers.csv");
    EXPECT_NE(JournalFileName("pc", "olena.answers"), AnswersFileName("pc", "olena"));
}

TEST(Sha256, KnownDigests)
{
    // FIPS 180-4's examples, and lengths around the padding's block boundary.
    EXPECT_EQ(Hex(Sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Hex(Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Hex(Sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // 55 bytes plus the padding's 0x80 byte and its 8 length bytes fill exactly one 64-byte block;
    // 56 bytes already need a second block.
    EXPECT_EQ(Hex(Sha256(std::string(55, 'a'))), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318");
    EXPECT_EQ(Hex(Sha256(std::string(56, 'a'))), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a");
    EXPECT_EQ(Hex(Sha256(std::string(64, 'a'))), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
    // A million bytes runs the compression over many blocks.
    EXPECT_EQ(Hex(Sha256(std::string(1000000, 'a'))),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, QuestionFingerprintIsTheDigestsFirstTwelveDigits)
{
    // The digest of "abc" begins ba7816bf8f01, which is exactly its twelve digits.
    EXPECT_EQ(QuestionFingerprint("abc"), "ba7816bf8f01");
    const std::string question = "Столиця України?\r\n\r\n\r\nКиїв\r\n1\r\nЛьвів\r\n0\r\nОдеса\r\n0\r\n";
    EXPECT_EQ(QuestionFingerprint(question).size(), 12u);
    // One trailing space already gives another fingerprint, so changes to whitespace in a question
    // are not ignored.
    EXPECT_NE(QuestionFingerprint(question), QuestionFingerprint(question + " "));
}

TEST(CsvLine, QuotesWhatMustBeQuotedAndSplitsBack)
{
    // CsvLine quotes a field holding ";", a quote or a leading space and doubles inner quotes, so
    // c"d becomes "c""d".
    struct TCase {
        std::vector<std::string> Fields;
        const char* Line;
    } cases[] = {
        {{"a", "b", ""}, "a;b;"},
        {{"a;b", "c\"d", " e"}, "\"a;b\";\"c\"\"d\";\" e\""},
        {{""}, ""},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(CsvLine(c.Fields), c.Line);
        EXPECT_EQ(SplitCsvLine(std::string(c.Line) + "\r\n"), c.Fields) << c.Line;
    }
    // An unclosed quote, or a quote inside an unquoted field, makes the whole line unreadable.
    EXPECT_EQ(SplitCsvLine("\"open;x"), std::nullopt);
    EXPECT_EQ(SplitCsvLine("a\"b;c"), std::nullopt);
    // The second argument bounds the digit count: "012" has three digits and gives 12, while four
    // digits, a sign or an empty field give nothing.
    EXPECT_EQ(ParseCsvNumber("012", 3), 12);
    EXPECT_EQ(ParseCsvNumber("1234", 3), std::nullopt);
    EXPECT_EQ(ParseCsvNumber("-1", 3), std::nullopt);
    EXPECT_EQ(ParseCsvNumber("", 3), std::nullopt);
}
