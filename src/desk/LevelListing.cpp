/*
 * Builds what the desk lists for one level from the disk and a bank report, and reads a question
 * file's bytes into lines. ListLevel reads each question file into a row held in a map keyed by
 * number, then adds placeholders for drawn numbers that have no file, files each finding under its
 * row or under the level, and copies the rows out in order.
 */
#include "desk/LevelListing.h"

#include <algorithm>
#include <map>

#include "banks/BankFiles.h"
#include "core/Errors.h"
#include "core/TestRun.h"
#include "core/platform/Files.h"
#include "core/platform/Paths.h"

namespace desk {

// The lines are laid out as three question lines at 0–2, followed by answer and flag pairs at 3/4,
// 5/6 and 7/8; a missing line reads as empty. For example, flags "0", "1", "0" give Correct 1,
// while "1", "1", "0" gives -1 because two answers are marked.
TReadQuestion ReadQuestionBytes(std::string_view bytes)
{
    const std::vector<std::string> lines = SplitQuestionText(bytes);
    const auto line = [&](std::size_t i) { return i < lines.size() ? lines[i] : std::string(); };
    TReadQuestion question;
    int marked = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        question.Lines[k] = line(k);
        question.Answers[k] = line(3 + 2 * k);
        if (line(4 + 2 * k) == "1") {
            ++marked;
            question.Correct = static_cast<int>(k);
        }
    }
    if (marked != 1)
        question.Correct = -1;
    return question;
}

TLevelListing ListLevel(const std::string& folder, TLevel level, const banks::TBankReport& report)
{
    TLevelListing listing;
    listing.Level = level;
    const banks::TLevelReport& levelReport = report.Levels[static_cast<std::size_t>(level)];
    listing.Counter = levelReport.Counter;
    listing.Highest = levelReport.Highest;
    listing.FolderMissing = !IsFolder(folder + LevelInfo(level).Folder);

    std::map<int32_t, TQuestionRow> rows;
    const banks::TLevelFiles files = banks::ListLevelFiles(folder, level);
    for (const auto& [number, name] : files.Questions) {
        TQuestionRow& row = rows[number];
        row.Number = number;
        row.File = name;
        row.Present = true;
        const std::string path = folder + LevelInfo(level).Folder + PathSeparator + name;
        std::string bytes;
        // A read failure is kept on its row as a reason instead of stopping the listing.
        if (PathKindOf(path) != pkFile)
            row.ReadError = "це не файл";
        else if (const TSystemError error = ReadWholeFile(path, bytes))
            row.ReadError = SystemReason(error);
        else
            row.Bytes = std::move(bytes);
    }
    // The numbers a test draws are listed whether or not their file is there.
    if (!listing.FolderMissing && !files.Error) {
        // Placeholders are added only when the folder could be listed; otherwise every drawn
        // number would look missing. Their Present stays false.
        for (int32_t number = 0; number < QuestionNumbersDrawn; ++number) {
            if (rows.contains(number))
                continue;
            TQuestionRow& row = rows[number];
            row.Number = number;
            row.File = QuestionFileNamePart(level, number);
        }
    }
    for (const banks::TFinding& finding : levelReport.Findings) {
        // Only these five kinds attach to a row, and only when their number has a row; every other
        // finding goes under the level.
        const bool aboutOne = (finding.Kind == "missing" || finding.Kind == "unreadable" ||
                               finding.Kind == "encoding" || finding.Kind == "utf8" || finding.Kind == "invalid") &&
                              finding.Number && rows.contains(*finding.Number);
        if (aboutOne)
            rows[*finding.Number].Findings.push_back(finding);
        else
            listing.LevelFindings.push_back(finding);
    }
    // The map iterates in ascending order, so Rows come out sorted by number.
    for (auto& [number, row] : rows)
        listing.Rows.push_back(std::move(row));
    return listing;
}

}  // namespace desk
