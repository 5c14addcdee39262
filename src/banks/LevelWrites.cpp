#include "banks/LevelWrites.h"

#include "banks/SettingsGuard.h"
#include "core/Errors.h"
#include "core/ProgIni.h"
#include "core/TestRun.h"
#include "core/platform/Files.h"

namespace banks {
namespace {

constexpr std::string_view CountersSection = "NUMBERS";

TWriteStatus StatusOf(TGuardProblem problem)
{
    switch (problem) {
    case gpNoLock: return wsNoLock;
    case gpSettingsNotAFile: return wsSettingsNotAFile;
    case gpSettingsUnreadable: return wsSettingsUnreadable;
    case gpNone: break;
    }
    return wsSaved;
}

// Anything standing at the name takes the number, a folder or a link that leads nowhere included:
// a new question is never written where something already is.
bool NumberTaken(const std::string& folder, TLevel level, int32_t number)
{
    return PathKindOf(QuestionFileName(folder, level, number), lkNoFollow) != pkNone;
}

// Writes the question to result.FileName: false, with wsFileFailed and the error, where it could
// not; a replaced file whose own rights did not carry over is noted in the result.
bool WriteQuestionFile(TWriteResult& result, std::string_view text)
{
    try {
        if (const TSystemError lost = SaveQuestionText(result.FileName, text))
            result.RightsNotKept = SystemReason(lost);
    } catch (const EFileError& error) {
        result.Status = wsFileFailed;
        result.Error = error.what();
        return false;
    }
    return true;
}

}  // namespace

int32_t ReadLevelCounter(const std::string& folder, TLevel level)
{
    return TProgIni(folder + "prog.ini").ReadNumber(CountersSection, LevelInfo(level).CounterKey, 0);
}

TWriteResult SaveQuestionAt(const std::string& folder, TLevel level, int32_t number, std::string_view text,
                            const TSeenFile& seen, bool overwriteAnyway)
{
    TWriteResult result;
    result.Number = number;
    result.FileName = QuestionFileName(folder, level, number);
    if ((result.Check = CheckQuestionText(text)) != qcValid) {
        result.Status = wsInvalid;
        return result;
    }
    const TSettingsGuard guard(folder, false);
    if (guard.Problem != gpNone) {
        result.Status = StatusOf(guard.Problem);
        result.Error = guard.Error;
        return result;
    }
    result.Counter = ReadLevelCounter(folder, level);

    if (!overwriteAnyway) {
        // Looked at under the lock, so what is compared is what the write replaces: no other copy
        // can save between the two.
        std::optional<std::string> now;
        std::string bytes;
        if (const TSystemError error = ReadWholeFile(result.FileName, bytes)) {
            if (error.Kind != ekNotFound) {
                result.Status = wsFileFailed;
                result.Error = "Cannot open file \"" + result.FileName + "\". " + SystemReason(error);
                return result;
            }
        } else {
            now = std::move(bytes);
        }
        if (now != seen) {
            result.Status = wsChanged;
            result.Current = std::move(now);
            return result;
        }
    }
    if (!WriteQuestionFile(result, text))
        return result;
    result.Status = wsSaved;
    return result;
}

std::optional<int32_t> FreeQuestionNumber(const std::string& folder, TLevel level, int32_t counter)
{
    for (int32_t number = 0; number < QuestionNumbersDrawn; ++number)
        if (!NumberTaken(folder, level, number))
            return number;
    // Past the numbers a test draws the counter decides, as it does for the editor. The search is
    // bounded by the files a folder can hold, not by the range of numbers.
    int64_t number = counter < QuestionNumbersDrawn ? QuestionNumbersDrawn : counter;
    for (; number <= INT32_MAX; ++number)
        if (!NumberTaken(folder, level, static_cast<int32_t>(number)))
            return static_cast<int32_t>(number);
    return std::nullopt;
}

TWriteResult SaveQuestionAtFreeNumber(const std::string& folder, TLevel level, std::string_view text)
{
    TWriteResult result;
    if ((result.Check = CheckQuestionText(text)) != qcValid) {
        result.Status = wsInvalid;
        return result;
    }
    const TSettingsGuard guard(folder, true);
    if (guard.Problem != gpNone) {
        result.Status = StatusOf(guard.Problem);
        result.Error = guard.Error;
        return result;
    }
    result.Counter = ReadLevelCounter(folder, level);
    const std::optional<int32_t> number = FreeQuestionNumber(folder, level, result.Counter);
    if (!number) {
        result.Status = wsNoFreeNumber;
        return result;
    }
    result.Number = *number;
    result.FileName = QuestionFileName(folder, level, *number);
    if (!WriteQuestionFile(result, text))
        return result;
    // A number at or past the counter would be the editor's next: the counter goes past it. A
    // question on the largest number leaves the counter where it is, as no counter lies past it.
    if (*number >= result.Counter && *number < INT32_MAX) {
        try {
            WriteLevelCounter(folder, level, *number + 1);
        } catch (const EIniWriteError& error) {
            result.Status = wsCounterFailed;
            result.Error = error.what();
            return result;
        }
        result.Counter = *number + 1;
        result.CounterMoved = true;
    }
    result.Status = wsSaved;
    return result;
}

TWriteResult SetLevelCounter(const std::string& folder, TLevel level, int32_t value)
{
    TWriteResult result;
    const TSettingsGuard guard(folder, true);
    if (guard.Problem != gpNone) {
        result.Status = StatusOf(guard.Problem);
        result.Error = guard.Error;
        return result;
    }
    result.Counter = ReadLevelCounter(folder, level);
    try {
        WriteLevelCounter(folder, level, value);
    } catch (const EIniWriteError& error) {
        result.Status = wsCounterFailed;
        result.Error = error.what();
        return result;
    }
    result.Counter = value;
    result.CounterMoved = true;
    result.Status = wsSaved;
    return result;
}

}  // namespace banks
