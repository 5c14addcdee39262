/*
 * Reads one question file of the bank as it stands now and sets it beside a question version
 * recorded by tests. It resolves the file name from the version's level and number and checks what
 * is at that path. It reads at most about a megabyte and compares the fingerprint of the raw bytes
 * with the version's, giving qnSame or qnChanged. In both of those states it decodes the three
 * question lines and three options from CP1251, and picks the option marked correct.
 */
#include "results/QuestionNow.h"

#include <vector>

#include "core/Cp1251.h"
#include "core/Questions.h"
#include "core/Sha256.h"
#include "core/platform/Files.h"

namespace results {
namespace {

// A question file is nine short lines; anything far larger is no question the program wrote.
constexpr std::uint64_t LargestQuestionFile = 1024 * 1024;

}  // namespace

TQuestionNow ReadQuestionNow(const std::string& programFolder, const TQuestionVersion& version)
{
    TQuestionNow now;
    now.FileName = QuestionFileName(programFolder, version.Level, version.Number);
    TSystemError error;
    switch (PathKindOf(now.FileName, lkFollow, error)) {
    case pkFile:
        break;
    case pkNone:
        // A missing file keeps the default qnMissing state, with no error.
        if (error.Kind == ekNotFound || error.Kind == ekNotFolder)
            return now;
        now.State = qnUnreadable;
        now.Error = error;
        return now;
    case pkFolder:
    case pkOther:
    case pkLink:
        now.State = qnUnreadable;
        // Folders, links and special files all get the same is-a-folder error, so the caller shows
        // one reason.
        now.Error = SystemErrorOfKind(ekIsFolder);
        return now;
    }
    std::uint64_t size = 0;
    // The size limit applies only when the size could be read. Otherwise ReadWholeFile reports the
    // failure.
    if (!FileSizeOf(now.FileName, size) && size > LargestQuestionFile) {
        now.State = qnTooLarge;
        return now;
    }
    std::string bytes;
    if ((now.Error = ReadWholeFile(now.FileName, bytes))) {
        now.State = qnUnreadable;
        return now;
    }
    // The fingerprint is computed over the raw bytes before decoding, so any byte change gives
    // qnChanged even if the text looks the same.
    now.State = QuestionFingerprint(bytes) == version.Fingerprint ? qnSame : qnChanged;
    std::vector<std::string> lines = SplitQuestionText(bytes);
    // Padding to nine lines lets a short or damaged file read as empty strings instead of going
    // out of range.
    lines.resize(9);
    int correct = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        now.Lines[k] = Cp1251ToUtf8(lines[k]);
        now.Options[k] = Cp1251ToUtf8(lines[3 + 2 * k]);
        if (lines[4 + 2 * k] == "1") {
            ++correct;
            now.Key = static_cast<int>(k);
        }
    }
    // Key is kept only when exactly one flag is "1". Flags "0","1","0" give Key 1; "1","1","0"
    // give -1.
    if (correct != 1)
        now.Key = -1;
    return now;
}

}  // namespace results
