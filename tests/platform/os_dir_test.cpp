/*
 * Checks directory services that give runtime paths, written with backslashes, Windows behaviour
 * on a POSIX file system. Wildcards follow Windows rules without regard to case, and listings
 * match files and folders without case and return entries sorted. Each entry carries attributes, a
 * size and a millisecond write time that splits into a local date and time of day. The folder
 * calls return errno values, and the temporary folder supplies each path in both runtime and OS
 * form.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <vector>

#include "platform/os_dir.h"
#include "platform/temp_folder.h"

namespace vtl::platform {
namespace {

// Joins the entry names with commas in listing order; no entries give an empty string.
std::string names(const std::vector<OsEntry>& entries) {
    std::string out;
    for (const OsEntry& e : entries) out += (out.empty() ? "" : ",") + e.name;
    return out;
}

TEST(OsWildcard, WindowsRules) {
    struct Case {
        std::string pattern, name;
        bool match;
    };
    // A "?" takes exactly one byte, and an extension pattern must match the whole extension, so
    // "*.DAT" refuses "clientes.dat.bak".
    const Case cases[] = {
        {"*", "abc", true},
        {"*.*", "abc", true},            // "*.*" also takes names without a dot
        {"*.*", "a.b.c", true},
        {"*.DAT", "clientes.dat", true},
        {"*.DAT", "clientes.dat.bak", false},
        {"?.TXT", "a.txt", true},
        {"?.TXT", "ab.txt", false},
        {"?.TXT", ".txt", false},
        {"CLI*.D?T", "Clientes.DAT", true},
        {"A*B*C", "axxbyyc", true},
        {"A*B*C", "axxbyyca", false},
        {"*a", "a", true},
        {"ABC.*", "abc", true},
        {"ABC.*", "abcd", false},
        {"*.", "README", true},          // a trailing dot asks for no extension
        {"*.", "read.me", false},
        {"\xD1*", "\xF1" "and\xFA", true},
    };
    for (const Case& c : cases) EXPECT_EQ(os_wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

class OsDirTest : public ::testing::Test {
protected:
    // Each case gets a fresh tree: six files, one hidden by its leading dot, and a folder Sub
    // holding two files, with Inner.Txt five bytes long.
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        for (const char* name : {"b.dat", "A.DAT", "c.txt", "README", ".hidden", "A\xC3\xB1o.dat"}) dir.make_file(name);
        dir.make_dir("Sub");
        dir.make_file("Sub/Inner.Txt", "12345");
        dir.make_file("Sub/other.dat");
    }
    test::TempFolder dir;
};

TEST_F(OsDirTest, ListingsAreMatchedWithoutCaseAndSorted) {
    // The order is by byte value, capitals before small letters, and "?.*" needs a one-byte base
    // name. A missing folder, or a pattern ending in a backslash, lists nothing.
    const std::pair<std::string, std::string> cases[] = {
        {"*.dat", "A.DAT,A\xF1o.dat,b.dat"},
        {"*.*", ".hidden,A.DAT,A\xF1o.dat,README,Sub,b.dat,c.txt"},
        {"?.*", "A.DAT,b.dat,c.txt"},
        {"*.", "README,Sub"},
        {"SUB\\*.TXT", "Inner.Txt"},     // the folder is found without case too
        {"a.dat", "A.DAT"},              // no wildcard: the entry under its own name
        {"sub", "Sub"},
        {"*.xyz", ""},
        {"Missing\\*.*", ""},
        {"Sub\\", ""},
    };
    for (auto& [pattern, expected] : cases)
        EXPECT_EQ(names(os_dir_find(dir.runtime() + "\\" + pattern)), expected) << pattern;
}

TEST_F(OsDirTest, EntriesCarryAttributesSizeAndTimes) {
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 1;
    when.tm_mday = 29;
    when.tm_hour = 13;
    when.tm_min = 45;
    when.tm_sec = 30;
    when.tm_isdst = -1;
    const std::time_t t = std::mktime(&when);
    // The second timespec is the modification time, with a 250 ms part.
    const timespec times[2] = {{t, 0}, {t, 250000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.os("Sub/Inner.Txt").c_str(), times, 0), 0);
    ASSERT_EQ(::chmod(dir.os("c.txt").c_str(), 0444), 0);

    const auto inner = os_dir_find(dir.runtime("Sub/INNER.TXT"));
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0].size, 5);
    EXPECT_EQ(inner[0].attributes, attr::kNormal);
    EXPECT_EQ(inner[0].written_ms, static_cast<std::int64_t>(t) * 1000 + 250);
    const LocalStamp stamp = os_local_stamp(inner[0].written_ms);
    EXPECT_EQ(stamp.date, 20240229);
    // os_local_stamp gives the date as yyyymmdd, and the time of day as (13 x 60 + 45) x 60 + 30 =
    // 49530 s, so 49530250 ms.
    EXPECT_EQ(stamp.ms_of_day, ((13 * 60 + 45) * 60 + 30) * 1000 + 250);

    // A folder, a leading dot and mode 0444 each give one attribute bit; a plain file is kNormal.
    const std::pair<std::string, std::uint32_t> attributes[] = {
        {"Sub", attr::kDirectory}, {".hidden", attr::kHidden}, {"c.txt", attr::kReadOnly}, {"README", attr::kNormal},
    };
    for (auto& [name, bits] : attributes) {
        const auto found = os_dir_find(dir.runtime(name));
        ASSERT_EQ(found.size(), 1u) << name;
        EXPECT_EQ(found[0].attributes, bits) << name;
    }
}

TEST_F(OsDirTest, FoldersAreMadeEnteredAndReported) {
    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof old), nullptr);

    // Parent folders are found without case; "SUB" already exists, giving EEXIST, and a missing
    // parent gives ENOENT.
    EXPECT_EQ(os_make_dir(dir.runtime("sub") + "\\Nueva"), 0);
    EXPECT_TRUE(dir.exists("Sub/Nueva"));
    EXPECT_EQ(os_make_dir(dir.runtime("SUB")), EEXIST);
    EXPECT_EQ(os_make_dir(dir.runtime("Missing/Nueva")), ENOENT);
    EXPECT_EQ(os_change_dir(dir.runtime("Missing")), ENOENT);

    ASSERT_EQ(os_change_dir(dir.runtime("SUB/NUEVA")), 0);
    const std::string current = os_current_dir();
    // The process directory is put back before the check, so a failure does not leave the run
    // inside the temporary folder.
    ASSERT_EQ(::chdir(old), 0);
    EXPECT_EQ(current, dir.runtime("Sub/Nueva"));
    // The reported path is in runtime form and contains no "/".
    EXPECT_EQ(current.find('/'), std::string::npos);
}

}  // namespace
}  // namespace vtl::platform
