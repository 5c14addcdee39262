// rotanik-bank import: Aiken files in either code page become new questions of a level through the
// editor's save, all or nothing, one message per bad question, and no silent replacement.
#include <gtest/gtest.h>

#include <ostream>

#include "BankFixture.h"
#include "banks/AikenImport.h"
#include "core/ProgIni.h"

using namespace banktest;

namespace {

// Three questions that cover both option markers "A." and "A)", question texts of one, two and
// three lines, the letters ґ, є and ї, and an option "B." with no text. The expected files below
// show the saved layout: the question's lines padded to three, then each option followed by 1 for
// the answer or 0.
const std::string GoodAiken =
    "Столиця України?\n"
    "A. Київ\n"
    "B. Львів\n"
    "C. Одеса\n"
    "ANSWER: A\n"
    "\n"
    "Скільки буде\n"
    "2 + 2?\n"
    "A) 3\n"
    "B) 4\n"
    "C) 5\n"
    "ANSWER: B\n"
    "\n"
    "Рядок один\n"
    "рядок два з ґ, є, ї\n"
    "рядок три\n"
    "A. перша\n"
    "B.\n"
    "C. третя\n"
    "ANSWER: C\n";

// Reads a key from the NUMBERS section of the bank folder's prog.ini, with -1 passed as the value
// to fall back on, so a test can tell a written 0 from a missing key.
int32_t Counter(const TBankFolder& folder, const char* key)
{
    return TProgIni(folder.Path() + "prog.ini").ReadNumber("NUMBERS", key, -1);
}

// Counts every entry in the level folder, subfolders included. The throwing directory_iterator
// constructor fails the test if the folder itself is missing.
std::size_t FilesIn(const TBankFolder& folder, const char* level)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.Path() + level))
        ++count;
    return count;
}

// Searching resumes one byte past each match, so overlapping matches also count: "aaa" holds "aa"
// twice.
std::size_t CountOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Each LF becomes CR LF and any CR already present is kept, so "a\r\n" would turn into "a\r\r\n".
// Only LF-only text is passed in here.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (const char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// The display name labels the instance; the raw bytes go into in.txt unchanged.
struct TEncodingCase {
    const char* Name;
    std::string Bytes;
};

// The test output names a case rather than dumping its bytes.
void PrintTo(const TEncodingCase& c, std::ostream* os) { *os << c.Name; }

// The same expectations run once for each encoding listed in INSTANTIATE_TEST_SUITE_P below.
class BankImportGood : public ::testing::TestWithParam<TEncodingCase> {};

}  // namespace

TEST_P(BankImportGood, SavesEveryQuestionAsTheEditorWould)
{
    TBankFolder folder;
    folder.FillAll();  // counters at 21
    WriteBytes(folder.Path() + "in.txt", GetParam().Bytes);
    // The level is named by its Ukrainian name in lower case. The files land under lvEasy and only
    // Number1 moves, so the name resolves to that level.
    const TRun run = folder.Run({"import", "легкі", folder.Path() + "in.txt"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The expected bytes also pass through Cp, so every input encoding has to be saved in that one
    // form. The one-line question gets two empty padding lines, and answer A puts 1 after the
    // first option.
    EXPECT_EQ(ReadBytes(folder.File(lvEasy, 21)),
              Cp("Столиця України?\r\n\r\n\r\nКиїв\r\n1\r\nЛьвів\r\n0\r\nОдеса\r\n0\r\n"));
    // The two-line question gets one padding line. Its "A)" markers are saved exactly as "A."
    // markers would be.
    EXPECT_EQ(ReadBytes(folder.File(lvEasy, 22)), Cp("Скільки буде\r\n2 + 2?\r\n\r\n3\r\n0\r\n4\r\n1\r\n5\r\n0\r\n"));
    // The option "B." with no text is saved as an empty line followed by its 0.
    EXPECT_EQ(ReadBytes(folder.File(lvEasy, 23)),
              Cp("Рядок один\r\nрядок два з ґ, є, ї\r\nрядок три\r\nперша\r\n0\r\n\r\n0\r\nтретя\r\n1\r\n"));
    // The counter starts at 21 and three questions are saved, so it becomes 21 + 3 = 24. Number2,
    // which belongs to another level, stays at 21.
    EXPECT_EQ(Counter(folder, "Number1"), 24);
    EXPECT_EQ(Counter(folder, "Number2"), 21);
    EXPECT_NE(run.Out.find("Записано питань: 3"), std::string::npos) << run.Out;
    // The new files are numbered 21 to 23, all past 20, so the warning has to appear.
    EXPECT_NE(run.Out.find("не з'являться"), std::string::npos) << "numbers past 20 are never drawn";
}

// Four inputs: plain UTF-8, UTF-8 behind its three-byte BOM, Cp's conversion, and that conversion
// after LF is turned into CR LF. The lambda names each instance after its case instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Encodings, BankImportGood,
                         ::testing::Values(TEncodingCase{"Utf8", GoodAiken},
                                           TEncodingCase{"Utf8WithBom", "\xEF\xBB\xBF" + GoodAiken},
                                           TEncodingCase{"Cp1251", Cp(GoodAiken)},
                                           TEncodingCase{"Cp1251CrLf", Cp(WithCrLf(GoodAiken))}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Questions numbered past 20 are never drawn; the warning says how many, in the form that agrees
// with the number.
TEST(BankImport, WarnsOfQuestionsPastTwentyInTheFormOfTheirNumber)
{
    // Counter is the starting Number2 and Questions the number of questions imported.
    struct TCase {
        int Counter;
        int Questions;
        const char* Says;  // nullptr: no warning
    };
    // With counter 19, two questions take numbers 19 and 20, none past 20, so there is no warning.
    // With counter 20 they take 20 and 21, so one is past 20 and the singular verb is used. With
    // counter 21, three or five questions are all past 20 and the plural verb is used.
    const TCase cases[] = {
        {19, 2, nullptr},
        {20, 2, "тож 1 із записаних питань у тестах не з'явиться.\n"},
        {21, 3, "тож 3 із записаних питань у тестах не з'являться.\n"},
        {21, 5, "тож 5 із записаних питань у тестах не з'являться.\n"},
    };
    for (const TCase& c : cases) {
        TBankFolder folder;
        // Only Number2 is written, the counter of the level "Середні" imported below, so the
        // warning's count depends on that key alone.
        folder.WriteIni("[NUMBERS]\r\nNumber2=" + std::to_string(c.Counter) + "\r\n");
        std::string aiken;
        for (int k = 0; k < c.Questions; ++k)
            aiken += "Питання " + std::to_string(k) + "\nA. так\nB. ні\nC. не знаю\nANSWER: A\n\n";
        WriteBytes(folder.Path() + "in.txt", aiken);
        const TRun run = folder.Run({"import", "Середні", folder.Path() + "in.txt"});
        ASSERT_EQ(run.Status, 0) << run.Err;
        if (c.Says)
            EXPECT_NE(run.Out.find(c.Says), std::string::npos) << run.Out;
        else
            EXPECT_EQ(run.Out.find("Увага"), std::string::npos) << run.Out;
    }
}

TEST(BankImport, IntoAnEmptyLevelStartsAtZero)
{
    TBankFolder folder;
    WriteBytes(folder.Path() + "in.txt", GoodAiken);
    // The level is named by its folder "Dost" instead of a Ukrainian name; it resolves to
    // lvSufficient and Number3.
    const TRun run = folder.Run({"import", "Dost", folder.Path() + "in.txt"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(FilesIn(folder, "Dost"), 3u);
    EXPECT_TRUE(fs::exists(folder.File(lvSufficient, 2)));
    // With no prog.ini beforehand, numbering starts at 0: files 0, 1 and 2 are written and the
    // counter ends at 3.
    EXPECT_EQ(Counter(folder, "Number3"), 3);
    // Number1 reads 0, not Counter's fallback of -1, so the prog.ini that gets saved also holds
    // the counter of a level that was not touched.
    EXPECT_EQ(Counter(folder, "Number1"), 0);
}

// Each file holds one bad question (and for some a good one besides): refused with the line of the
// fault, and nothing is saved.
struct TBadCase {
    const char* Name;
    std::string Aiken;
    // Line is the 1-based line of in.txt that the single message must point to.
    int Line;
    const char* Says;
};

void PrintTo(const TBadCase& c, std::ostream* os) { *os << c.Name; }

class BankImportBad : public ::testing::TestWithParam<TBadCase> {};

TEST_P(BankImportBad, IsRefusedWithItsLineAndNothingSaved)
{
    const TBadCase& c = GetParam();
    TBankFolder folder;
    WriteBytes(folder.Path() + "in.txt", c.Aiken);
    const TRun run = folder.Run({"import", "Nuz", folder.Path() + "in.txt"});
    EXPECT_EQ(run.Status, 1);
    const std::string where = "in.txt: рядок " + std::to_string(c.Line) + ": ";
    EXPECT_NE(run.Err.find(where), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
    // Exactly one located message is allowed, so the good question beside the bad one adds none.
    EXPECT_EQ(CountOf(run.Err, ": рядок "), 1u) << "one message for the one bad question:\n" << run.Err;
    EXPECT_NE(run.Err.find("Нічого не записано"), std::string::npos) << run.Err;
    EXPECT_EQ(FilesIn(folder, "Nuz"), 0u);
    // A refusal must not even create prog.ini.
    EXPECT_FALSE(fs::exists(folder.Path() + "prog.ini"));
}

const std::string GoodOne = "Добре питання\nA. так\nB. ні\nC. не знаю\nANSWER: A\n\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, BankImportBad,
    ::testing::Values(
        TBadCase{"FourOptions", GoodOne + "Q\nA. a\nB. b\nC. c\nD. d\nANSWER: A\n", 11,
                 "зайвий варіант «D»: у питанні має бути рівно три варіанти: A, B і C"},
        TBadCase{"OneOption", "Q\nA. a\nANSWER: A\n\n" + GoodOne, 3,
                 "лише один варіант відповіді, а має бути рівно три: A, B і C"},
        TBadCase{"TwoOptions", "Q\nA. a\nB. b\nANSWER: A\n\n" + GoodOne, 4,
                 "лише два варіанти відповіді, а має бути рівно три: A, B і C"},
        TBadCase{"NoAnswerLine", "Q\nA. a\nB. b\nC. c\n\n" + GoodOne, 1, "не закінчується рядком «ANSWER: X»"},
        TBadCase{"NoAnswerAtEnd", GoodOne + "Q\nA. a\nB. b\nC. c\n", 7, "не закінчується рядком «ANSWER: X»"},
        TBadCase{"AnswerD", "Q\nA. a\nB. b\nC. c\nANSWER: D\n", 5,
                 "після «ANSWER:» має стояти A, B або C, а записано «D»"},
        TBadCase{"AnswerEmpty", "Q\nA. a\nB. b\nC. c\nANSWER:\n", 5,
                 "після «ANSWER:» має стояти A, B або C, а нічого не записано"},
        TBadCase{"FourQuestionLines", "1\n2\n3\n4\nA. a\nB. b\nC. c\nANSWER: A\n\n" + GoodOne, 4,
                 "більше трьох рядків"},
        TBadCase{"CyrillicLetters", "Питання\nА. а\nБ. б\nВ. в\nANSWER: A\n", 4, "кириличними"},
        TBadCase{"FirstOptionNotA", "Q\nB. b\nC. c\nANSWER: B\n", 2,
                 "перший варіант має бути «A.» або «A)», а записано «B»"},
        TBadCase{"OptionsOutOfOrder", "Q\nA. a\nC. c\nB. b\nANSWER: A\n", 3,
                 "очікується варіант «B.» або «B)», а записано «C»"},
        TBadCase{"NoQuestionText", "A. a\nB. b\nC. c\nANSWER: A\n\n" + GoodOne, 1, "без тексту питання"},
        TBadCase{"NoOptions", GoodOne + "Питання без варіантів\n\n" + GoodOne, 7, "не має варіантів"},
        TBadCase{"TextAfterOptions", "Q\nA. a\nB. b\nC. c\nще рядок\nANSWER: A\n", 5, "очікується ще варіант"},
        TBadCase{"NotInCp1251", GoodOne + "Q\nA. a\nB. 😀\nC. c\nANSWER: A\n", 9, "U+1F600"},
        TBadCase{"ControlCharacter", "Q\x01\nA. a\nB. b\nC. c\nANSWER: A\n", 1, "керувальний символ U+0001"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(BankImport, GivesOneMessagePerBadQuestion)
{
    TBankFolder folder;
    WriteBytes(folder.Path() + "in.txt", "Q1\nA. a\nB. b\nC. c\nD. d\nANSWER: A\n\n" + GoodOne +
                                             "Q3\nA. a\nB. b\nANSWER: B\n\nQ4\nA. Ω\nB. b\nC. c\nANSWER: C\n");
    const TRun run = folder.Run({"import", "Nuz", folder.Path() + "in.txt"});
    EXPECT_EQ(run.Status, 1);
    // Three faulty questions give three messages; the good one between them adds none.
    EXPECT_EQ(CountOf(run.Err, ": рядок "), 3u) << run.Err;
    EXPECT_NE(run.Err.find("рядок 5: "), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("рядок 17: "), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("рядок 20: "), std::string::npos) << run.Err;
    EXPECT_EQ(FilesIn(folder, "Nuz"), 0u);
}

TEST(BankImport, RefusesAFileWithoutQuestionsOrInUtf16)
{
    TBankFolder folder;
    WriteBytes(folder.Path() + "empty.txt", "\n\n");
    // FF FE is the UTF-16 little-endian byte order mark, followed by "Q" in two bytes. The
    // (pointer, 4) constructor keeps the embedded NUL, which a plain literal would cut off.
    WriteBytes(folder.Path() + "wide.txt", std::string("\xFF\xFEQ\0", 4));
    const TRun empty = folder.Run({"import", "Nuz", folder.Path() + "empty.txt"});
    EXPECT_EQ(empty.Status, 1);
    EXPECT_NE(empty.Err.find("немає жодного питання"), std::string::npos) << empty.Err;
    const TRun wide = folder.Run({"import", "Nuz", folder.Path() + "wide.txt"});
    EXPECT_EQ(wide.Status, 1);
    EXPECT_NE(wide.Err.find("UTF-16"), std::string::npos) << wide.Err;
    // absent.txt is never written, so reading it fails.
    const TRun absent = folder.Run({"import", "Nuz", folder.Path() + "absent.txt"});
    EXPECT_EQ(absent.Status, 1);
    EXPECT_NE(absent.Err.find("Не вдається прочитати файл"), std::string::npos) << absent.Err;
    EXPECT_EQ(FilesIn(folder, "Nuz"), 0u);
}

TEST(BankImport, DeclinesToReplaceExistingFilesUnlessAskedTo)
{
    TBankFolder folder;
    folder.FillAll();
    // FillAll made the level's files, and the counter is forced back to 5, so the next number
    // points at the existing file nuz5.tx.
    folder.WriteIni("[NUMBERS]\r\nNumber1=5\r\n");
    const std::string before = ReadBytes(folder.File(lvEasy, 5));
    WriteBytes(folder.Path() + "in.txt", GoodOne);

    const TRun declined = folder.Run({"import", "Nuz", folder.Path() + "in.txt"});
    EXPECT_EQ(declined.Status, 1);
    EXPECT_NE(declined.Err.find("nuz5.tx"), std::string::npos) << declined.Err;
    EXPECT_NE(declined.Err.find("або, якщо цей файл справді треба замінити, повторіть команду з --replace."),
              std::string::npos)
        << declined.Err;
    // The refusal suggests Number1=21, the first number past the files FillAll made.
    EXPECT_NE(declined.Err.find("Number1=21"), std::string::npos) << declined.Err;
    // The refused run leaves the existing file and the counter as they were.
    EXPECT_EQ(ReadBytes(folder.File(lvEasy, 5)), before);
    EXPECT_EQ(Counter(folder, "Number1"), 5);

    // With --replace the file at number 5 is overwritten and the counter goes from 5 to 6.
    const TRun replaced = folder.Run({"import", "Nuz", folder.Path() + "in.txt", "--replace"});
    EXPECT_EQ(replaced.Status, 0) << replaced.Err;
    EXPECT_EQ(ReadBytes(folder.File(lvEasy, 5)), Cp("Добре питання\r\n\r\n\r\nтак\r\n1\r\nні\r\n0\r\nне знаю\r\n0\r\n"));
    EXPECT_EQ(Counter(folder, "Number1"), 6);
    EXPECT_NE(replaced.Out.find("Записано питань: 1 — файл nuz5.tx; лічильник Number1 = 6."), std::string::npos)
        << replaced.Out;
    EXPECT_NE(replaced.Out.find("Замінено наявний файл (--replace): nuz5.tx."), std::string::npos) << replaced.Out;
}

TEST(BankImport, RefusesWhenTheLevelFolderIsMissing)
{
    TBankFolder folder;
    fs::remove(folder.Path() + "Vus");
    WriteBytes(folder.Path() + "in.txt", GoodOne);
    // "Складні" resolves to the folder Vus removed above. The import stops before touching
    // prog.ini.
    const TRun run = folder.Run({"import", "Складні", folder.Path() + "in.txt"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("немає папки Vus"), std::string::npos) << run.Err;
    EXPECT_FALSE(fs::exists(folder.Path() + "prog.ini"));
}

TEST(BankImport, ReportsAFailedWriteWithWhatWasSaved)
{
    TBankFolder folder;
    // A folder where the second question's file should go: the create fails after one save.
    fs::create_directory(folder.File(lvEasy, 1));
    WriteBytes(folder.Path() + "in.txt", GoodAiken);
    const TRun run = folder.Run({"import", "Nuz", folder.Path() + "in.txt"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("Питання з рядка 7: не вдалося записати файл (Cannot create file"), std::string::npos)
        << run.Err;
    EXPECT_NE(run.Err.find("Записано питань: 1 з 3"), std::string::npos) << run.Err;
    EXPECT_TRUE(fs::exists(folder.File(lvEasy, 0)));
    // The question saved before the failure stays, and the counter counts it, so a failed write
    // leaves earlier saves in place.
    EXPECT_EQ(Counter(folder, "Number1"), 1);
}
