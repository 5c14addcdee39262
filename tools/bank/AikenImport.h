#pragma once
// Importing an Aiken file as new questions of one level, through the editor's own save.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "bank/Aiken.h"
#include "core/Questions.h"

namespace bank {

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

struct TImportOptions {
    bool Replace = false;      // existing question files of the numbers to be written may be replaced
    bool SkipInvalid = false;  // save the sound questions and list the others, instead of refusing the file
};

// folder ends with the path separator. Validates the whole file first and, unless SkipInvalid is
// set, saves nothing unless every question is sound. All questions go to the disk as one batch
// under the settings lock. Returns the exit status: 0 saved, 1 refused or failed, ExitSkipped
// saved with some questions skipped.
int ImportAikenFile(TLevel level, const std::string& fileName, const std::string& folder,
                    const TImportOptions& options, std::ostream& out, std::ostream& err);

}  // namespace bank
