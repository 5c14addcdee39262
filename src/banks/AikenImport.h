#pragma once
// Importing an Aiken file as new questions of one level, through the editor's own save: the file
// read and judged question by question, then the sound questions saved as one batch.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "banks/Aiken.h"
#include "core/QuestionStore.h"
#include "core/Questions.h"

namespace banks {

struct TDecodedText {
    std::string Utf8;
    std::string Encoding;  // "UTF-8", "UTF-8 з позначкою BOM", "Windows-1251"
    std::string Error;     // Ukrainian; set when the bytes cannot be taken as text
};

// A byte-order mark means UTF-8; otherwise valid UTF-8 is UTF-8 and anything else Windows-1251.
TDecodedText DecodeImportText(std::string_view bytes);

// The nine-line Windows-1251 text the editor would store for the question: question lines 0-2,
// answers at 3, 5, 7 and their flags at 4, 6, 8, each line ended by CR LF. nullopt with the
// offending line when a text holds a character Windows-1251 cannot hold or a control character.
std::optional<std::string> BuildQuestionText(const TAikenQuestion& question, TAikenProblem& problem);

// A question of the file that can be saved.
struct TImportQuestion {
    int FirstLine = 0;  // where it begins in the file, from 1
    std::string Text;   // the nine lines as the editor stores them, Windows-1251
};

// An Aiken file read for import: how it was decoded, the questions that can be saved, in the
// file's order, and one problem for each question that cannot, in the order of the lines.
struct TAikenImport {
    TDecodedText Decoded;  // Decoded.Error set: the bytes are no text, and nothing else is filled
    std::vector<TImportQuestion> Questions;
    std::vector<TAikenProblem> Problems;
};

TAikenImport ReadAikenImport(std::string_view bytes);

// Saves the questions as new questions of the level in the program folder `folder` (which ends
// with the path separator), as one batch under the settings lock (SaveNewQuestions). Existing
// question files of the numbers the counter gives are replaced only when replace is set.
// Question i of the import lands on number Numbers[i] of the result.
TBatchSaveResult SaveImportedQuestions(const std::string& folder, TLevel level,
                                       const std::vector<TImportQuestion>& questions, bool replace);

}  // namespace banks
