/*
 * Exercises the name-level file calls against a fresh temporary folder: listing, size and dates,
 * creating and entering folders, reading environment variables, and making temporary names. Names
 * go in runtime form, with backslashes, and match case-insensitively. The fixture saves the
 * working folder and restores it afterwards, because file_change_dir changes it for the whole
 * process. It also unsets TEMP, which two of the tests set.
 */
#include "core/file_service_names.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "core/arena.h"
#include "core/file_fixture.h"

namespace vtl::core {
namespace {

using core::err::kFileNotFound;

class FileNamesTest : public test::FileTest {
protected:
    void SetUp() override {
        test::FileTest::SetUp();
        // The working folder is saved here because a test enters a subfolder.
        ASSERT_NE(::getcwd(old_cwd_, sizeof old_cwd_), nullptr);
    }
    void TearDown() override {
        ASSERT_EQ(::chdir(old_cwd_), 0);
        ::unsetenv("TEMP");
        test::FileTest::TearDown();
    }

private:
    char old_cwd_[4096];
};

// Matches are sorted by byte value, so upper case sorts before lower case, and joined with a NUL
// between names and none at the end. Patterns and folder names match in any case. A pattern with
// no match, or in a missing folder, gives kFileNotFound but records no pending error.
TEST_F(FileNamesTest, ListingsJoinSortedNamesWithNul) {
    for (const char* n : {"b.dat", "A.DAT", "c.txt"}) dir.make_file(n);
    dir.make_dir("Sub");
    dir.make_file("Sub/x.dat");
    const std::pair<std::string, std::string> cases[] = {
        {"*.dat", std::string("A.DAT\0b.dat", 11)},
        {"*.*", std::string("A.DAT\0Sub\0b.dat\0c.txt", 21)},
        {"SUB\\*.DAT", "x.dat"},
    };
    for (auto& [pattern, expected] : cases) {
        // Each listing gets its own scope, so its arena entries are dropped after the case.
        core::ScratchScope scope;
        EXPECT_EQ(test::str(file_dir_list(name(pattern))), expected) << pattern;
    }
    EXPECT_EQ(core::strval_error_of(file_dir_list(name("*.xyz"))), kFileNotFound);
    EXPECT_EQ(core::strval_error_of(file_dir_list(name("none\\*.*"))), kFileNotFound);
    EXPECT_EQ(pending().code, 0);
}

// The write time is set to 2023-12-31 23:59:58.5 local time, and the access time to a day earlier.
// Dates come back as YYYYMMDD. Times of day come back as milliseconds since midnight:
// ((23*60+59)*60+58)*1000 + 500 = 86398500. The creation time is not set here, so it is only
// checked to be after 1970-01-01.
TEST_F(FileNamesTest, InfoAndDates) {
    dir.make_file("f.dat", "12345");
    dir.make_dir("Sub");
    std::tm when{};
    when.tm_year = 2023 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 31;
    when.tm_hour = 23;
    when.tm_min = 59;
    when.tm_sec = 58;
    // -1 lets mktime decide whether daylight saving applies.
    when.tm_isdst = -1;
    const std::time_t t = std::mktime(&when);
    const timespec times[2] = {{t - 86400, 0}, {t, 500000000}};  // accessed the day before
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.os("f.dat").c_str(), times, 0), 0);

    FileInfo info;
    ASSERT_EQ(file_info(name("F.DAT"), info), 0);
    EXPECT_EQ(info.size, 5);
    EXPECT_EQ(info.attributes, file_attr::kNormal);
    EXPECT_EQ(info.written_ms, static_cast<std::int64_t>(t) * 1000 + 500);
    // A wildcard name is accepted and matches the folder Sub.
    ASSERT_EQ(file_info(name("s*"), info), 0);
    EXPECT_EQ(info.attributes, file_attr::kDirectory);
    EXPECT_EQ(file_info(name("none"), info), kFileNotFound);

    struct Case {
        FileTime which;
        FileDateForm form;
        std::int32_t expected;
    };
    const Case cases[] = {
        {FileTime::Written, FileDateForm::Date, 20231231},
        {FileTime::Written, FileDateForm::TimeOfDay, ((23 * 60 + 59) * 60 + 58) * 1000 + 500},
        {FileTime::Accessed, FileDateForm::Date, 20231230},
    };
    for (const Case& c : cases) EXPECT_EQ(file_date(name("f.dat"), c.which, c.form), c.expected);
    EXPECT_GT(file_date(name("f.dat"), FileTime::Created, FileDateForm::Date), 19700101);
    EXPECT_EQ(file_date(name("none"), FileTime::Written, FileDateForm::Date), kNoDate);
}

// A folder that exists in another case counts as existing. Only one level is made per call.
// Entering a folder works in any case, and file_getcwd gives the runtime form with the case as
// created and no forward slashes.
TEST_F(FileNamesTest, FoldersAreMadeAndEntered) {
    EXPECT_EQ(file_make_dir(name("Nueva")), 0);
    EXPECT_EQ(file_make_dir(name("NUEVA")), kFolderFailed);       // it exists, in another case
    EXPECT_EQ(file_make_dir(name("a\\b")), kFolderFailed);         // one level at a time
    EXPECT_EQ(file_change_dir(name("none")), kFolderFailed);
    ASSERT_EQ(file_change_dir(name("nueva")), 0);
    core::ScratchScope scope;
    const core::StrVal here = file_getcwd();
    EXPECT_EQ(test::str(here), dir.runtime("Nueva"));
    EXPECT_EQ(test::str(here).find('/'), std::string::npos);
}

// The UTF-8 value comes back as the single byte 0xF1, and the name matches in any case. A variable
// that is not set gives empty text, not an error. TEMP's slashes come back as backslashes.
TEST_F(FileNamesTest, EnvironmentVariables) {
    ::setenv("VTL_FILES_VAR", "A\xC3\xB1o", 1);
    ::unsetenv("VTL_FILES_NONE");
    ::unsetenv("HOMEDRIVE");
    core::ScratchScope scope;
    EXPECT_EQ(test::str(file_getenv(core::strval_of("VTL_FILES_VAR"))), "A\xF1o");
    EXPECT_EQ(test::str(file_getenv(core::strval_of("vtl_files_var"))), "A\xF1o");
    const core::StrVal none = file_getenv(core::strval_of("VTL_FILES_NONE"));
    EXPECT_TRUE(none.is_text());
    EXPECT_EQ(none.len, 0);
    EXPECT_EQ(test::str(file_getenv(core::strval_of("HOMEDRIVE"))), "");
    ::setenv("TEMP", "/var/tmp", 1);
    EXPECT_EQ(test::str(file_getenv(core::strval_of("TEMP"))), "\\var\\tmp");
    ::unsetenv("VTL_FILES_VAR");
}

// Names are made in the TEMP folder. Each is a dot-free base with "." and the extension added, or
// no dot at all when the extension is empty. It has no folder part, and the file is created on the
// spot. A TEMP folder that does not exist gives kFileNotFound.
TEST_F(FileNamesTest, TemporaryNamesAreNewAndTaken) {
    ::setenv("TEMP", dir.path().c_str(), 1);
    core::ScratchScope scope;
    const std::string first = test::str(file_temp_name(core::strval_of("TMP")));
    const std::string second = test::str(file_temp_name(core::strval_of("TMP")));
    const std::string bare = test::str(file_temp_name(core::strval_of("")));
    EXPECT_NE(first, second);
    for (const std::string& n : {first, second}) {
        EXPECT_TRUE(n.ends_with(".TMP")) << n;
        EXPECT_EQ(n.find('.'), n.size() - 4) << n;          // no dots of its own
        EXPECT_EQ(n.find_first_of("\\/"), std::string::npos) << n;
        EXPECT_TRUE(dir.exists(n)) << n;                     // created, so no one else takes it
    }
    EXPECT_EQ(bare.find('.'), std::string::npos);

    ::setenv("TEMP", dir.os("missing").c_str(), 1);
    EXPECT_EQ(core::strval_error_of(file_temp_name(core::strval_of("TMP"))), kFileNotFound);
}

}  // namespace
}  // namespace vtl::core
