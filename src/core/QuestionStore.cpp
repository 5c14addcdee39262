#include "core/QuestionStore.h"

#include <array>
#include <optional>
#include <set>

#include "core/Errors.h"
#include "core/FileIo.h"
#include "core/ProgIni.h"
#include "core/SettingsLock.h"
#include "core/StaleTemporaries.h"
#include "core/platform/Files.h"

namespace {

constexpr std::string_view CountersSection = "NUMBERS";

// A counter raised past the largest 32-bit value wraps to the smallest, as the decimal text of a
// hand-edited prog.ini allows; it must not be undefined behaviour.
int32_t NextNumber(int32_t number)
{
    return static_cast<int32_t>(static_cast<uint32_t>(number) + 1u);
}

// A folder of the question file's name is no question to replace: creating the file then fails
// with the usual create error. A link stands for a file, whether or not it leads anywhere.
bool QuestionFileExists(const std::string& fileName)
{
    const TPathKind kind = PathKindOf(fileName, lkNoFollow);
    return kind != pkNone && kind != pkFolder;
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
                result.RightsNotKept = SaveQuestionText(result.FileName, text);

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

TBatchSaveResult SaveNewQuestions(const std::string& exeDir, TLevel level, const std::vector<std::string>& texts,
                                  bool replaceExisting)
{
    TBatchSaveResult result;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!IsValidQuestionText(texts[i])) {
            result.Status = bsInvalid;
            result.Failed = i;
            return result;
        }
    }

    const TProgIni ini(exeDir + "prog.ini");
    // Held from reading the counter until the last counter is written back: whatever is looked at
    // on the disk stays true until the batch is done, and no other copy takes a number meanwhile.
    std::optional<TSettingsLock> lock;
    try {
        lock.emplace(SettingsLockFileName(exeDir), ini.FileName());
    } catch (const EIniWriteError& error) {
        result.Status = bsNoLock;
        result.Error = error.what();
        return result;
    } catch (const ESettingsBusy& busy) {
        result.Status = bsLockBusy;
        result.Error = busy.what();
        return result;
    }
    RemoveStaleTemporaries(exeDir);  // what saves killed earlier left behind

    // A prog.ini that cannot be read gives every counter as 0: the batch would write over the
    // files the counters stood past and then fail to move the counter on. Nothing starts. What is
    // no file at all is not even opened: a named pipe would block the read.
    const TPathKind settingsKind = PathKindOf(ini.FileName());
    if (settingsKind == pkFolder || settingsKind == pkOther) {
        result.Status = bsSettingsNotAFile;
        result.Error = "Unable to write to " + ini.FileName();
        return result;
    }
    std::string settings;
    if (const TSystemError error = ReadWholeFile(ini.FileName(), settings); error && error.Kind != ekNotFound) {
        result.Status = bsSettingsUnreadable;
        result.Error = "Cannot open file \"" + ini.FileName() + "\". " + SystemReason(error);
        return result;
    }

    std::array<int32_t, AllLevels.size()> counters{};
    for (TLevel each : AllLevels)
        counters[each] = ini.ReadNumber(CountersSection, LevelInfo(each).CounterKey, 0);
    result.FirstNumber = counters[level];
    result.CounterPresent = ini.ReadText(CountersSection, LevelInfo(level).CounterKey).has_value();

    std::vector<int32_t> numbers;
    std::vector<bool> existed;
    for (int32_t number = counters[level]; numbers.size() < texts.size(); number = NextNumber(number)) {
        const std::string fileName = QuestionFileName(exeDir, level, number);
        numbers.push_back(number);
        existed.push_back(QuestionFileExists(fileName));
        if (existed.back())
            result.InTheWay.push_back(fileName);
    }
    if (!result.InTheWay.empty() && !replaceExisting) {
        result.Status = bsInTheWay;
        return result;
    }

    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string fileName = QuestionFileName(exeDir, level, numbers[i]);
        result.Failed = i;
        try {
            if (const TSystemError lost = SaveQuestionText(fileName, texts[i]))
                result.RightsNotKept.emplace_back(fileName, lost);
        } catch (const EFileError& error) {
            result.Status = bsFileFailed;
            result.Error = error.what();
            return result;
        }
        result.Numbers.push_back(numbers[i]);
        if (existed[i])
            result.Replaced.push_back(fileName);

        // The counter moves past each file as soon as it is written, so a batch cut short leaves
        // no file above the counter. The first write puts all four counters down as the editor's
        // save does; after it the other three are on the disk and unchanged under the lock, so
        // only the level's own is written again.
        counters[level] = NextNumber(numbers[i]);
        try {
            for (TLevel each : AllLevels)
                if (i == 0 || each == level)
                    ini.WriteNumber(CountersSection, LevelInfo(each).CounterKey, counters[each]);
        } catch (const EIniWriteError& error) {
            result.Status = bsCounterFailed;
            result.Error = error.what();
            return result;
        }
    }
    result.Status = bsSaved;
    return result;
}
