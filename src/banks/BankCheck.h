#pragma once
// Checking a program folder's four question banks the way a test and the editor will meet them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Questions.h"

namespace banks {

enum class TSeverity { Error, Warning, Info };

// One finding about one level. Message is Ukrainian UTF-8 and names the file where there is one;
// the other fields carry the same facts for scripts.
struct TFinding {
    TSeverity Severity = TSeverity::Error;
    std::string Kind;    // folder, missing, unreadable, invalid, encoding, utf8, undrawn, misnamed, counter,
                         // settings
    std::string Reason;  // folder: none when it is missing, unreadable when it cannot be listed;
                         // invalid: badFlag, twoCorrect, threeCorrect, noCorrect;
                         // counter: notNumber, negative, nextExists, belowHighest;
                         // settings: notAFile, unreadable
    std::string Message;
    std::optional<int32_t> Number;
    std::string File;  // name inside the level folder; folder: the level folder's name
    std::optional<int> Line;      // invalid: the flag line, counted from 0 as in the file format
    std::optional<int> Lines;     // invalid: how many lines the file has
    std::optional<std::size_t> Offset;  // encoding: the byte's offset in the file
    std::optional<int> Byte;            // encoding: the byte's value
    std::vector<std::string> Files;     // undrawn, misnamed: the files concerned
    std::optional<int32_t> Suggested;   // counter: a value that collides with no file, when there is one
};

struct TLevelReport {
    TLevel Level = lvEasy;
    int Present = 0;                 // how many of the files 0..20 exist
    std::vector<int32_t> Missing;    // numbers 0..20 without a file
    std::optional<int32_t> Highest;  // the highest question number on disk
    std::optional<std::string> CounterText;  // the counter as prog.ini holds it (UTF-8)
    int32_t Counter = 0;             // the number the editor will give next
    std::vector<TFinding> Findings;

    bool Ok() const;  // complete and valid: no finding of severity Error
    int Count(TSeverity severity) const;
};

struct TBankReport {
    std::string Folder;  // ends with the path separator
    std::vector<TFinding> Findings;  // about the program folder as a whole: prog.ini
    std::array<TLevelReport, 4> Levels;
    // Temporaries that killed saves left behind ("Nuz/.nuz3.tx.tmp-..."): harmless, and swept by
    // the next save, so they do not make the banks fail.
    std::vector<std::string> StaleTemporaries;

    bool Ok() const;  // every level Ok; findings about prog.ini are warnings
};

// folder ends with the path separator and exists.
TBankReport CheckBank(const std::string& folder);

// The first byte that is no Windows-1251 text: 0x98, which has no character, or a control byte
// other than tab, CR and LF.
std::optional<std::size_t> FirstNonTextByte(std::string_view bytes);

// Valid multi-byte UTF-8: a file saved in the wrong code page.
bool LooksLikeUtf8(std::string_view bytes);

// How many lines a text has, not counting the empty piece after a final line break.
int CountLines(std::string_view text);

}  // namespace banks
