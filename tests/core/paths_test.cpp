/*
 * Tests the path helpers, which work in backslash spelling: joining, resolving leading "..",
 * folder kinds taken from the program path and settings, macro expansion, lookup ignoring case,
 * folder creation and the first folder settings. The fixture makes a temporary root named by
 * process id, emptied before and after each test. Its helpers write a setting into environment
 * table 0 and convert real paths into the runtime's spelling. Tests call cmdline_normalise first
 * because folder_path and folders_init read the program path from the command line.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/cmdline.h"
#include "core/core_fixture.h"
#include "core/env_table.h"
#include "core/paths.h"
#include "platform/os_path.h"

namespace vtl::core {
namespace {

namespace fs = std::filesystem;

class PathsTest : public test::CoreTest {
protected:
    void SetUp() override {
        test::CoreTest::SetUp();
        root_ = fs::temp_directory_path() / ("vtl_paths_" + std::to_string(::getpid()));
        // Clearing first removes anything left from an earlier run with the same process id.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override {
        fs::remove_all(root_);
        test::CoreTest::TearDown();
    }
    // The runtime's spelling of a folder below the test's root.
    std::string rt(const std::string& below = "") const {
        return platform::runtime_path_from_os((root_ / below).string());
    }
    static void set(int slot, std::string_view value) { env_set(0, slot, strval_of(value)); }
    fs::path root_;
};

// A join has exactly one backslash between its parts, forward slashes become backslashes, and an
// empty side yields the other side.
TEST(PathText, JoinAndResolve) {
    const std::tuple<const char*, const char*, const char*> joins[] = {
        {"C:\\a", "b", "C:\\a\\b"}, {"C:\\a\\", "b", "C:\\a\\b"}, {"C:\\a", "\\b", "C:\\a\\b"},
        {"", "b", "b"},             {"a", "", "a"},               {"a/b", "c/d", "a\\b\\c\\d"}};
    for (auto& [l, r, e] : joins) EXPECT_EQ(path_join(l, r), e) << l << " + " << r;
    // Each leading ".." drops one folder from the end of the base, a leading "." is dropped, and a
    // trailing backslash on the base is ignored.
    const std::tuple<const char*, const char*, const char*> resolves[] = {
        {"D:\\A\\B", "..\\data", "D:\\A\\data"},
        {"D:\\A\\B\\", "..\\data", "D:\\A\\data"},
        {"D:\\A\\B", ".\\x", "D:\\A\\B\\x"},
        {"D:\\A\\B", "..\\..\\x", "D:\\x"},
        {"D:\\A\\B", "x\\..\\y", "D:\\A\\B\\x\\..\\y"},  // only leading ".." fields count
        {"\\srv\\shop", "Help", "\\srv\\shop\\Help"},
    };
    for (auto& [b, r, e] : resolves) EXPECT_EQ(path_resolve(b, r), e) << b << " + " << r;
}

TEST_F(PathsTest, FolderKindsFollowTheProgramAndTheSettings) {
    cmdline_normalise("\"G:\\Mi Tienda\\ventalio.exe\" /X:1");
    set(env::kDocPath, "G:\\Mi Tienda\\defs");
    set(env::kDocsFolder, "C:\\Docs\\shop");
    set(env::kDatabase, "host1, 'Tienda' ,user");
    // Kind 1 is the program's folder with a trailing backslash. Kinds 2 and 4 are the two
    // settings, and 5 and 6 add "Help" and "Backups" below them. Kind 7 joins cwd\Backups with the
    // database host in capitals and the trimmed, unquoted database name, giving "HOST1\Tienda".
    EXPECT_EQ(folder_path(1), "G:\\Mi Tienda\\");
    EXPECT_EQ(folder_path(2), "G:\\Mi Tienda\\defs");
    EXPECT_EQ(folder_path(3), "G:\\Mi Tienda\\data");   // network drive: beside the definitions
    EXPECT_EQ(folder_path(4), "C:\\Docs\\shop");
    EXPECT_EQ(folder_path(5), "G:\\Mi Tienda\\defs\\Help");
    EXPECT_EQ(folder_path(6), "C:\\Docs\\shop\\Backups");
    const std::string cwd = platform::runtime_path_from_os(fs::current_path().string());
    EXPECT_EQ(folder_path(7), path_join(path_join(cwd, "Backups"), "HOST1\\Tienda"));
    EXPECT_EQ(folder_path(8), "");

    // The data folder follows the program's drive letter, compared without case: the definitions'
    // drive "G" puts it beside the definitions, any other drive or none beside the documents.
    const std::pair<const char*, const char*> drives[] = {
        {"D:\\bin\\v.exe", "C:\\Docs\\data"},  // local drive: beside the documents
        {"g:\\bin\\v.exe", "G:\\Mi Tienda\\data"},
        {"\\usr\\bin\\ventalio", "C:\\Docs\\data"},  // no drive letter counts as local
    };
    for (auto& [program, data] : drives) {
        cmdline_normalise(program);
        EXPECT_EQ(folder_path(3), data) << program;
    }
}

TEST_F(PathsTest, MacrosExpandFoldersPrefixAndSettings) {
    cmdline_normalise("\\srv\\bin\\ventalio");
    set(env::kApName, "VTLAPL00:ZarozErevu");
    set(env::kDocPath, "\\srv\\defs");
    set(env::kDocsFolder, "\\srv\\docs");
    set(env::kDatabase, "db.local,'Tienda',admin");
    // %DATAPATH% gives the definitions setting and %HELPPATH% the documents setting. Host and user
    // come out in capitals, an unknown macro expands to nothing, and a "%" with no closing one is
    // left as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"%APPPATH_DATA%\\%APNAME%X.DAT", "\\srv\\data\\VTX.DAT"},
        {"%APNAME%", "VT"},
        {"%DATAPATH%|%HELPPATH%", "\\srv\\defs|\\srv\\docs"},
        {"%DATABASE_HOST%/%DATABASE_DBNAME%/%DATABASE_USER%", "DB.LOCAL/Tienda/ADMIN"},
        {"a%NOSUCH%b", "ab"},
        {"'%APNAME%' %APNAME%", "'%APNAME%' VT"},   // inside quotes: left, and the expansion ends
        {"'%APNAME%'", "'%APNAME%'"},
        {"100%", "100%"},
    };
    for (auto& [text, expected] : cases) EXPECT_EQ(path_expand(text), expected) << text;
}

TEST_F(PathsTest, WindowsEnvironmentMacrosReadTheProcessEnvironment) {
    ::setenv("TEMP", "/var/tmp/ventalio", 1);
    EXPECT_EQ(path_expand("%TEMP%\\x.txt"), "\\var\\tmp\\ventalio\\x.txt");
    EXPECT_EQ(path_expand("%temp%\\x.txt"), "\\var\\tmp\\ventalio\\x.txt");
    ::unsetenv("TEMP");
}

TEST_F(PathsTest, FindInFoldersTriesTheNameThenEachFolderWithoutCase) {
    fs::create_directories(root_ / "Defs");
    std::ofstream(root_ / "Defs" / "VTDICC.DAT") << "x";
    // The first folder does not exist. The file on disk is "Defs/VTDICC.DAT", yet it is found from
    // "defs" and "vtdicc.dat", and the answer keeps the spelling passed in.
    const std::string folders = rt("missing") + "," + rt("defs");
    EXPECT_EQ(find_in_folders(folders, "vtdicc.dat"), path_join(rt("defs"), "vtdicc.dat"));
    EXPECT_EQ(find_in_folders(folders, "other.dat"), "");
    // With no folders, the name itself is tried as a path.
    EXPECT_EQ(find_in_folders("", path_join(rt("DEFS"), "VTDICC.DAT")), path_join(rt("DEFS"), "VTDICC.DAT"));
}

TEST_F(PathsTest, FolderCreateMakesParentsAndRefusesBareNames) {
    const std::string deep = path_join(rt("a"), "b\\c");
    // Parents are created as needed, and creating an existing folder again still gives 0.
    EXPECT_EQ(folder_create(deep), 0);
    EXPECT_TRUE(fs::is_directory(root_ / "a" / "b" / "c"));
    EXPECT_EQ(folder_create(deep), 0);
    // A bare name with no folder part gives 163 and leaves the name as the error text in the
    // kEnvVar table.
    EXPECT_EQ(folder_create("plain"), 163);
    EXPECT_EQ(std::string(env_get(env::kEnvVar, env::kErrorText).view()), "plain");
}

TEST_F(PathsTest, FoldersInitSetsDefinitionsAndHelp) {
    cmdline_normalise("\\srv\\bin\\ventalio");
    // Mode 1 sets the definitions folder to the program's folder, and Help below it, when unset.
    ASSERT_EQ(folders_init(1), 0);
    EXPECT_EQ(std::string(env_get(0, env::kDocPath).view()), "\\srv\\bin\\");
    EXPECT_EQ(std::string(env_get(0, env::kHelpPath).view()), "\\srv\\bin\\Help");
    cmdline_normalise("\\srv\\bin\\ventalio /DPATH:'\\shop\\defs'");
    ASSERT_EQ(folders_init(1), 0);  // already set: kept
    EXPECT_EQ(std::string(env_get(0, env::kDocPath).view()), "\\srv\\bin\\");
    // Mode 2 replaces the definitions folder with /DPATH from the command line; without one it
    // uses ..\APPS from the current directory.
    ASSERT_EQ(folders_init(2), 0);
    EXPECT_EQ(std::string(env_get(0, env::kDocPath).view()), "\\shop\\defs");
    EXPECT_EQ(std::string(env_get(0, env::kHelpPath).view()), "\\srv\\bin\\Help");  // an existing help folder stays
    cmdline_normalise("\\srv\\bin\\ventalio");
    ASSERT_EQ(folders_init(2), 0);
    const std::string apps = path_resolve(platform::runtime_path_from_os(fs::current_path().string()), "..\\APPS");
    EXPECT_EQ(std::string(env_get(0, env::kDocPath).view()), apps);
}

}  // namespace
}  // namespace vtl::core
