/*
 * Exports one level's questions as Aiken text. It first checks that the level folder exists. It
 * then picks the numbers to try: every listed question file when all is set, otherwise each drawn
 * number from 0 up to QuestionNumbersDrawn. Each number passes, in order, checks for a present
 * file, a readable file, Windows-1251 bytes, a valid question layout and a parsable question
 * before FormatAikenQuestion converts it. A failure is reported on err, counted, and the loop goes
 * on. The return is 1 if anything was skipped.
 */
#include "bank/AikenExport.h"

#include <vector>

#include "bank/Aiken.h"
#include "bank/BankCheck.h"
#include "bank/BankFiles.h"
#include "bank/LevelName.h"
#include "core/Errors.h"
#include "core/TestRun.h"

namespace bank {

int ExportAiken(TLevel level, const std::string& folder, bool all, std::ostream& out, std::ostream& err)
{
    const TLevelInfo& info = LevelInfo(level);
    // A missing level folder stops the export before anything is listed or written, so out
    // receives nothing.
    if (!IsFolder(folder + info.Folder)) {
        err << "У папці програми " << folder << " немає папки " << info.Folder << " рівня «"
            << LevelCaption(level) << "».\n";
        return 1;
    }
    const TLevelFiles files = ListLevelFiles(folder, level);
    std::vector<int32_t> numbers;
    if (all) {
        for (const auto& entry : files.Questions)
            numbers.push_back(entry.first);
    } else {
        // Without all, each drawable number is tried even if it has no file, so gaps show up as
        // skipped questions and make the return 1.
        for (int32_t number = 0; number < QuestionNumbersDrawn; ++number)
            numbers.push_back(number);
    }

    int skipped = 0;
    int written = 0;
    for (const int32_t number : numbers) {
        const std::string name = info.Prefix + std::to_string(number) + ".tx";
        const auto skip = [&](const std::string& why) {
            err << name << ": " << why << " — пропущено\n";
            ++skipped;
        };
        // The checks run from cheapest to costliest. The byte check comes before the layout check,
        // so an encoding problem gets its own message.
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
        // A read failure at this stage is reported and skipped like the earlier one, rather than
        // ending the whole export.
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
        // written is still 0 for the first question, so only the second and later questions are
        // preceded by a newline.
        out << (written ? "\n" : "") << *aiken;
        ++written;
    }
    out.flush();
    // With 21 numbers tried and 2 missing files, err gets "Експортовано питань: 19, пропущено: 2."
    // and the function returns 1.
    err << "Експортовано питань: " << written << (skipped ? ", пропущено: " + std::to_string(skipped) : "")
        << ".\n";
    return skipped ? 1 : 0;
}

}  // namespace bank
