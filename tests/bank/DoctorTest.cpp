// rotanik-bank doctor: the places it checks, the role it finds, and each kind of deviation from what
// a role should have, driven through a system of the test's own where Wine (and a build machine)
// cannot refuse anything: the layouts of the two installations, as a student, a teacher and an
// administrator. The real system's answers, for real users, are in DoctorPosixTest.cpp.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "BankFixture.h"
#include "bank/DoctorCommand.h"
#include "core/platform/Paths.h"

using namespace banktest;
using banks::TRole;

namespace {

const std::string Sep(1, PathSeparator);

// A system that says what the test tells it: what stands at each path, what the account may do
// there, the links, and the account's groups.
class TFakeSystem : public banks::TRightsProbe {
public:
    struct TEntry {
        TPathKind Kind = pkFolder;
        TAccess Can;
        std::string LinkTo;  // a link, leading there
    };

    bool Administrator = false;
    std::optional<bool> Teacher = false;  // nullopt: the computer has no teachers' group
    TInstalledRules InstalledRules;
    std::map<std::string, TEntry> Paths;

    bool ActsAsAdministrator() const override { return Administrator; }
    TSystemError IsTeacher(bool& teacher) const override
    {
        teacher = Teacher.value_or(false);
        return Teacher ? TSystemError{} : SystemErrorOfKind(ekNotFound);
    }
    std::string TeachersGroupName() const override { return "RotanikTeachers"; }
    std::string ComputerName() const override { return "PC07"; }
    std::string LoginName() const override { return "ivanenko"; }
    TPathKind KindOf(const std::string& path, TLinks links) const override
    {
        if (const TEntry* entry = Find(path); entry && !entry->LinkTo.empty())
            return links == lkNoFollow ? pkLink : KindOf(entry->LinkTo, lkFollow);
        const TEntry* entry = Find(Real(path));
        return entry ? entry->Kind : pkNone;
    }
    TSystemError LinkTarget(const std::string& path, std::string& target) const override
    {
        const TEntry* entry = Find(path);
        target = entry ? entry->LinkTo : "";
        return target.empty() ? SystemErrorOfKind(ekOther) : TSystemError{};
    }
    TSystemError Names(const std::string& folder, std::vector<std::string>& names) const override
    {
        names.clear();
        const std::string real = Real(folder) + Sep;
        for (const auto& [path, entry] : Paths)
            if (path.starts_with(real) && path.find(PathSeparator, real.size()) == std::string::npos)
                names.push_back(path.substr(real.size()));
        return {};
    }
    TSystemError AccessOf(const std::string& path, TAccess& access) const override
    {
        const TEntry* entry = Find(Real(path));
        if (!entry)
            return SystemErrorOfKind(ekNotFound);
        access = entry->Can;
        return {};
    }
    TInstalledRules Rules() const override { return InstalledRules; }

    void Set(const std::string& path, TPathKind kind, TAccess can) { Paths[path] = {kind, can, ""}; }
    void Link(const std::string& path, const std::string& to) { Paths[path] = {pkLink, {}, to}; }

private:
    static std::string Trimmed(std::string path)
    {
        while (path.size() > 1 && IsPathSeparator(path.back()))
            path.pop_back();
        return path;
    }
    const TEntry* Find(const std::string& path) const
    {
        const auto found = Paths.find(Trimmed(path));
        return found == Paths.end() ? nullptr : &found->second;
    }
    // The path with a link in its first folder followed: "program/Nuz/nuz0.tx" is "data/Nuz/nuz0.tx".
    std::string Real(const std::string& path) const
    {
        const std::string trimmed = Trimmed(path);
        for (const auto& [name, entry] : Paths)
            if (!entry.LinkTo.empty() && (trimmed == name || trimmed.starts_with(name + Sep)))
                return entry.LinkTo + trimmed.substr(name.size());
        return trimmed;
    }
};

// read, write, append, delete, change rights
const TAccess Reads{true, false, false, false, false};
const TAccess Adds{true, true, true, false, false};
const TAccess Changes{true, true, true, true, false};
const TAccess Everything{true, true, true, true, true};

// Absolute on every system: "C:\Program Files\Rotanik" on Windows, "/C/Program Files/Rotanik" here.
const std::string Root = PathSeparator == '/' ? "/C/" : "C:\\";
const std::string Program = Root + "Program Files" + Sep + "Rotanik";
const std::string Data = Root + "ProgramData" + Sep + "Rotanik";
const std::string Levels[] = {"Nuz", "Ser", "Dost", "Vus"};
const std::string Prefixes[] = {"nuz", "ser", "dost", "vus"};

// The Windows installation as a student sees it when every right is as the installer sets it.
TFakeSystem InstalledForAStudent()
{
    TFakeSystem system;
    system.Set(Program, pkFolder, Reads);
    system.Set(Data, pkFolder, Reads);
    for (int level = 0; level < 4; ++level) {
        system.Link(Program + Sep + Levels[level], Data + Sep + Levels[level]);
        system.Set(Data + Sep + Levels[level], pkFolder, Reads);
        for (int n = 0; n < 3; ++n)
            system.Set(Data + Sep + Levels[level] + Sep + Prefixes[level] + std::to_string(n) + ".tx", pkFile, Reads);
    }
    system.Link(Program + Sep + "prog.ini.lock", Data + Sep + "prog.ini.lock");
    system.Set(Data + Sep + "prog.ini.lock", pkFile, Reads);
    system.Link(Program + Sep + "Results", Data + Sep + "Journal" + Sep + "Results");
    system.Set(Data + Sep + "Journal" + Sep + "Results", pkFolder, {false, true, true, false, false});
    return system;
}

// The same as a teacher of the group.
TFakeSystem InstalledForATeacher()
{
    TFakeSystem system = InstalledForAStudent();
    system.Teacher = true;
    system.Set(Data, pkFolder, Adds);
    for (int level = 0; level < 4; ++level) {
        system.Set(Data + Sep + Levels[level], pkFolder, Adds);
        for (int n = 0; n < 3; ++n)
            system.Set(Data + Sep + Levels[level] + Sep + Prefixes[level] + std::to_string(n) + ".tx", pkFile, Changes);
    }
    system.Link(Program + Sep + "prog.ini", Data + Sep + "prog.ini");
    system.Set(Data + Sep + "prog.ini", pkFile, Changes);
    system.Set(Data + Sep + "prog.ini.lock", pkFile, Changes);
    system.Set(Data + Sep + "Journal" + Sep + "Results", pkFolder, Changes);
    return system;
}

struct TPrinted {
    int Status = 0;
    std::string Text;
    std::size_t Deviations = 0;
};

TPrinted Check(const TFakeSystem& system, std::optional<TRole> stated = std::nullopt)
{
    const banks::TRoleReport report = banks::CheckRoleRights(Program + Sep, system, stated);
    std::ostringstream out;
    TPrinted printed;
    printed.Status = bank::PrintRoleReport(report, Program + Sep, out);
    printed.Text = out.str();
    printed.Deviations = report.DeviationCount();
    return printed;
}

bool Says(const TPrinted& printed, const std::string& text)
{
    return printed.Text.find(text) != std::string::npos;
}

}  // namespace

TEST(Doctor, TheInstalledLayoutAsIntended)
{
    const TPrinted student = Check(InstalledForAStudent());
    EXPECT_EQ(student.Status, 0) << student.Text;
    for (const char* line : {"Обліковий запис: ivanenko на комп'ютері PC07", "— учень (не адміністратор і не член групи RotanikTeachers)",
                             "Папка даних: ", "Банк «Легкі»: ", "Питання банку «Складні»: ",
                             "перегляд: так; створення файлів: ні; видалення: ні; зміна прав: ні",
                             "читання: так; запис: ні; видалення: ні; зміна прав: ні",
                             "prog.ini: ", "файлу ще немає", "Журнал результатів (Results): ",
                             "перегляд: ні; створення файлів: так", "Ваш файл журналу: ",
                             "Відхилень немає: цей обліковий запис може саме те, що належить ролі «учень»."})
        EXPECT_TRUE(Says(student, line)) << line << "\n" << student.Text;
    const TPrinted teacher = Check(InstalledForATeacher());
    EXPECT_EQ(teacher.Status, 0) << teacher.Text;
    EXPECT_TRUE(Says(teacher, "— учитель (член групи RotanikTeachers)"));
    // An administrator's process with its rights in force may do everything.
    TFakeSystem administrator = InstalledForATeacher();
    for (auto& [path, entry] : administrator.Paths)
        entry.Can = Everything;
    administrator.Administrator = true;
    const TPrinted admin = Check(administrator);
    EXPECT_EQ(admin.Status, 0) << admin.Text;
    EXPECT_TRUE(Says(admin, "— адміністратор (діє з правами адміністратора)"));
}

// Each way the rights can be wrong for the role, found at its place and said once.
TEST(Doctor, EachDeviationAtItsPlace)
{
    struct TCase {
        const char* What;
        bool Teacher;
        void (*Change)(TFakeSystem&);
        const char* Says;
    };
    const TCase cases[] = {
        {"a student may change a question", false,
         [](TFakeSystem& s) { s.Paths[Data + Sep + "Ser" + Sep + "ser1.tx"].Can = Adds; },
         "Учень може змінювати 1 з 3 файлів (зокрема ser1.tx), а не повинен."},
        {"a student may add to a bank", false, [](TFakeSystem& s) { s.Paths[Data + Sep + "Vus"].Can = Adds; },
         "Учень може створювати тут файли, а не повинен."},
        {"a student may add to the program folder", false, [](TFakeSystem& s) { s.Paths[Program].Can = Adds; },
         "Учень може створювати тут файли, а не повинен."},
        {"a student may list the journal", false,
         [](TFakeSystem& s) { s.Paths[Data + Sep + "Journal" + Sep + "Results"].Can.Read = true; },
         "Учень може переглядати вміст цієї папки, а не повинен."},
        {"a student may not write the journal", false,
         [](TFakeSystem& s) { s.Paths[Data + Sep + "Journal" + Sep + "Results"].Can = {}; },
         "Учень не може створювати тут файли, а повинен."},
        {"a student may rewrite their journal file", false,
         [](TFakeSystem& s) {
             s.Set(Data + Sep + "Journal" + Sep + "Results" + Sep + "PC07_ivanenko.csv", pkFile, Adds);
         },
         "Учень може змінювати, а не повинен."},
        {"a student may not add to their journal file", false,
         [](TFakeSystem& s) {
             s.Set(Data + Sep + "Journal" + Sep + "Results" + Sep + "PC07_ivanenko.csv", pkFile, Reads);
         },
         "Учень не може дописувати, а повинен."},
        {"a teacher may remove a bank folder", true, [](TFakeSystem& s) { s.Paths[Data + Sep + "Nuz"].Can = Changes; },
         "Учитель може видалити чи перейменувати цю папку, а не повинен."},
        {"a teacher may remove the data folder", true, [](TFakeSystem& s) { s.Paths[Data].Can = Changes; },
         "Учитель може видалити чи перейменувати цю папку, а не повинен."},
        {"a teacher may change the rights of prog.ini", true,
         [](TFakeSystem& s) { s.Paths[Data + Sep + "prog.ini"].Can = Everything; },
         "Учитель може змінювати права на цей файл, а не повинен."},
        {"a teacher may not add questions (the layout without links)", true,
         [](TFakeSystem& s) { s.Paths[Data + Sep + "Ser"].Can = Reads; },
         "Учитель не може створювати тут файли, а повинен."},
        {"a teacher may not switch the journal off", true,
         [](TFakeSystem& s) { s.Paths[Data + Sep + "Journal" + Sep + "Results"].Can = Adds; },
         "Учитель не може видалити чи перейменувати цю папку, а повинен."},
    };
    for (const TCase& c : cases) {
        TFakeSystem system = c.Teacher ? InstalledForATeacher() : InstalledForAStudent();
        c.Change(system);
        const TPrinted printed = Check(system);
        EXPECT_EQ(printed.Status, 1) << c.What << "\n" << printed.Text;
        EXPECT_EQ(printed.Deviations, 1u) << c.What << "\n" << printed.Text;
        EXPECT_TRUE(Says(printed, "  ВІДХИЛЕННЯ: " + std::string(c.Says))) << c.What << "\n" << printed.Text;
        EXPECT_TRUE(Says(printed, "Відхилень: 1. Права на цьому комп'ютері не такі, як належить ролі")) << c.What;
    }
}

// Where the two systems' installations differ by design, each is judged by its own: on Linux the
// teachers' group owns the banks' folder, the journal is a sticky folder open to all, and an owner
// may change the mode of their own files.
TEST(Doctor, EachSystemByItsOwnInstallation)
{
    TFakeSystem teacher = InstalledForATeacher();
    teacher.Paths[Data + Sep + "Nuz"].Can = Changes;
    teacher.Paths[Data + Sep + "prog.ini"].Can = Everything;
    EXPECT_EQ(Check(teacher).Deviations, 2u);
    teacher.InstalledRules = {true, true, true, true};
    EXPECT_EQ(Check(teacher).Status, 0) << Check(teacher).Text;

    TFakeSystem student = InstalledForAStudent();
    student.Paths[Data + Sep + "Journal" + Sep + "Results"].Can.Read = true;
    student.Set(Data + Sep + "Journal" + Sep + "Results" + Sep + "PC07_ivanenko.csv", pkFile, Everything);
    EXPECT_EQ(Check(student).Deviations, 4u);  // list the journal; rewrite, remove, re-permission own file
    student.InstalledRules = {true, true, true, true};
    EXPECT_EQ(Check(student).Status, 0) << Check(student).Text;
}

TEST(Doctor, TheRoleFoundAndTheRoleStated)
{
    // A student's account that somebody put into the teachers' group.
    const TPrinted asStudent = Check(InstalledForATeacher(), TRole::Student);
    EXPECT_EQ(asStudent.Status, 1);
    EXPECT_TRUE(Says(asStudent, "ВІДХИЛЕННЯ: Обліковий запис має роль «учитель» (член групи RotanikTeachers), а "
                                "перевіряли його як роль «учень»."))
        << asStudent.Text;
    EXPECT_TRUE(Says(asStudent, "Учень може створювати тут файли, а не повинен."));
    // Stated as found: nothing deviates.
    EXPECT_EQ(Check(InstalledForATeacher(), TRole::Teacher).Status, 0);
    // A computer without the group: everybody who is no administrator is a student.
    TFakeSystem noGroup = InstalledForAStudent();
    noGroup.Teacher = std::nullopt;
    const TPrinted printed = Check(noGroup);
    EXPECT_EQ(printed.Status, 0);
    EXPECT_TRUE(Says(printed, "— учень (не адміністратор; групи RotanikTeachers на цьому комп'ютері немає)"));
    // A missing bank and a journal switched off are said, and no deviation.
    TFakeSystem missing = InstalledForAStudent();
    missing.Paths.erase(Data + Sep + "Dost");
    missing.Paths.erase(Data + Sep + "Journal" + Sep + "Results");
    const TPrinted said = Check(missing);
    EXPECT_EQ(said.Status, 0) << said.Text;
    EXPECT_TRUE(Says(said, "папки банку немає"));
    EXPECT_TRUE(Says(said, "журнал вимкнено: папки Results немає"));
}

TEST(Doctor, CommandLine)
{
    const TBankFolder folder;
    for (const auto& [args, says] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"doctor", "--role", "директор"}, "невідома роль «директор»; можна: учень, учитель, адміністратор"},
             {{"doctor", "--role"}, "параметрові --role потрібне значення"},
             {{"doctor", "--json"}, "невідомий параметр «--json»"},
             {{"doctor", folder.Path(), "зайве"}, "забагато аргументів"},
             {{"check", "--role", "учень"}, "невідомий параметр «--role»"},
         }) {
        const TRun run = folder.Run(args);
        EXPECT_EQ(run.Status, 2) << says;
        EXPECT_NE(run.Err.find(says), std::string::npos) << run.Err;
    }
    for (const char* role : {"учень", "Учитель", "ADMINISTRATOR", "student"})
        EXPECT_TRUE(banks::ParseRole(role).has_value()) << role;
    // On the machine itself: the report is made and names the folder.
    const TRun run = folder.Run({"doctor", folder.Path(), "--role=учитель"});
    EXPECT_NE(run.Out.find("Перевірка прав у папці програми " + folder.Path()), std::string::npos) << run.Out;
    EXPECT_TRUE(run.Status == 0 || run.Status == 1) << run.Err;
}
