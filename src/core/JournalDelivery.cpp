/*
 * Moves finished tests' rows into the Results journal through the user's pending folder. Deliver
 * lists what waits, writes the new test ahead into that folder, then appends every part file by
 * file, updating or removing each pending entry as parts go in. A file that fails once is skipped
 * for the rest of the round, so rows of one file keep their order. Tests neither appended nor kept
 * are counted for the object's whole life, and JournalStateText turns the resulting state into the
 * window's message.
 */
#include "core/JournalDelivery.h"

#include <set>

#include "core/Errors.h"
#include "core/FileHolders.h"
#include "core/platform/Files.h"
#include "core/platform/Locks.h"
#include "core/platform/Machine.h"
#include "core/platform/Paths.h"

TJournalDelivery::TJournalDelivery(std::string exeDir, TJournalOptions options)
    : FExeDir(std::move(exeDir)), FOptions(std::move(options)), FPending(FOptions.StateFolder)
{
}

void TJournalDelivery::LearnNames()
{
    // Looked up once: the user database may be a network service.
    if (FNamesKnown)
        return;
    // Only empty names are looked up, so names given in the options stand.
    if (FOptions.Computer.empty())
        FOptions.Computer = CurrentComputerName();
    if (FOptions.Login.empty())
        FOptions.Login = CurrentLoginName();
    FNamesKnown = true;
}

// The answers part is added only when there are answer rows; its Lines are each row's formatted
// line, joined in order.
TPendingTest TJournalDelivery::PendingOf(const TFinishedTest& test, const std::string& results)
{
    TPendingTest pending;
    pending.Computer = test.Journal.Computer;
    pending.Results = results;
    pending.Parts.push_back(JournalPartOf(test.Journal));
    if (!test.Answers.empty()) {
        TJournalPart answers{jkAnswers, AnswersFileName(test.Journal.Computer, test.Journal.Login), std::string()};
        for (const TAnswerRecord& row : test.Answers)
            answers.Lines += FormatAnswerLine(row);
        pending.Parts.push_back(std::move(answers));
    }
    return pending;
}

std::string JournalFailureText(const std::string& fileName, const TJournalAppend& append,
                               const std::vector<TFileHolder>& holders)
{
    // Checks run from the most specific: busy, a journal switched off, a network failure, a write
    // cut short without a code, a denial, then any other error.
    const std::string file = "«" + fileName + "»";
    if (append.Busy) {
        if (!holders.empty())
            return "файл " + file + " зайнятий: його тримає " + DescribeHolders(holders);
        return "файл " + file + " зайнятий іншою програмою (наприклад, його відкрито в Excel)";
    }
    if (append.Outcome == TJournalOutcome::Off)
        return "папки журналу Results більше немає";
    if (IsNetworkFailure(append.Error))
        return "папка журналу недоступна (" + SystemReason(append.Error) + ")";
    if (append.Error.Code == 0)
        return "запис у файл " + file + " обірвався";
    if (append.Error.Kind == ekDenied)
        return "немає дозволу записувати у файл " + file + " (" + SystemReason(append.Error) + ")";
    return "не вдалося записати у файл " + file + " (" + SystemReason(append.Error) + ")";
}

TJournalState TJournalDelivery::Deliver(std::optional<TFinishedTest> test)
{
    TJournalState state;
    // Starts from the lost count of earlier calls, so a later call still reports tests lost before
    // it.
    state.Lost = FLost;
    state.LostReason = FLostReason;

    const std::string results = ResultsFolderName(FExeDir);
    // Switched off: nothing is written and nothing is kept. A Results folder out of a network's
    // reach is no switch: its rows wait.
    TSystemError lookError;
    // Only a Results path that is no folder, and not for a network failure, counts as switched
    // off; an unreachable share goes on so rows are kept.
    if (PathKindOf(results, lkFollow, lookError) != pkFolder && !IsNetworkFailure(lookError))
        return state;

    LearnNames();
    struct TItem {
        std::string Name;  // its file in the pending folder; empty where it could not be kept
        TPendingTest Test;
        bool Fresh = false;  // never tried: it cannot be in the files yet
    };
    std::vector<TItem> items;
    const TSystemError openError = FPending.Open();
    if (!openError) {
        int unreadable = 0;
        for (TPendingFolder::TEntry& entry : FPending.List(FOptions.Computer, results, unreadable))
            items.push_back({std::move(entry.Name), std::move(entry.Test), false});
    }
    // When the pending folder could not be opened, nothing is listed, and the new test is not
    // written ahead either, since keepError already holds that failure.
    TSystemError keepError = openError;
    if (test) {
        // The learned names overwrite whatever the rows carried, so each row names this computer
        // and login.
        test->Journal.Computer = FOptions.Computer;
        test->Journal.Login = FOptions.Login;
        for (TAnswerRecord& row : test->Answers) {
            row.Computer = FOptions.Computer;
            row.Login = FOptions.Login;
        }
        // The fresh test goes last in items, so it is appended after everything that waits for the
        // same files.
        TItem fresh{std::string(), PendingOf(*test, results), true};
        // Written ahead: from here on the rows survive whatever stops their append.
        if (!keepError)
            keepError = FPending.Add(fresh.Test, fresh.Name);
        // An empty Name marks a test that is not kept; if its append fails too, it is counted as
        // lost below.
        if (keepError)
            fresh.Name.clear();
        items.push_back(std::move(fresh));
    }

    // A file that failed once is not tried again in this round, so that no later row of it can
    // pass one that waits.
    std::set<std::string> failedFiles;
    std::string reason;
    for (TItem& item : items) {
        std::vector<TJournalPart> left;
        bool changed = false;
        for (TJournalPart& part : item.Test.Parts) {
            if (failedFiles.count(part.FileName) != 0) {
                left.push_back(std::move(part));
                continue;
            }
            // Passing !item.Fresh lets AppendJournalPart search a retried test's whole file for
            // lines an earlier try may have written, instead of only the tail.
            const TJournalAppend append = AppendJournalPart(results, part, !item.Fresh, FOptions.LockWait);
            if (append.Outcome == TJournalOutcome::Written) {
                changed = true;
                continue;
            }
            const std::string path = results + PathSeparator + part.FileName;
            // Holders are looked up only for a busy file, and reason keeps only the latest
            // failure.
            reason = JournalFailureText(part.FileName, append, append.Busy ? FileHolders(path) : std::vector<TFileHolder>());
            failedFiles.insert(part.FileName);
            left.push_back(std::move(part));
        }
        item.Test.Parts = std::move(left);
        if (item.Test.Parts.empty()) {
            if (!item.Name.empty())
                FPending.Remove(item.Name);  // a file that stays is found written at the next try
            continue;
        }
        if (!item.Name.empty()) {
            // Only when some part went in is the entry rewritten with what is left; should that
            // rewrite fail, the part already written is found in its file at the next try.
            if (changed)
                FPending.Update(item.Name, item.Test);  // a failure keeps the whole test, which is as good
            ++state.Waiting;
            continue;
        }
        // Neither appended nor kept.
        ++FLost;
        // The reason kept is that of the latest lost test, while FLost counts all of them.
        FLostReason = reason + "; зберегти його в профілі користувача теж не вдалося (" + SystemReason(keepError) + ")";
        state.Lost = FLost;
        state.LostReason = FLostReason;
    }
    if (state.Waiting > 0)
        state.Reason = reason.empty() ? std::string("його ще не вдалося дописати") : reason;
    return state;
}

std::string JournalStateText(const TJournalState& state)
{
    std::string text;
    // One waiting test gets the singular wording and several get their count; lost tests add a
    // second paragraph after a blank line.
    if (state.Waiting == 1)
        text = "Результат тесту ще не записано в журнал: " + state.Reason +
               ". Він зберігається на цьому комп'ютері, і програма допише його сама, щойно це стане можливо.";
    else if (state.Waiting > 1)
        text = "Результати тестів (" + std::to_string(state.Waiting) + ") ще не записано в журнал: " + state.Reason +
               ". Вони зберігаються на цьому комп'ютері, і програма допише їх сама, щойно це стане можливо.";
    if (state.Lost > 0) {
        if (!text.empty())
            text += "\n\n";
        text += "Результат тесту не вдалося записати в журнал: " + state.LostReason + ". Повідомте вчителя.";
    }
    return text;
}
