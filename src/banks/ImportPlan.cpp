/*
 * Builds an import plan and saves it. MakePlan reads the level folder and prog.ini's counter,
 * assigns numbers and notes replaced files. PlanImport calls MakePlan on the disk as it stands;
 * SaveImportPlan calls it again under the settings lock. SamePlaces then checks that both runs
 * place and replace the same files, and only then does SaveImportPlan write the files, moving the
 * counter after each one.
 */
#include "banks/ImportPlan.h"

#include <algorithm>

#include "banks/SettingsGuard.h"
#include "core/Errors.h"
#include "core/ProgIni.h"
#include "core/TestRun.h"
#include "core/platform/Files.h"

namespace banks {
namespace {

// The plan as the disk stands now; the caller holds the lock when the plan is to be saved.
TImportPlan MakePlan(const std::string& folder, TLevel level, const TAikenImport& import, TImportMode mode)
{
    TImportPlan plan;
    plan.Level = level;
    plan.Mode = mode;
    // Problems from reading the Aiken file start the skipped list; the sort at the end merges them
    // with placement skips.
    for (const TAikenProblem& problem : import.Problems)
        plan.Skipped.push_back({problem.Line, problem.Message});

    if (!IsFolder(folder + LevelInfo(level).Folder)) {
        plan.Status = ipNoLevelFolder;
        plan.Error = "немає папки " + LevelInfo(level).Folder;
    } else if (const TGuardProblem problem = CheckSettingsReadable(folder, plan.Error); problem != gpNone) {
        plan.Status = problem == gpSettingsNotAFile ? ipSettingsNotAFile : ipSettingsUnreadable;
    }
    // Read before the early return, so a plan that cannot proceed still reports the counter.
    const TProgIni ini(folder + "prog.ini");
    const std::string& key = LevelInfo(level).CounterKey;
    plan.Counter = ini.ReadNumber("NUMBERS", key, 0);
    // Kept apart from Counter because a missing key and an explicit 0 both read as 0.
    plan.CounterPresent = ini.ReadText("NUMBERS", key).has_value();
    plan.CounterAfter = plan.Counter;
    if (plan.Status != ipReady)
        return plan;

    // Kept in 64 bits so next++ cannot overflow. With a counter of 2147483646 and three questions,
    // they get 2147483646 and 2147483647; the third then finds next above last and is skipped.
    int64_t next = mode == TImportMode::FillDrawn ? 0 : plan.Counter;
    const int64_t last = mode == TImportMode::FillDrawn ? QuestionNumbersDrawn - 1 : INT32_MAX;
    for (std::size_t i = 0; i < import.Questions.size(); ++i) {
        const TImportQuestion& question = import.Questions[i];
        if (next > last) {
            plan.Skipped.push_back(
                {question.FirstLine, mode == TImportMode::FillDrawn
                                         ? "номери 0–20 уже зайняли попередні питання файлу; щоб додати це "
                                           "питання, імпортуйте файл ще раз після лічильника"
                                         : "лічильник дійшов до найбільшого можливого номера"});
            continue;
        }
        TPlacedQuestion placed;
        placed.Index = i;
        placed.FirstLine = question.FirstLine;
        // A negative counter numbers questions from below zero; such numbers are never Drawn.
        placed.Number = static_cast<int32_t>(next++);
        placed.File = QuestionFileNamePart(level, placed.Number);
        placed.Drawn = placed.Number >= 0 && placed.Number < QuestionNumbersDrawn;
        const std::string fileName = QuestionFileName(folder, level, placed.Number);
        // Checked without following links, so a folder or a dangling link also counts as replaced.
        // Its bytes are read only when the name leads to a regular file; a read that fails leaves
        // ReplacedBytes empty.
        if (PathKindOf(fileName, lkNoFollow) != pkNone) {
            placed.Replaces = true;
            std::string bytes;
            if (PathKindOf(fileName) == pkFile && !ReadWholeFile(fileName, bytes))
                placed.ReplacedBytes = std::move(bytes);
        }
        // The counter goes past every file the import writes, and never back.
        if (placed.Number >= plan.CounterAfter && placed.Number < INT32_MAX)
            plan.CounterAfter = placed.Number + 1;
        plan.Placed.push_back(std::move(placed));
    }
    // A stable sort keeps the order of entries that share a line.
    std::stable_sort(plan.Skipped.begin(), plan.Skipped.end(),
                     [](const TImportSkip& a, const TImportSkip& b) { return a.Line < b.Line; });
    return plan;
}

// Whether two plans write the same files over the same contents.
bool SamePlaces(const TImportPlan& a, const TImportPlan& b)
{
    // Counter is compared because it sets the numbers in AfterCounter mode. File and Drawn follow
    // from Number, and Skipped is not compared, so a change only in what is skipped does not
    // count.
    if (a.Counter != b.Counter || a.Placed.size() != b.Placed.size())
        return false;
    for (std::size_t i = 0; i < a.Placed.size(); ++i) {
        const TPlacedQuestion& x = a.Placed[i];
        const TPlacedQuestion& y = b.Placed[i];
        if (x.Index != y.Index || x.Number != y.Number || x.Replaces != y.Replaces || x.ReplacedBytes != y.ReplacedBytes)
            return false;
    }
    return true;
}

}  // namespace

std::size_t TImportPlan::ReplacedCount() const
{
    return static_cast<std::size_t>(
        std::count_if(Placed.begin(), Placed.end(), [](const TPlacedQuestion& q) { return q.Replaces; }));
}

std::size_t TImportPlan::UndrawnCount() const
{
    return static_cast<std::size_t>(
        std::count_if(Placed.begin(), Placed.end(), [](const TPlacedQuestion& q) { return !q.Drawn; }));
}

TImportPlan PlanImport(const std::string& folder, TLevel level, const TAikenImport& import, TImportMode mode)
{
    return MakePlan(folder, level, import, mode);
}

TImportSave SaveImportPlan(const std::string& folder, const TAikenImport& import, const TImportPlan& plan)
{
    TImportSave save;
    if (plan.Status != ipReady) {
        save.Status = isNotReady;
        save.Error = plan.Error;
        // The plan comes back as Fresh so the caller sees its status.
        save.Fresh = plan;
        return save;
    }
    // Returns before taking the lock: there is nothing to write.
    if (plan.Placed.empty()) {
        save.Status = isNothingToSave;
        return save;
    }
    const TSettingsGuard guard(folder, false);
    if (guard.Problem != gpNone) {
        save.Status = isNoLock;
        save.Error = guard.Error;
        return save;
    }
    // Made again under the lock: what it finds stays true until the last counter is written.
    save.Fresh = MakePlan(folder, plan.Level, import, plan.Mode);
    if (save.Fresh.Status != ipReady) {
        save.Status = isNotReady;
        save.Error = save.Fresh.Error;
        return save;
    }
    if (!SamePlaces(plan, save.Fresh)) {
        save.Status = isChanged;
        return save;
    }

    // Equal to plan.Counter, since SamePlaces checked it.
    int32_t counter = save.Fresh.Counter;
    for (std::size_t i = 0; i < save.Fresh.Placed.size(); ++i) {
        const TPlacedQuestion& placed = save.Fresh.Placed[i];
        // Set before each write, so on a failure it points at the question concerned.
        save.Failed = i;
        try {
            // Files whose own rights were lost are noted, but the save goes on.
            if (const TSystemError lost = SaveQuestionText(QuestionFileName(folder, plan.Level, placed.Number),
                                                           import.Questions[placed.Index].Text))
                save.RightsNotKept.push_back({placed.Number, SystemReason(lost)});
        } catch (const EFileError& error) {
            save.Status = isFileFailed;
            save.Error = error.what();
            return save;
        }
        save.Numbers.push_back(placed.Number);
        // The counter is written after each file rather than once at the end, so a save cut short
        // leaves no written file at or above the counter. Numbers below the counter, as in filling
        // 0 to 20 with a counter of 30, never write it.
        if (placed.Number >= counter && placed.Number < INT32_MAX) {
            counter = placed.Number + 1;
            try {
                WriteLevelCounter(folder, plan.Level, counter);
            } catch (const EIniWriteError& error) {
                // The file is already written and listed in Numbers; only the counter stayed
                // behind.
                save.Status = isCounterFailed;
                save.Error = error.what();
                return save;
            }
        }
    }
    save.Status = isSaved;
    return save;
}

}  // namespace banks
