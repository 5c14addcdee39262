// rotanik-bank export: questions 0..20 (or all) as Aiken text, and the round trip through import.
#include <gtest/gtest.h>

#include "BankFixture.h"

using namespace banktest;

namespace {

// Each search starts one character past the last match, so overlapping matches are counted too:
// "aaa" holds "aa" twice.
std::size_t CountOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Questions as the editor stores them, with the texts a bank really holds: one to three lines,
// Ukrainian letters, blanks at the ends, a tab, answers that are digits, flags, or empty.
std::string VariedQuestion(int n)
{
    // The three texts take turns by n % 3. Question 0 has one line, question 1 has two, question 2
    // has three, and question 3 starts over with one.
    static const std::vector<std::vector<std::string>> texts{
        {"Столиця України?"},
        {"Скільки буде", "2 + 2?"},
        {"  Ґанок, ґудзик — з якою літерою?", "Оберіть\tвідповідь", "(одну) "},
    };
    const auto& lines = texts[static_cast<std::size_t>(n) % texts.size()];
    std::string text;
    // Every stored question has exactly three question lines before its answers, so a shorter text
    // is padded with empty lines.
    for (std::size_t i = 0; i < 3; ++i)
        text += Cp(i < lines.size() ? lines[i] : std::string()) + "\r\n";
    // The first answer starts with two blanks and carries the number. The second answer is empty
    // for every fourth question (n = 0, 4, 8, …) and is the digit "1" otherwise.
    const std::string answers[3] = {"  Київ " + std::to_string(n), n % 4 == 0 ? "" : "1", "Є, ї — «так»"};
    for (int k = 0; k < 3; ++k)
        text += Cp(answers[k]) + "\r\n" + (k == n % 3 ? "1" : "0") + "\r\n";
    return text;
}

}  // namespace

TEST(BankExport, WritesAikenThatImportTurnsBackIntoTheSameFiles)
{
    TBankFolder source;
    for (int n = 0; n <= 20; ++n)
        source.Put(lvMedium, n, VariedQuestion(n));
    const TRun exported = source.Run({"export", "Середні"});
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    // rfind from position 0 returning 0 means the output begins with questions 0 and 1. The
    // padding lines are dropped, question 1's two lines stay on two lines, and the leading blanks
    // and the empty option B are kept as they are.
    EXPECT_EQ(exported.Out.rfind("Столиця України?\nA.   Київ 0\nB. \nC. Є, ї — «так»\nANSWER: A\n\nСкільки буде\n"
                                 "2 + 2?\nA.   Київ 1\nB. 1\nC. Є, ї — «так»\nANSWER: B\n\n",
                                 0),
              0u)
        << exported.Out;

    TBankFolder target;
    WriteBytes(target.Path() + "medium.txt", exported.Out);
    // The level goes by "ser" here, by "Середні" in the export above and by "Ser" below, and each
    // form finds the same level.
    const TRun imported = target.Run({"import", "ser", target.Path() + "medium.txt"});
    ASSERT_EQ(imported.Status, 0) << imported.Err;
    // The round trip must give back every file byte for byte, including its padding lines, its
    // empty answer and its blanks.
    for (int n = 0; n <= 20; ++n)
        EXPECT_EQ(ReadBytes(target.File(lvMedium, n)), ReadBytes(source.File(lvMedium, n))) << "question " << n;
    EXPECT_EQ(target.Run({"export", "Ser"}).Out, exported.Out);
}

TEST(BankExport, DropsEmptyQuestionLines)
{
    TBankFolder folder;
    // The first question line is empty, the third holds a single blank, and one line follows the
    // last flag. Only "Другий рядок" reaches the export.
    folder.Put(lvEasy, 0, Cp("\r\nДругий рядок\r\n \r\nтак\r\n1\r\nні\r\n0\r\nможе\r\n0\r\nзайвий рядок\r\n"));
    const TRun run = folder.Run({"export", "Nuz", "--all"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "Другий рядок\nA. так\nB. ні\nC. може\nANSWER: A\n");
}

TEST(BankExport, ReportsAndSkipsWhatItCannotWrite)
{
    TBankFolder folder;
    folder.FillAll();
    fs::remove(folder.File(lvEasy, 5));
    // The first flag is "1 " with a trailing blank, which the export rejects as wrongly laid out.
    folder.Put(lvEasy, 6, "q\r\n\r\n\r\na\r\n1 \r\nb\r\n0\r\nc\r\n0\r\n");
    // Moodle would read the second line as an option, blank after the mark or not.
    folder.Put(lvEasy, 7, "Which degree?\r\nB.Sc or M.Sc\r\n\r\na\r\n1\r\nb\r\n0\r\nc\r\n0\r\n");
    // All three question lines are empty, so the question has no text to export.
    folder.Put(lvEasy, 8, "\r\n\r\n\r\na\r\n1\r\nb\r\n0\r\nc\r\n0\r\n");
    folder.Put(lvEasy, 9, "q\x98\r\n\r\n\r\na\r\n1\r\nb\r\n0\r\nc\r\n0\r\n");
    folder.Put(lvEasy, 21, QuestionText(21));

    const TRun run = folder.Run({"export", "Легкі"});
    EXPECT_EQ(run.Status, 1);
    // The 21 numbers 0 to 20, less the five questions 5 to 9 that are missing or rejected, leave
    // 16 exported questions. Status 1 still comes with those 16 written out.
    EXPECT_EQ(CountOf(run.Out, "ANSWER: "), 16u) << run.Out;
    for (const char* skipped : {"nuz5.tx: файлу немає — пропущено", "nuz6.tx: питання оформлено неправильно",
                                "nuz7.tx: рядок питання «B.Sc or M.Sc»", "nuz8.tx: у питанні немає тексту",
                                "nuz9.tx: файл містить байти"})
        EXPECT_NE(run.Err.find(skipped), std::string::npos) << skipped << "\n" << run.Err;
    EXPECT_EQ(run.Out.find("номер 21"), std::string::npos);

    const TRun all = folder.Run({"export", "Легкі", "--all"});
    // With --all, question 21 is added to the 16, making 17.
    EXPECT_EQ(CountOf(all.Out, "ANSWER: "), 17u) << all.Out;
    EXPECT_EQ(all.Err.find("nuz5.tx"), std::string::npos) << "--all lists only files that exist";
}
