#include "core/JournalFile.h"

#include "core/platform/Files.h"

std::string ResultsFolderName(const std::string& exeDir)
{
    return exeDir + "Results";
}

TJournalAppend AppendJournalRecord(const std::string& exeDir, const TJournalRecord& record,
                                   std::chrono::milliseconds lockWait)
{
    const auto bytesFor = [&](const TAppendTarget& file) -> std::optional<std::string> {
        // In the folder that every user may add to, whoever made a file of another user's name
        // would hold that user's rows: only the user's own file takes them.
        if (file.FolderOpenToEveryone && file.ForeignFile)
            return std::nullopt;
        std::string bytes;
        if (file.Size == 0) {
            bytes.append(JournalByteOrderMark);
            bytes += JournalHeader() + "\r\n";
        } else if (!file.EndsWithLineBreak) {
            bytes += "\r\n";  // a last line left open (edited by hand) keeps its own line
        }
        return bytes + FormatJournalLine(record);
    };
    const TAppendResult result =
        AppendToFile(ResultsFolderName(exeDir), JournalFileName(record.Computer, record.Login), lockWait, bytesFor);
    switch (result.Outcome) {
    case aoAppended:
        return {TJournalOutcome::Written, {}};
    case aoNoFolder:
        return {TJournalOutcome::Off, {}};
    case aoFailed:
        break;
    }
    return {TJournalOutcome::Failed, result.Error};
}
