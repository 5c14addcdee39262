// What the account running the program may do at a path, on Linux, as the system decides it for
// the effective user: read, write, remove (the folder's write right, and the sticky bit that keeps
// others' files), change the mode (the owner and root). Checked for real as root, a teacher of the
// group and a student, in a layout like the Debian package's.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "FileFixture.h"
#include "core/platform/Rights.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned Teachers = 64990, Teacher = 64991, Student = 64993, Classmate = 64994;

struct TCase {
    const char* Path;
    TAccess Expected;  // read, write, append, delete, change rights
};

std::string Show(const TAccess& a)
{
    return std::string("read ") + (a.Read ? "yes" : "no") + ", write " + (a.Write ? "yes" : "no") + ", append " +
           (a.Append ? "yes" : "no") + ", delete " + (a.Delete ? "yes" : "no") + ", rights " +
           (a.ChangeRights ? "yes" : "no");
}

// Throws, naming every path whose access differs, so that the child's message says it all.
void Expect(const TTempFolder& root, const std::vector<TCase>& cases)
{
    std::string wrong;
    for (const TCase& c : cases) {
        TAccess got;
        if (const TSystemError error = AccessOf(root / c.Path, got)) {
            wrong += std::string(c.Path) + ": error " + std::to_string(error.Code) + "\n";
            continue;
        }
        if (Show(got) != Show(c.Expected))
            wrong += std::string(c.Path) + ": " + Show(got) + ", expected " + Show(c.Expected) + "\n";
    }
    if (!wrong.empty())
        throw std::runtime_error(wrong);
}

}  // namespace

TEST(PlatformRightsPosix, WhatEachAccountMayDo)
{
    SKIP_WITHOUT(sfOtherUsers);
    const TTempFolder root;
    fs::create_directory(PathFromUtf8(root / "program"));
    WriteBytes(root / "program/rotanik", "elf");
    fs::permissions(PathFromUtf8(root / "program/rotanik"), static_cast<fs::perms>(0755));
    fs::create_directory(PathFromUtf8(root / "banks"));
    GiveTo(root / "banks", 0, Teachers);
    fs::permissions(PathFromUtf8(root / "banks"), static_cast<fs::perms>(02775));
    WriteBytes(root / "banks/nuz0.tx", "q");
    GiveTo(root / "banks/nuz0.tx", 0, Teachers);
    fs::permissions(PathFromUtf8(root / "banks/nuz0.tx"), static_cast<fs::perms>(0664));
    fs::create_directory(PathFromUtf8(root / "results"));
    fs::permissions(PathFromUtf8(root / "results"), static_cast<fs::perms>(01777));
    for (const auto& [name, owner] : {std::pair{"results/own.csv", Student}, std::pair{"results/other.csv", Classmate}}) {
        WriteBytes(root / name, "row\n");
        GiveTo(root / name, owner, owner);
        fs::permissions(PathFromUtf8(root / name), static_cast<fs::perms>(0644));
    }
    // read, write, append, delete, change rights
    const TAccess none{true, false, false, false, false};
    const std::vector<TCase> student = {
        {"program", none},
        {"program/rotanik", none},
        {"banks", none},
        {"banks/nuz0.tx", none},
        {"results", {true, true, true, false, false}},
        {"results/own.csv", {true, true, true, true, true}},  // the sticky folder keeps others' files only
        {"results/other.csv", none},
    };
    const std::vector<TCase> teacher = {
        {"program", none},
        {"banks", {true, true, true, false, false}},          // the group's folder in root's
        {"banks/nuz0.tx", {true, true, true, true, false}},  // root's file in the group's folder
        {"results/other.csv", none},
    };
    const TAccess all{true, true, true, true, true};
    const std::vector<TCase> administrator = {
        {"program", all}, {"banks/nuz0.tx", all}, {"results/other.csv", all}};

    auto asStudent = RunAsUser(Student, Student, {}, [&] { Expect(root, student); });
    if (!asStudent)
        GTEST_SKIP() << "the machine forbids taking another identity";
    EXPECT_EQ(*asStudent, "");
    EXPECT_EQ(RunAsUser(Teacher, Teacher, {Teachers}, [&] { Expect(root, teacher); }), "");
    EXPECT_NO_THROW(Expect(root, administrator));
    EXPECT_TRUE(ActsAsAdministrator());
    EXPECT_EQ(RunAsUser(Student, Student, {}, [] {
                  if (ActsAsAdministrator())
                      throw std::runtime_error("a student acts as administrator");
              }),
              "");

    bool administrative = false;
    EXPECT_FALSE(OwnedByAdministrators(root / "banks", administrative));
    EXPECT_TRUE(administrative);
    EXPECT_FALSE(OwnedByAdministrators(root / "results/own.csv", administrative));
    EXPECT_FALSE(administrative);
    TAccess nothing;
    EXPECT_EQ(AccessOf(root / "nothing", nothing).Kind, ekNotFound);
}
