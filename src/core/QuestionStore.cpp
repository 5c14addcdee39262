#include "core/QuestionStore.h"

#include <array>
#include <filesystem>
#include <set>

#include "core/ProgIni.h"
#include "core/SettingsLock.h"
#include "core/StaleTemporaries.h"

namespace {

constexpr std::string_view CountersSection = "NUMBERS";

// A counter raised past the largest 32-bit value wraps to the smallest, as the decimal text of a
// hand-edited prog.ini allows; it must not be undefined behaviour.
int32_t NextNumber(int32_t number)
{
    return static_cast<int32_t>(static_cast<uint32_t>(number) + 1u);
}

// A folder of the question file's name is no question to replace: creating the file then fails
// with the usual create error.
bool QuestionFileExists(const std::string& fileName)
{
    std::error_code error;
    const auto status = std::filesystem::symlink_status(fileName, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

}  // namespace

TSaveResult SaveNewQuestion(const std::string& exeDir, TLevel level, std::string_view text,
                            const TConfirmReplace& confirmReplace)
{
    const TProgIni ini(exeDir + "prog.ini");
    const std::string lockFileName = SettingsLockFileName(exeDir);
    // Files the teacher has agreed to replace during this save. Only these may be overwritten.
    std::set<std::string> confirmed;

    for (;;) {
        TSaveResult result;
        {
            // Held from reading the counters to writing them back, and released on every way out.
            // Never held while the teacher is asked: the question may stay unanswered for minutes,
            // and every other copy sharing the folder would wait for the lock all that time.
            const TSettingsLock lock(lockFileName, ini.FileName());
            RemoveStaleTemporaries(exeDir);  // what saves killed earlier left behind

            std::array<int32_t, AllLevels.size()> counters{};
            for (TLevel each : AllLevels)
                counters[each] = ini.ReadNumber(CountersSection, LevelInfo(each).CounterKey, 0);

            result.Number = counters[level];
            result.FileName = QuestionFileName(exeDir, level, result.Number);

            if (!IsValidQuestionText(text)) {
                result.Status = ssInvalid;
                return result;
            }
            // The counter alone gives the number, so a file of that number means the counters were
            // lost, reset or edited, or an earlier counter write failed: replacing it is the
            // teacher's call.
            if (!QuestionFileExists(result.FileName) || confirmed.count(result.FileName) != 0) {
                SaveQuestionText(result.FileName, text);

                counters[level] = NextNumber(counters[level]);
                for (TLevel each : AllLevels)
                    ini.WriteNumber(CountersSection, LevelInfo(each).CounterKey, counters[each]);

                result.Status = ssSaved;
                return result;
            }
        }
        // Asked with the lock released. Another copy may save meanwhile and move the counter on,
        // so a Yes only leads to reading the counters afresh: the number found then may lead to a
        // free file, to the file just confirmed, or to another existing file that needs its own Yes.
        if (!(confirmReplace && confirmReplace(result.FileName))) {
            result.Status = ssDeclined;
            return result;
        }
        confirmed.insert(result.FileName);
    }
}
