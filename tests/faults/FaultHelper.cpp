// The fault script's hands and eyes: saves questions exactly as the editor does, and checks what a
// program folder holds after a fault.
//
//   rotanik_fault_helper seed DIR                 writes a prog.ini with entries every write must keep
//   rotanik_fault_helper save DIR LEVEL COUNT TAG [--replace yes|no]
//       saves COUNT questions into LEVEL (0..3), the i-th with the text Question(TAG, i); a file of
//       the number met in the way is replaced or the save declined, as a teacher would answer.
//       Exit 0: all saved; 3: declined; 2: a save failed (its message on stderr).
//   rotanik_fault_helper verify DIR [--strict] [--seeded] [--ini-folder] [--expect TAG:COUNT]...
//       exit 0 when the folder is sound, 1 with the reasons on stderr; prints one line of figures.
//       Always: prog.ini, where present, is a file (a folder with --ini-folder) whose counters are
//       numbers; every question file is exactly a text that save writes; no counter is below the
//       highest question file of its level. --seeded: the entries of seed read back unchanged.
//       --strict: no temporary file at all, and no counter naming an existing file (as after a
//       save cut short between its question file and prog.ini). --expect: each of the COUNT
//       questions of TAG stored exactly once.
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/FileIo.h"
#include "core/ProgIni.h"
#include "core/QuestionStore.h"
#include "core/StaleTemporaries.h"
#include "core/platform/Files.h"

namespace fs = std::filesystem;

namespace {

const std::string SeedIni = "; notes a teacher keeps\r\n"
                            "[ENTER]\r\nEnt=Yes\r\n"
                            "[PASSWORD]\r\nKod=cba123456\r\n"
                            "[School]\r\nName=\xCB\xB3\xF6\xE5\xE9 7 \r\n";  // "Ліцей 7 " in Windows-1251

struct TSeedEntry {
    const char* Section;
    const char* Key;
    const char* Value;
};
const TSeedEntry SeedEntries[] = {
    {"ENTER", "Ent", "Yes"}, {"PASSWORD", "Kod", "cba123456"}, {"School", "Name", "\xCB\xB3\xF6\xE5\xE9 7 "}};

// Nine lines naming their tag and index, a line of varying length, the correct answer rotating.
std::string Question(const std::string& tag, long index)
{
    const std::string id = tag + " " + std::to_string(index);
    const long correct = index % 3;
    std::string text = id + "\r\n" + std::string(static_cast<std::size_t>(index % 97), 'x') + "\r\n\r\n";
    for (long k = 0; k < 3; ++k)
        text += "answer " + std::to_string(k) + " of " + id + "\r\n" + (k == correct ? "1" : "0") + "\r\n";
    return text;
}

// The tag and index that a file's first line names, when it is a question of ours.
std::optional<std::pair<std::string, long>> Identify(const std::string& bytes)
{
    const std::size_t lineEnd = bytes.find("\r\n");
    const std::size_t blank = bytes.rfind(' ', lineEnd);
    if (lineEnd == std::string::npos || blank == std::string::npos)
        return std::nullopt;
    try {
        return std::pair{bytes.substr(0, blank), std::stol(bytes.substr(blank + 1, lineEnd - blank - 1))};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string ReadAll(const std::string& fileName)
{
    std::string bytes;
    ReadWholeFile(fileName, bytes);
    return bytes;
}

int Save(const std::string& dir, int level, long count, const std::string& tag, bool replace)
{
    for (long i = 0; i < count; ++i) {
        try {
            const TSaveResult result = SaveNewQuestion(dir, static_cast<TLevel>(level), Question(tag, i),
                                                       [&](const std::string&) { return replace; });
            if (result.Status == ssDeclined) {
                std::cerr << "declined to replace " << result.FileName << "\n";
                return 3;
            }
            if (result.Status != ssSaved) {
                std::cerr << "not saved: " << result.FileName << "\n";
                return 2;
            }
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            return 2;
        }
    }
    return 0;
}

int Verify(const std::string& dir, bool strict, bool seeded, bool iniFolder,
           const std::map<std::string, long>& expected)
{
    std::vector<std::string> faults;
    const std::string iniName = dir + "prog.ini";
    const TProgIni ini(iniName);
    std::error_code error;
    const bool iniIsFile = fs::is_regular_file(iniName, error);
    if (fs::exists(fs::symlink_status(iniName, error)) && !iniIsFile && !(iniFolder && fs::is_directory(iniName, error)))
        faults.push_back("prog.ini is no file");
    if (seeded) {
        for (const TSeedEntry& entry : SeedEntries)
            if (ini.ReadText(entry.Section, entry.Key) != entry.Value)
                faults.push_back(std::string("prog.ini lost ") + entry.Section + "/" + entry.Key);
        if (!ReadAll(iniName).starts_with(SeedIni.substr(0, SeedIni.find('\n') + 1)))
            faults.push_back("prog.ini lost its first line");
    }

    std::map<std::pair<std::string, long>, int> seen;
    long files = 0, pending = 0;
    for (const TLevel level : AllLevels) {
        const TLevelInfo& info = LevelInfo(level);
        const std::optional<std::string> counterText = ini.ReadText("NUMBERS", info.CounterKey);
        if (counterText && !ParseIniNumber(*counterText))
            faults.push_back(info.CounterKey + " is no number: " + *counterText);
        const int32_t counter = ini.ReadNumber("NUMBERS", info.CounterKey, 0);
        std::optional<int32_t> highest;
        for (const auto& entry : fs::directory_iterator(dir + info.Folder, error)) {
            const std::string name = entry.path().filename().string();
            if (TemporaryTargetName(name))
                continue;  // counted below
            const std::string stem = name.substr(0, name.size() - 3);
            if (!name.starts_with(info.Prefix) || !name.ends_with(".tx")) {
                faults.push_back("stray file " + info.Folder + "/" + name);
                continue;
            }
            int32_t number = 0;
            try {
                number = std::stoi(stem.substr(info.Prefix.size()));
            } catch (const std::exception&) {
                faults.push_back("stray file " + info.Folder + "/" + name);
                continue;
            }
            highest = std::max(highest.value_or(number), number);
            ++files;
            const std::string bytes = ReadAll(entry.path().string());
            const auto id = Identify(bytes);
            if (!id || bytes != Question(id->first, id->second)) {
                faults.push_back("broken question file " + info.Folder + "/" + name);
                continue;
            }
            ++seen[*id];
        }
        if (highest && counter < *highest)
            faults.push_back(info.CounterKey + "=" + std::to_string(counter) + " is below the file number " +
                             std::to_string(*highest));
        if (highest && counter == *highest) {
            ++pending;  // a save cut short after its file: the next save asks about replacing it
            if (strict)
                faults.push_back(info.CounterKey + "=" + std::to_string(counter) + " names an existing file");
        }
    }
    for (const auto& [tag, count] : expected)
        for (long i = 0; i < count; ++i)
            if (seen[{tag, i}] != 1)
                faults.push_back("question " + tag + " " + std::to_string(i) + " stored " +
                                 std::to_string(seen[{tag, i}]) + " times");

    long temporaries = 0;
    for (const char* folder : {"", "Nuz/", "Ser/",
                               "Dost/", "Vus/"})
        for (const auto& entry : fs::directory_iterator(dir + folder, error))
            if (TemporaryTargetName(entry.path().filename().string()))
                ++temporaries;
    const std::size_t stale = FindStaleTemporaries(dir).size();
    if (strict && temporaries != 0)
        faults.push_back(std::to_string(temporaries) + " temporary files left");

    std::cout << "files=" << files << " pending=" << pending << " temporaries=" << temporaries
              << " stale=" << stale << "\n";
    for (const std::string& fault : faults)
        std::cerr << "FAULT: " << fault << "\n";
    return faults.empty() ? 0 : 1;
}

int Usage()
{
    std::cerr << "usage: rotanik_fault_helper seed DIR | save DIR LEVEL COUNT TAG [--replace yes|no] |"
                 " verify DIR [--strict] [--seeded] [--expect TAG:COUNT]...\n";
    return 64;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2)
        return Usage();
    std::string dir = args[1];
    if (!dir.ends_with('/'))
        dir += '/';
    if (args[0] == "seed") {
        return ReplaceFileContents(dir + "prog.ini", SeedIni).Stage == rsReplaced ? 0 : 2;
    }
    if (args[0] == "save" && (args.size() == 5 || args.size() == 7)) {
        const bool replace = args.size() == 7 && args[5] == "--replace" && args[6] == "yes";
        return Save(dir, std::stoi(args[2]), std::stol(args[3]), args[4], replace);
    }
    if (args[0] == "verify") {
        bool strict = false, seeded = false, iniFolder = false;
        std::map<std::string, long> expected;
        for (std::size_t i = 2; i < args.size(); ++i) {
            if (args[i] == "--strict")
                strict = true;
            else if (args[i] == "--seeded")
                seeded = true;
            else if (args[i] == "--ini-folder")
                iniFolder = true;
            else if (args[i] == "--expect" && i + 1 < args.size()) {
                const std::string& spec = args[++i];
                const std::size_t colon = spec.rfind(':');
                if (colon == std::string::npos)
                    return Usage();
                expected[spec.substr(0, colon)] = std::stol(spec.substr(colon + 1));
            } else {
                return Usage();
            }
        }
        return Verify(dir, strict, seeded, iniFolder, expected);
    }
    return Usage();
}
