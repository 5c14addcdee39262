#include "core/JournalFile.h"

#include "core/AnswerRecord.h"
#include "core/platform/Files.h"

std::string ResultsFolderName(const std::string& exeDir)
{
    return exeDir + "Results";
}

const std::string& HeaderOf(TJournalFileKind kind)
{
    return kind == jkAnswers ? AnswersHeader() : JournalHeader();
}

namespace {

std::string FileStart(std::string_view header)
{
    return std::string(JournalByteOrderMark) + std::string(header) + "\r\n";
}

// Whether position p of the file (known from offset `from`) starts a line: it follows a line
// break, or it follows the byte-order mark at the file's start.
bool LineStartsAt(std::string_view known, std::uint64_t from, std::size_t p)
{
    if (p == 0)
        return from == 0;
    if (known[p - 1] == '\n')
        return true;
    return from == 0 && p == JournalByteOrderMark.size() && known.substr(0, p) == JournalByteOrderMark;
}

}  // namespace

std::size_t TailToRead(std::string_view header, std::string_view lines)
{
    return std::max(FileStart(header).size(), lines.size()) + 1;
}

std::string BytesToAppend(std::string_view header, std::string_view lines, std::string_view known, std::uint64_t from,
                          std::uint64_t size)
{
    const std::string start = FileStart(header);
    if (size == 0)
        return start + std::string(lines);
    // Known from its first byte, a file no longer than the mark and the header may be one whose
    // creation was cut short: it gets the rest of them.
    if (from == 0 && known.size() == size && known.size() < start.size() &&
        std::string_view(start).starts_with(known))
        return start.substr(known.size()) + std::string(lines);

    // Already there, from an earlier try that went through.
    if (from == 0) {
        for (std::size_t p = known.find(lines); p != std::string_view::npos; p = known.find(lines, p + 1))
            if (LineStartsAt(known, from, p))
                return std::string();
    }
    // An earlier try cut short: the file ends with the lines' beginning, at the start of a line.
    // The longest such ending is the one to complete.
    const std::size_t reach = std::min(known.size(), lines.size());
    for (std::size_t p = known.size() - reach; p < known.size(); ++p) {
        if (!LineStartsAt(known, from, p))
            continue;
        const std::string_view ending = known.substr(p);
        if (lines.starts_with(ending))
            return std::string(lines.substr(ending.size()));
    }
    if (!known.empty() && known.back() != '\n')
        return "\r\n" + std::string(lines);  // an open last line keeps its own line
    return std::string(lines);
}

TJournalAppend AppendJournalPart(const std::string& resultsFolder, const TJournalPart& part, bool mayBeThere,
                                 std::chrono::milliseconds lockWait)
{
    const std::string& header = HeaderOf(part.Kind);
    bool alreadyThere = false;
    TSystemError readError;
    const auto bytesFor = [&](const TAppendTarget& file) -> std::optional<std::string> {
        // In the folder that every user may add to, whoever made a file of another user's name
        // would hold that user's rows: only the user's own file takes them.
        if (file.FolderOpenToEveryone && file.ForeignFile)
            return std::nullopt;
        // Lines tried before are looked for in the whole file; new ones only need its end.
        const std::uint64_t tail = mayBeThere ? file.Size : std::min<std::uint64_t>(file.Size, TailToRead(header, part.Lines));
        const std::uint64_t from = file.Size - tail;
        std::string known;
        if (tail > 0) {
            readError = file.Read(from, static_cast<std::size_t>(tail), known);
            if (readError)
                return std::nullopt;
        }
        std::string bytes = BytesToAppend(header, part.Lines, known, from, from + known.size());
        alreadyThere = bytes.empty();
        return bytes;
    };
    const TAppendResult result = AppendToFile(resultsFolder, part.FileName, lockWait, bytesFor);
    switch (result.Outcome) {
    case aoAppended:
        return {TJournalOutcome::Written, {}, false, alreadyThere};
    case aoNoFolder:
        // Out of reach for now is not switched off: the rows wait for the share.
        if (IsNetworkFailure(result.Error))
            return {TJournalOutcome::Failed, result.Error};
        return {TJournalOutcome::Off, {}};
    case aoFailed:
        break;
    }
    return {TJournalOutcome::Failed, readError ? readError : result.Error, result.Busy};
}

TJournalPart JournalPartOf(const TJournalRecord& record)
{
    return {jkJournal, JournalFileName(record.Computer, record.Login), FormatJournalLine(record)};
}

TJournalAppend AppendJournalRecord(const std::string& exeDir, const TJournalRecord& record,
                                   std::chrono::milliseconds lockWait)
{
    return AppendJournalPart(ResultsFolderName(exeDir), JournalPartOf(record), false, lockWait);
}
