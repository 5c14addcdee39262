// rotanik-bank doctor on Linux, for real: the Debian package's layout (the program folder root's,
// its banks links into a folder of the teachers' group, Results open to all with the sticky bit),
// checked as root, a teacher of the group and a student, each of whom the system itself answers
// for; then a bank file that students may write, which the student's check names.
#include <gtest/gtest.h>

#include <grp.h>

#include <filesystem>
#include <sstream>

#include "BankFixture.h"
#include "bank/DoctorCommand.h"
#include "core/JournalRecord.h"
#include "core/platform/Machine.h"

using namespace banktest;
namespace fs = std::filesystem;

namespace {

constexpr unsigned Teacher = 64991, Student = 64993;

// A group of this machine to stand for the package's "rotanik", which a build machine lacks.
std::optional<std::pair<std::string, unsigned>> StandInGroup()
{
    for (const char* name : {"staff", "games", "users"})
        if (const group* found = ::getgrnam(name))
            return std::make_pair(std::string(name), static_cast<unsigned>(found->gr_gid));
    return std::nullopt;
}

void Mode(const std::string& path, unsigned mode, unsigned user, unsigned group)
{
    GiveTo(path, user, group);
    fs::permissions(PathFromUtf8(path), static_cast<fs::perms>(mode));
}

// Runs the check as whoever this process is and throws the report unless it ends as expected.
void Expect(const std::string& program, const std::string& group, int status, banks::TRole found,
            const std::string& says = "")
{
    const banks::TSystemRightsProbe probe(group);
    const banks::TRoleReport report = banks::CheckRoleRights(program, probe, std::nullopt);
    std::ostringstream out;
    const int got = bank::PrintRoleReport(report, program, out);
    if (got != status || report.Detected != found || out.str().find(says) == std::string::npos)
        throw std::runtime_error("status " + std::to_string(got) + "\n" + out.str());
}

}  // namespace

TEST(DoctorPosix, ThePackagesLayoutForEachRole)
{
    SKIP_WITHOUT(sfOtherUsers);
    const auto stand = StandInGroup();
    if (!stand)
        GTEST_SKIP() << "no group on this machine to stand for the teachers' group";
    // Copies, not a structured binding: the lambdas below capture them.
    const auto groupName = stand->first;
    const auto group = stand->second;
    const TTempFolder root;
    const std::string program = root / "lib/";
    const std::string data = root / "var";
    fs::create_directories(PathFromUtf8(program));
    fs::create_directories(PathFromUtf8(data + "/Results"));
    Mode(data, 02775, 0, group);
    for (const std::string level : {"Nuz", "Ser", "Dost", "Vus"}) {
        fs::create_directory(PathFromUtf8(data + "/" + level));
        Mode(data + "/" + level, 02775, 0, group);
        for (int n = 0; n < 3; ++n) {
            std::string prefix = level;
            prefix[0] = static_cast<char>(prefix[0] - 'A' + 'a');
            const std::string file = data + "/" + level + "/" + prefix + std::to_string(n) + ".tx";
            WriteBytes(file, QuestionText(n));
            Mode(file, 0664, 0, group);
        }
        fs::create_directory_symlink(PathFromUtf8(data + "/" + level), PathFromUtf8(program + level));
    }
    WriteBytes(data + "/prog.ini", "");
    Mode(data + "/prog.ini", 0664, 0, group);
    WriteBytes(data + "/prog.ini.lock", "");
    Mode(data + "/prog.ini.lock", 0660, 0, group);
    // Switched on by a teacher: theirs, open to all with the sticky bit.
    Mode(data + "/Results", 01777, Teacher, group);
    for (const char* name : {"prog.ini", "prog.ini.lock", "Results"})
        fs::create_symlink(PathFromUtf8(data + "/" + name), PathFromUtf8(program + name));

    // The student's own journal file, written as the program writes it.
    const auto wrote = RunAsUser(Student, Student, {}, [&] {
        WriteBytes(program + "Results/" + JournalFileName(CurrentComputerName(), CurrentLoginName()), "row\n");
    });
    if (!wrote)
        GTEST_SKIP() << "the machine forbids taking another identity";
    EXPECT_EQ(*wrote, "");

    EXPECT_EQ(RunAsUser(Student, Student, {}, [&] {
                  Expect(program, groupName, 0, banks::TRole::Student, "Відхилень немає");
              }),
              "");
    EXPECT_EQ(RunAsUser(Teacher, Teacher, {group}, [&] {
                  Expect(program, groupName, 0, banks::TRole::Teacher, "член групи " + groupName);
              }),
              "");
    EXPECT_NO_THROW(Expect(program, groupName, 0, banks::TRole::Administrator, "діє з правами адміністратора"));

    // A bank file that every user may write: the student's check finds it, the teacher's does not
    // mind it.
    fs::permissions(PathFromUtf8(data + "/Ser/ser2.tx"), static_cast<fs::perms>(0666));
    EXPECT_EQ(RunAsUser(Student, Student, {}, [&] {
                  Expect(program, groupName, 1, banks::TRole::Student,
                         "ВІДХИЛЕННЯ: Учень може змінювати 1 з 3 файлів (зокрема ser2.tx), а не повинен.");
              }),
              "");
    // The program folder that a teacher may write, as a portable folder in a teacher's home is.
    Mode(program, 02775, 0, group);
    EXPECT_EQ(RunAsUser(Teacher, Teacher, {group}, [&] {
                  Expect(program, groupName, 1, banks::TRole::Teacher,
                         "Папка програми: " + program + "\n  перегляд: так; створення файлів: так");
              }),
              "");
}
