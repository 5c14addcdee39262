/*
 * Turns the bytes of an Aiken file into questions ready for the editor's save. DecodeImportText
 * settles the encoding and yields UTF-8, and ParseAiken judges the structure. BuildQuestionText
 * converts each parsed question to the editor's nine-line Windows-1251 text. ReadAikenImport joins
 * the parse problems and the conversion problems into one list in line order.
 * SaveImportedQuestions hands the texts, in import order, to SaveNewQuestions as one batch.
 */
#include "banks/AikenImport.h"

#include <algorithm>
#include <vector>

#include "core/Cp1251.h"
#include "core/Utf8.h"

namespace banks {
namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

}  // namespace

TDecodedText DecodeImportText(std::string_view bytes)
{
    TDecodedText decoded;
    // UTF-16 byte-order marks are tested first: 0xFF and 0xFE never occur in valid UTF-8, so such
    // a file would otherwise fall through to the Windows-1251 branch and import as garbage.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        decoded.Error = "файл у кодуванні UTF-16; збережіть його як UTF-8 або Windows-1251";
        return decoded;
    }
    // The mark is stripped before validation. With a mark present, invalid UTF-8 is an error and
    // is not silently retried as Windows-1251.
    if (bytes.starts_with(Utf8Bom)) {
        bytes.remove_prefix(Utf8Bom.size());
        if (!IsValidUtf8(bytes)) {
            decoded.Error = "файл починається позначкою UTF-8 (BOM), але містить байти, що не є UTF-8";
            return decoded;
        }
        decoded.Utf8 = bytes;
        decoded.Encoding = "UTF-8 з позначкою BOM";
    } else if (IsValidUtf8(bytes)) {
        decoded.Utf8 = bytes;
        decoded.Encoding = "UTF-8";
    } else {
        decoded.Utf8 = Cp1251ToUtf8(bytes);
        decoded.Encoding = "Windows-1251";
    }
    return decoded;
}

std::optional<std::string> BuildQuestionText(const TAikenQuestion& question, TAikenProblem& problem)
{
    // Text lines come first and the three answers after them, so converted[i] is question line i
    // for i < TextLines.size(), and answer k sits at index TextLines.size() + k.
    std::vector<const TAikenLine*> sources;
    for (const TAikenLine& line : question.TextLines)
        sources.push_back(&line);
    for (const TAikenLine& answer : question.Answers)
        sources.push_back(&answer);

    std::vector<std::string> converted;
    for (const TAikenLine* source : sources) {
        const TCp1251Result result = Utf8ToCp1251(source->Text);
        // The line is set before the result is judged, so on any failure below the problem already
        // names the line being converted.
        problem.Line = source->Number;
        if (!result.Ok) {
            const char32_t c = result.FirstUnmappable;
            // U+FFFD gets its own message, because the character it replaced cannot be named.
            if (c == 0xFFFD)
                problem.Message = "незрозумілий символ (U+FFFD): файл пошкоджено або збережено в іншому кодуванні";
            else
                problem.Message = "символ «" + EncodeUtf8(c) + "» (" + CodePointName(c) +
                                  ") не можна записати у Windows-1251 — замініть його";
            return std::nullopt;
        }
        for (const char byte : result.Bytes) {
            const auto b = static_cast<unsigned char>(byte);
            // The test runs on the converted Windows-1251 bytes. Tab is the only control byte
            // allowed, since line breaks inside a text would shift the nine-line layout.
            if ((b < 0x20 && b != '\t') || b == 0x7F) {
                problem.Message = "керувальний символ " + CodePointName(b) + " — такого в питанні бути не може";
                return std::nullopt;
            }
        }
        converted.push_back(result.Bytes);
    }

    const std::size_t textLines = question.TextLines.size();
    std::string text;
    for (std::size_t i = 0; i < 3; ++i)
        text += (i < textLines ? converted[i] : std::string()) + "\r\n";
    for (std::size_t k = 0; k < 3; ++k) {
        text += converted[textLines + k] + "\r\n";
        text += (static_cast<int>(k) == question.Correct ? "1" : "0") + std::string("\r\n");
    }
    return text;
}

TAikenImport ReadAikenImport(std::string_view bytes)
{
    TAikenImport import;
    import.Decoded = DecodeImportText(bytes);
    if (!import.Decoded.Error.empty())
        return import;
    const TAikenParse parsed = ParseAiken(import.Decoded.Utf8);
    import.Problems = parsed.Problems;
    for (const TAikenQuestion& question : parsed.Questions) {
        TAikenProblem problem;
        if (auto text = BuildQuestionText(question, problem))
            import.Questions.push_back({question.FirstLine, std::move(*text)});
        else
            import.Problems.push_back(std::move(problem));
    }
    std::stable_sort(import.Problems.begin(), import.Problems.end(),
                     [](const TAikenProblem& a, const TAikenProblem& b) { return a.Line < b.Line; });
    return import;
}

TBatchSaveResult SaveImportedQuestions(const std::string& folder, TLevel level,
                                       const std::vector<TImportQuestion>& questions, bool replace)
{
    // Only the texts go on, in import order, so Numbers[i] of the result belongs to questions[i].
    // FirstLine is not passed on.
    std::vector<std::string> texts;
    for (const TImportQuestion& question : questions)
        texts.push_back(question.Text);
    return SaveNewQuestions(folder, level, texts, replace);
}

}  // namespace banks
