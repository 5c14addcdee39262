/*
 * Builds one level's questions as a single Aiken text. It chooses the numbers first: every
 * numbered file the level folder lists, or the drawn range starting at 0. Each number then passes,
 * in order, the presence, read, encoding and structure checks that the bank check also reports on.
 * It is then read as a question and formatted by FormatAikenQuestion. A number that fails any step
 * goes to Skipped with the reason of the first step it fails, and the rest are appended in number
 * order.
 */
#include "banks/AikenExport.h"

#include "banks/Aiken.h"
#include "banks/BankCheck.h"
#include "banks/BankFiles.h"
#include "core/Errors.h"
#include "core/TestRun.h"
#include "core/platform/Files.h"

namespace banks {

TAikenExport ExportAikenLevel(const std::string& folder, TLevel level, bool all)
{
    TAikenExport result;
    const TLevelInfo& info = LevelInfo(level);
    if (!IsFolder(folder + info.Folder)) {
        result.LevelFolderMissing = true;
        return result;
    }
    const TLevelFiles files = ListLevelFiles(folder, level);
    std::vector<int32_t> numbers;
    if (all) {
        for (const auto& entry : files.Questions)
            numbers.push_back(entry.first);
    } else {
        // Drawn numbers are listed even when no file exists, so a missing drawn question shows up
        // in Skipped instead of vanishing from the export.
        for (int32_t number = 0; number < QuestionNumbersDrawn; ++number)
            numbers.push_back(number);
    }

    for (const int32_t number : numbers) {
        const std::string name = QuestionFileNamePart(level, number);
        const auto skip = [&](const std::string& why) { result.Skipped.push_back({name, why}); };
        if (!files.Questions.contains(number)) {
            skip("файлу немає");
            continue;
        }
        const std::string path = QuestionFileName(folder, level, number);
        std::string bytes;
        if (const TSystemError error = ReadWholeFile(path, bytes)) {
            skip("не вдається прочитати (" + SystemReason(error) + ")");
            continue;
        }
        // The encoding test comes before the structure test, so a file in the wrong encoding is
        // reported as such and not as a badly laid out question.
        if (FirstNonTextByte(bytes) || LooksLikeUtf8(bytes)) {
            skip("файл містить байти, що не є текстом Windows-1251 (див. «rotanik-bank check»)");
            continue;
        }
        if (!IsValidQuestionText(bytes)) {
            skip("питання оформлено неправильно (див. «rotanik-bank check»)");
            continue;
        }
        std::string reason;
        TQuestion question;
        // The earlier checks judged the bytes already read, but ReadQuestionFile reads the file
        // again, and an EFileError from it becomes a skip so one bad file does not end the export.
        try {
            question = ReadQuestionFile(path);
        } catch (const EFileError& error) {
            skip(std::string("не вдається прочитати (") + error.what() + ")");
            continue;
        }
        const auto aiken = FormatAikenQuestion(question, reason);
        if (!aiken) {
            skip(reason);
            continue;
        }
        // FormatAikenQuestion ends with a single LF, so prefixing "\n" to every question but the
        // first leaves exactly one blank line between questions, e.g. "...ANSWER: A\n" + "\n" +
        // "next question...".
        result.Text += (result.Written ? "\n" : "") + *aiken;
        ++result.Written;
    }
    return result;
}

}  // namespace banks
