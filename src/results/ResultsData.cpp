/*
 * Loads the whole Results folder into a TResults. It pairs each journal row with its answer rows
 * and sets apart rows it cannot count, giving the reason. LoadResults reads files in sorted name
 * order and passes each one to TReader. TakeJournalLine turns journal rows into TTests, and
 * TakeAnswerLine groups answer rows under the same TestKey. Both first check that the row's
 * computer and login fit the file's name and owner. Finish must come last: it joins groups to
 * tests, keeps and renumbers the question versions actually used, then sorts tests by time and
 * apart rows by place.
 */
#include "results/ResultsData.h"

#include <algorithm>
#include <array>
#include <limits>
#include <tuple>
#include <unordered_map>

#include "banks/LevelName.h"
#include "core/AnswerRecord.h"
#include "core/CsvLine.h"
#include "core/Errors.h"
#include "core/PluralForm.h"
#include "core/TestRun.h"
#include "core/Utf8.h"
#include "core/platform/Files.h"
#include "core/platform/Paths.h"
#include "results/ResultsFiles.h"

namespace results {
namespace {

using detail::Printable;

// What ties a test's answers rows to its journal row. No field holds a line break.
std::string TestKey(std::string_view time, std::string_view computer, std::string_view login, std::string_view student)
{
    std::string key;
    key.reserve(time.size() + computer.size() + login.size() + student.size() + 3);
    // Because no field holds a line break, different field tuples always give different keys. The
    // reserve covers the three separators.
    key.append(time).append(1, '\n').append(computer).append(1, '\n').append(login).append(1, '\n').append(student);
    return key;
}

std::string Quoted(std::string_view text)
{
    return "«" + std::string(text) + "»";
}

// The row's computer and login name the file the program writes them to; a row elsewhere was put
// there by hand. Letter case aside, since Windows takes names in any case.
class TNameCheck {
public:
    // The file name is case-folded once, at construction; each row then compares against it.
    TNameCheck(const std::string& file, bool answers) : FFolded(FoldCase(file)), FAnswers(answers) {}

    // The file's name the row's computer and login give, when it is not this one's.
    std::optional<std::string> OtherFile(const std::string& computer, const std::string& login)
    {
        // Rows of one file usually share one computer and login, so the expected name is
        // recomputed only when they change from the previous row.
        if (!FLastComputer || *FLastComputer != computer || FLastLogin != login) {
            FLastComputer = computer;
            FLastLogin = login;
            FExpected = FAnswers ? AnswersFileName(computer, login) : JournalFileName(computer, login);
            FMatches = FoldCase(FExpected) == FFolded;
        }
        return FMatches ? std::nullopt : std::optional<std::string>(FExpected);
    }

private:
    std::string FFolded;
    bool FAnswers;
    std::optional<std::string> FLastComputer;
    std::string FLastLogin;
    std::string FExpected;
    bool FMatches = false;
};

// One answers row, as far as the join needs it.
struct TAnswerLine {
    int Line = 0;
    int Position = 0;
    // This index is renumbered by KeepUsedVersions once all files are read.
    std::uint32_t Version = 0;  // in the reader's table of every version seen
    std::uint8_t Chosen = 0;
    bool Correct = false;
    bool OtherLevel = false;  // its level differs from the group's first row's
};

// The answers rows of one test, as the file holds them.
struct TAnswerGroup {
    std::string Key;       // TestKey
    std::size_t File = 0;  // in TResults::Files
    std::string Time;
    std::string Student;
    std::string Level;     // the first row's
    std::vector<TAnswerLine> Rows;
    bool Joined = false;
};

// Whom a file's owner is, as a row's login: the owner account's name, or its number where this
// computer has no name for it.
struct TOwnerOfFile {
    std::string Login;
    bool ByNumber = false;
};

class TReader {
public:
    // The folder owner is looked up once. If the lookup fails, FFolderOwner stays empty and no
    // file is marked ocNoWriter for matching it.
    TReader(const std::string& folder, TResults& out) : FFolder(folder), FOut(out)
    {
        TFileOwner owner;
        if (!FileOwnerOf(folder, owner))
            FFolderOwner = owner;
    }

    void ReadFile(const std::string& name, bool answers)
    {
        const std::string path = FFolder + PathSeparator + name;
        std::uint64_t size = 0;
        // Too large or unreadable files get no Files entry, so their rows are never counted.
        if (!FileSizeOf(path, size) && size > detail::LargestJournalFile) {
            FOut.Unreadable.push_back(Printable(name) + " (завеликий для журналу: " +
                                      std::to_string(size / (1024 * 1024)) + " МБ)");
            return;
        }
        std::string bytes;
        if (const TSystemError error = ReadWholeFile(path, bytes)) {
            FOut.Unreadable.push_back(Printable(name) + " (" + SystemReason(error) + ")");
            return;
        }
        TFileCheck check;
        check.File = Printable(name);
        check.Answers = answers;
        LookAtOwner(path, check);
        // Files and FFileOwners grow together, so one index into each refers to the same file.
        // That index is what rows and groups store.
        FOut.Files.push_back(std::move(check));
        FFileOwners.push_back(FOwner);
        const std::size_t file = FOut.Files.size() - 1;
        TNameCheck names(name, answers);
        detail::ForEachLine(bytes, [&](int line, std::string_view text) {
            if (text.empty())
                return;
            if (answers)
                TakeAnswerLine(file, line, text, names);
            else
                TakeJournalLine(file, line, text, names);
        });
    }

    void Finish()
    {
        // JoinAnswers must run before the sort because FTestFiles follows the order of Tests as
        // read. KeepUsedVersions needs the answers that the join fills in.
        JoinAnswers();
        KeepUsedVersions();
        std::stable_sort(FOut.Tests.begin(), FOut.Tests.end(),
                         [](const TTest& a, const TTest& b) { return a.Journal.Utc < b.Journal.Utc; });
        // Apart rows are ordered by file name, then first line, whatever step added them.
        std::stable_sort(FOut.Apart.begin(), FOut.Apart.end(), [](const TApartRow& a, const TApartRow& b) {
            return a.File != b.File ? a.File < b.File : a.Line < b.Line;
        });
    }

private:
    // ---- Owners

    void LookAtOwner(const std::string& path, TFileCheck& check)
    {
        // Resetting for each file means a failed lookup leaves an empty, non-numbered owner.
        // OwnedByAnother then skips such files because their state is not ocMatched.
        FOwner = TOwnerOfFile();
        TFileOwner owner;
        if ((check.Error = FileOwnerOf(path, owner))) {
            check.Owner = ocFailed;
            return;
        }
        check.OwnerName = owner.Name;
        switch (owner.Kind) {
        case onNotKept:
            check.Owner = ocNotKept;
            return;
        case onAdministrative:
            check.Owner = ocNoWriter;
            return;
        case onUnnamed:
            // The program writes the login of an account without a name as its number.
            check.Owner = ocUnnamed;
            // The owner is kept as a number and compared with the row login as text.
            FOwner = {owner.Id, true};
            return;
        case onUser:
            break;
        }
        // A file owned by the same account as the folder gets ocNoWriter, so its rows are never
        // compared with their logins.
        const bool folderOwners = FFolderOwner && FFolderOwner->Kind != onNotKept && FFolderOwner->Id == owner.Id;
        check.Owner = folderOwners ? ocNoWriter : ocMatched;
        FOwner = {owner.Name, false};
    }

    // Whether the file belongs to an account that is not the row's login; the file's check learns
    // it too.
    bool OwnedByAnother(std::size_t file, const std::string& login)
    {
        TFileCheck& check = FOut.Files[file];
        const TOwnerOfFile& owner = FFileOwners[file];
        // A numbered owner can only be confirmed, never contradicted. A matching login upgrades
        // the file from ocUnnamed to ocMatched.
        if (owner.ByNumber) {
            // An account without a name here may have one on the computer that wrote the row.
            if (login == owner.Login)
                check.Owner = ocMatched;
            return false;
        }
        if (check.Owner != ocMatched && check.Owner != ocMismatched)
            return false;
        if (FoldCase(login) == FoldCase(owner.Login))
            return false;
        // Once set, ocMismatched is never reset, so one foreign-login row marks the whole file.
        check.Owner = ocMismatched;
        return true;
    }

    // ---- Rows

    void SetApart(TApartReason reason, std::size_t file, int line, std::string detail,
                  std::optional<TJournalRecord> record = std::nullopt)
    {
        const std::string& name = FOut.Files[file].File;
        if (!FOut.Apart.empty() && !record) {
            TApartRow& last = FOut.Apart.back();
            if (!last.Record && last.Reason == reason && last.File == name && last.LastLine + 1 == line &&
                last.Detail == detail) {
                last.LastLine = line;
                ++last.Lines;
                return;
            }
        }
        FOut.Apart.push_back({reason, name, line, line, 1, std::move(detail), std::move(record)});
    }

    // Whether the row may be believed as a row of its file; sets it apart otherwise.
    bool Believed(std::size_t file, int line, const std::string& computer, const std::string& login,
                  TNameCheck& names, const std::optional<TJournalRecord>& record)
    {
        // The name check comes first. A row in a file named for someone else is set apart as
        // arForeignName before its owner is looked at.
        if (const auto other = names.OtherFile(computer, login)) {
            SetApart(arForeignName, file, line,
                     "у рядку комп'ютер " + Quoted(computer) + " і користувач " + Quoted(login) +
                         ", тож його місце — у файлі " + Printable(*other),
                     record);
            return false;
        }
        if (OwnedByAnother(file, login)) {
            SetApart(arForeignOwner, file, line,
                     "файл належить користувачеві " + Quoted(FOut.Files[file].OwnerName) +
                         ", а рядок записано від імені " + Quoted(login),
                     record);
            return false;
        }
        return true;
    }

    void TakeJournalLine(std::size_t file, int line, std::string_view text, TNameCheck& names)
    {
        if (IsJournalHeader(text))
            return;
        std::optional<TJournalRecord> record = ParseJournalLine(text);
        if (!record) {
            SetApart(arDamaged, file, line, "");
            return;
        }
        if (!Believed(file, line, record->Computer, record->Login, names, record)) {
            // The row was just pushed with its record, so Apart.back() is this row. Its place is
            // kept under the test key so that the test's answers can point to it later.
            FApartTests.emplace(TestKey(record->Time, record->Computer, record->Login, record->Student),
                                FOut.Apart.back().Where());
            return;
        }
        std::string key = TestKey(record->Time, record->Computer, record->Login, record->Student);
        // The first row of a test in the reading order (sorted file names, then lines) is counted.
        // Later copies are set apart, naming where the counted one lies.
        const auto [at, fresh] = FTestKeys.emplace(std::move(key), FOut.Files[file].File + ":" + std::to_string(line));
        if (!fresh) {
            SetApart(arDuplicate, file, line, "той самий тест, що й у рядку " + at->second, record);
            return;
        }
        const int64_t utc = *JournalTimeToUtc(record->Time);
        TTest test;
        test.Journal = {std::move(*record), utc, FOut.Files[file].File, line};
        // FTestFiles is pushed in step with Tests, so index i in one matches index i in the other
        // until Finish sorts Tests.
        FTestFiles.push_back(file);
        FOut.Tests.push_back(std::move(test));
    }

    void TakeAnswerLine(std::size_t file, int line, std::string_view text, TNameCheck& names)
    {
        if (text == AnswersHeader())
            return;
        std::optional<TAnswerRecord> record = ParseAnswerLine(text);
        if (!record) {
            SetApart(arDamaged, file, line, "");
            return;
        }
        const std::optional<std::uint32_t> version = VersionOf(*record);
        // A row whose question file number cannot be a bank's is treated as damaged, like one that
        // does not parse.
        if (!version) {
            SetApart(arDamaged, file, line, "");
            return;
        }
        if (!Believed(file, line, record->Computer, record->Login, names, std::nullopt))
            return;
        std::string key = TestKey(record->Time, record->Computer, record->Login, record->Student);
        // The first row of a key creates the group and fixes its file, time, student and level.
        // Later rows with the same key, even from another file, join it.
        auto [at, fresh] = FGroupKeys.emplace(key, FGroups.size());
        if (fresh)
            FGroups.push_back({std::move(key), file, record->Time, record->Student, record->Level, {}, false});
        TAnswerGroup& group = FGroups[at->second];
        TAnswerLine answer;
        answer.Line = line;
        answer.Position = record->Position;
        answer.Version = *version;
        answer.Chosen = static_cast<std::uint8_t>(record->Chosen);
        answer.Correct = record->Correct;
        // Compared with the first row's level, so a mixed group shows up in Complaint.
        answer.OtherLevel = record->Level != group.Level;
        group.Rows.push_back(answer);
    }

    // The version the row names, or nothing for a file number that no bank can hold (the editor's
    // counters stop at 2147483647).
    std::optional<std::uint32_t> VersionOf(const TAnswerRecord& record)
    {
        // TestKey is reused with an empty last field to key a version by level, file and
        // fingerprint.
        std::string key = TestKey(record.Level, record.File, record.Fingerprint, "");
        if (const auto known = FVersionKeys.find(key); known != FVersionKeys.end())
            return known->second;
        // The row's parse has checked that the file is "<the level's prefix><number>.tx".
        const std::optional<TLevel> level = banks::ParseLevelName(record.Level);
        const std::size_t prefix = level ? LevelInfo(*level).Prefix.size() : 0;
        const std::optional<long long> number =
            ParseCsvNumber(std::string_view(record.File).substr(prefix, record.File.size() - prefix - 3), 10);
        // Numbers above the int32 limit are rejected, so they fit in Number as int.
        if (!level || !number || *number > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        TQuestionVersion version;
        version.Level = *level;
        version.LevelName = record.Level;
        version.File = record.File;
        version.Number = static_cast<int>(*number);
        version.Fingerprint = record.Fingerprint;
        FVersions.push_back(std::move(version));
        FVersionKeys.emplace(std::move(key), static_cast<std::uint32_t>(FVersions.size() - 1));
        return static_cast<std::uint32_t>(FVersions.size() - 1);
    }

    // ---- The join

    // What is wrong with a test's answers against its journal row, if anything.
    std::optional<std::pair<TApartReason, std::string>> Complaint(const TAnswerGroup& group,
                                                                  const TJournalRecord& record) const
    {
        // Counts the rows at each position. The loop below checks positions 1 to QuestionsPerRun
        // in order, and the lowest missing or repeated one is reported.
        std::array<int, QuestionsPerRun + 1> seen{};
        for (const TAnswerLine& row : group.Rows)
            ++seen[static_cast<std::size_t>(row.Position)];
        for (int position = 1; position <= QuestionsPerRun; ++position) {
            if (seen[static_cast<std::size_t>(position)] > 1)
            {
                const int times = seen[static_cast<std::size_t>(position)];
                return std::pair(arAnswersIncomplete, "питання № " + std::to_string(position) + " записано " +
                                                          std::to_string(times) + " " +
                                                          std::string(PluralForm(times, "раз", "рази", "разів")));
            }
            if (seen[static_cast<std::size_t>(position)] == 0)
                return std::pair(arAnswersIncomplete, "бракує питання № " + std::to_string(position));
        }
        std::vector<std::string> files;
        for (const TAnswerLine& row : group.Rows)
            files.push_back(FVersions[row.Version].File);
        // After sorting, the same question file shows up as adjacent equal names.
        std::sort(files.begin(), files.end());
        if (const auto twice = std::adjacent_find(files.begin(), files.end()); twice != files.end())
            return std::pair(arAnswersIncomplete, "файл питання " + *twice + " трапляється двічі");
        const bool otherLevel = std::any_of(group.Rows.begin(), group.Rows.end(),
                                            [](const TAnswerLine& row) { return row.OtherLevel; });
        // The group fails when any row's level differs from its first row's, or when that first
        // level differs from the journal's.
        if (otherLevel || group.Level != record.Level)
            return std::pair(arAnswersDisagree, "рівень відповідей не той, що в журналі (" +
                                                    (record.Level.empty() ? "без рівня" : Quoted(record.Level)) + ")");
        int correct = 0;
        for (const TAnswerLine& row : group.Rows)
            correct += row.Correct ? 1 : 0;
        // The answers' own correct count must equal the journal row's figure.
        if (correct != record.Correct)
            return std::pair(arAnswersDisagree, "правильних відповідей " + std::to_string(correct) +
                                                    ", а в журналі " + std::to_string(record.Correct));
        return std::nullopt;
    }

    void SetGroupApart(const TAnswerGroup& group, TApartReason reason, std::string detail,
                       std::optional<TJournalRecord> record)
    {
        TApartRow row;
        row.Reason = reason;
        row.File = FOut.Files[group.File].File;
        row.Line = group.Rows.front().Line;
        row.LastLine = group.Rows.front().Line;
        for (const TAnswerLine& answer : group.Rows) {
            row.Line = std::min(row.Line, answer.Line);
            row.LastLine = std::max(row.LastLine, answer.Line);
        }
        row.Lines = static_cast<int>(group.Rows.size());
        row.Detail = std::move(detail);
        row.Record = std::move(record);
        FOut.Apart.push_back(std::move(row));
    }

    void JoinAnswers()
    {
        for (std::size_t i = 0; i < FOut.Tests.size(); ++i) {
            TTest& test = FOut.Tests[i];
            const TJournalRecord& record = test.Journal.Record;
            // Every counted journal row counts for its file, whatever happens to its answers.
            ++FOut.Files[FTestFiles[i]].Rows;
            const auto at = FGroupKeys.find(TestKey(record.Time, record.Computer, record.Login, record.Student));
            if (at == FGroupKeys.end())
                continue;
            TAnswerGroup& group = FGroups[at->second];
            group.Joined = true;
            // A group with a complaint is set apart whole, with the journal record. The test stays
            // counted but has no answers.
            if (const auto complaint = Complaint(group, record)) {
                test.AnswersState = asSetApart;
                SetGroupApart(group, complaint->first, complaint->second, record);
                continue;
            }
            test.AnswersState = asJoined;
            test.Answers.resize(QuestionsPerRun);
            for (const TAnswerLine& row : group.Rows)
                test.Answers[static_cast<std::size_t>(row.Position - 1)] = {row.Version, row.Chosen, row.Correct};
            // Only joined answer rows count for their group's file, and only for the first file
            // the group was seen in.
            FOut.Files[group.File].Rows += static_cast<long>(group.Rows.size());
        }
        for (const TAnswerGroup& group : FGroups) {
            if (group.Joined)
                continue;
            // A group without a test either belongs to a set-apart journal row, which is then
            // named, or has no journal row at all.
            const auto apart = FApartTests.find(group.Key);
            std::string detail = apart != FApartTests.end()
                                     ? "рядок журналу цього тесту відкладено (" + apart->second + ")"
                                     : "у журналі немає тесту, завершеного " + group.Time +
                                           (group.Student.empty() ? "" : " учнем " + Quoted(group.Student));
            SetGroupApart(group, arAnswersWithoutTest, std::move(detail), std::nullopt);
        }
    }

    // The versions of counted tests only, each level's in the order of file number and, for one
    // file, of first use.
    void KeepUsedVersions()
    {
        // For each version, the earliest time of a test whose answers were joined. Versions used
        // only by set-apart groups keep the maximum and are dropped.
        std::vector<int64_t> firstUse(FVersions.size(), std::numeric_limits<int64_t>::max());
        for (const TTest& test : FOut.Tests)
            for (const TGivenAnswer& answer : test.Answers)
                firstUse[answer.Version] = std::min(firstUse[answer.Version], test.Journal.Utc);
        std::vector<std::uint32_t> used;
        for (std::uint32_t v = 0; v < FVersions.size(); ++v)
            if (firstUse[v] != std::numeric_limits<int64_t>::max())
                used.push_back(v);
        std::sort(used.begin(), used.end(), [&](std::uint32_t a, std::uint32_t b) {
            const TQuestionVersion& x = FVersions[a];
            const TQuestionVersion& y = FVersions[b];
            // Sorts by level, then file number, then first use, with fingerprint breaking ties. If
            // one file has two versions, the one used earlier comes first.
            return std::tie(x.Level, x.Number, firstUse[a], x.Fingerprint) <
                   std::tie(y.Level, y.Number, firstUse[b], y.Fingerprint);
        });
        std::vector<std::uint32_t> renumbered(FVersions.size(), 0);
        for (std::uint32_t i = 0; i < used.size(); ++i) {
            renumbered[used[i]] = i;
            // The output holds only used versions, and each answer is remapped to its new index
            // below.
            FOut.Versions.push_back(FVersions[used[i]]);
        }
        for (TTest& test : FOut.Tests)
            for (TGivenAnswer& answer : test.Answers)
                answer.Version = renumbered[answer.Version];
    }

    const std::string& FFolder;
    TResults& FOut;
    std::optional<TFileOwner> FFolderOwner;
    // Set by LookAtOwner and copied into FFileOwners right after.
    TOwnerOfFile FOwner;                      // the owner of the file being read
    std::vector<TOwnerOfFile> FFileOwners;    // the owner of every file read, as TResults::Files
    std::vector<std::size_t> FTestFiles;      // each test's file, in the order of FOut.Tests
    std::unordered_map<std::string, std::string> FTestKeys;   // a counted test's key: where it lies
    std::unordered_map<std::string, std::string> FApartTests; // a set-apart journal row's key: where
    // A group's key, mapped to its index in FGroups.
    std::unordered_map<std::string, std::size_t> FGroupKeys;
    std::vector<TAnswerGroup> FGroups;
    // A version key (level, file, fingerprint), mapped to its index in FVersions.
    std::unordered_map<std::string, std::uint32_t> FVersionKeys;
    std::vector<TQuestionVersion> FVersions;
};

}  // namespace

std::string ApartReasonText(TApartReason reason)
{
    switch (reason) {
    case arDamaged:
        return "пошкоджений рядок";
    case arForeignName:
        return "чужий або підроблений: не той комп'ютер чи користувач";
    case arForeignOwner:
        return "чужий або підроблений: файл іншого користувача";
    case arDuplicate:
        return "повтор уже врахованого тесту";
    case arAnswersWithoutTest:
        return "відповіді без тесту в журналі";
    case arAnswersIncomplete:
        return "неповні відповіді тесту";
    case arAnswersDisagree:
        return "відповіді не збігаються з журналом";
    }
    // Reached only for a value outside the enum.
    return "";
}

bool IsForged(TApartReason reason)
{
    // Only the two name and owner checks count as forged. Damage, duplicates and answer problems
    // do not.
    return reason == arForeignName || reason == arForeignOwner;
}

std::string TApartRow::Where() const
{
    // Gives "file:line", or "file:first–last" with an en dash when the row covers more than one
    // line.
    return File + ":" + std::to_string(Line) + (LastLine != Line ? "–" + std::to_string(LastLine) : "");
}

long TResults::ApartLines(TApartReason reason) const
{
    long lines = 0;
    for (const TApartRow& row : Apart)
        if (row.Reason == reason)
            lines += row.Lines;
    return lines;
}

long TResults::ApartLines() const
{
    long lines = 0;
    for (const TApartRow& row : Apart)
        lines += row.Lines;
    return lines;
}

long TResults::ForgedLines() const
{
    return ApartLines(arForeignName) + ApartLines(arForeignOwner);
}

long TResults::OwnersChecked() const
{
    // Files marked ocNoWriter count as neither checked nor unknown.
    return std::count_if(Files.begin(), Files.end(),
                         [](const TFileCheck& f) { return f.Owner == ocMatched || f.Owner == ocMismatched; });
}

long TResults::OwnersUnknown() const
{
    return std::count_if(Files.begin(), Files.end(), [](const TFileCheck& f) {
        return f.Owner == ocUnnamed || f.Owner == ocNotKept || f.Owner == ocFailed;
    });
}

TResults LoadResults(const std::string& resultsFolder)
{
    TResults results;
    std::vector<std::string> names;
    if ((results.FolderError = FolderNames(resultsFolder, names)))
        return results;
    // Sorted names make the reading order fixed. That order decides which copy of a duplicate test
    // is counted.
    std::sort(names.begin(), names.end());
    TReader reader(resultsFolder, results);
    for (const std::string& name : names) {
        // Only regular files are read: a pipe would wait for a writer for ever.
        if (!detail::EndsWithCsv(name) || PathKindOf(resultsFolder + PathSeparator + name) != pkFile) {
            ++results.OtherFiles;
            continue;
        }
        // Answers files are read here too, told apart by name, unlike ReadJournalFolder, which
        // skips them.
        reader.ReadFile(name, IsAnswersFileName(name));
    }
    reader.Finish();
    return results;
}

// Filters on the journal record alone; the tests are copied with their answers.
std::vector<TTest> FilterTests(const std::vector<TTest>& tests, const TResultsFilter& filter)
{
    std::vector<TTest> kept;
    for (const TTest& test : tests)
        if (MatchesFilter(test.Journal.Record, filter))
            kept.push_back(test);
    return kept;
}

std::vector<TJournalRow> JournalRowsOf(const std::vector<TTest>& tests)
{
    std::vector<TJournalRow> rows;
    rows.reserve(tests.size());
    for (const TTest& test : tests)
        rows.push_back(test.Journal);
    return rows;
}

}  // namespace results
