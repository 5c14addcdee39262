#include "core/JournalFile.h"

#include "core/Platform.h"

std::string ResultsFolderName(const std::string& exeDir)
{
    return exeDir + "Results";
}

TJournalOutcome AppendJournalRecord(const std::string& exeDir, const TJournalRecord& record,
                                    std::chrono::milliseconds lockWait)
{
    const auto bytesFor = [&](std::uint64_t size, bool endsWithLineBreak) {
        std::string bytes;
        if (size == 0) {
            bytes.append(JournalByteOrderMark);
            bytes += JournalHeader() + "\r\n";
        } else if (!endsWithLineBreak) {
            bytes += "\r\n";  // a last line left open (edited by hand) keeps its own line
        }
        return bytes + FormatJournalLine(record);
    };
    switch (AppendToFile(ResultsFolderName(exeDir), JournalFileName(record.Computer, record.Login), lockWait,
                         bytesFor)) {
    case aoAppended:
        return TJournalOutcome::Written;
    case aoNoFolder:
        return TJournalOutcome::Off;
    case aoFailed:
        break;
    }
    return TJournalOutcome::Failed;
}
