#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/os_path.h"
#include "platform/temp_folder.h"

namespace vtl::platform {
namespace {

// A tree with mixed-case names, three spellings of one name and a folder
// whose name has a code page 1252 letter.
class OsPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        dir.make_dir("Datos/Sub");
        dir.make_file("Datos/Clientes.DAT", "x");
        dir.make_file("Dup.txt");
        dir.make_file("DUP.TXT");
        dir.make_file("dup.txt");
        dir.make_dir("A\xC3\xB1o");
        dir.make_file("A\xC3\xB1o/Fichero.txt");
        ::unsetenv("VENTALIO_DRIVE_Q");
    }
    void TearDown() override { ::unsetenv("VENTALIO_DRIVE_Q"); }

    test::TempFolder dir;
};

TEST_F(OsPathTest, ResolvesEachComponentIgnoringCase) {
    struct Case {
        std::string runtime;   // below the folder, as the runtime writes it
        std::string expected;  // below the folder, as the system names it
    };
    const Case cases[] = {
        {"Datos\\Clientes.DAT", "Datos/Clientes.DAT"},
        {"DATOS\\CLIENTES.DAT", "Datos/Clientes.DAT"},
        {"datos\\sub", "Datos/Sub"},
        {"datos/SUB\\", "Datos/Sub/"},
        {"datos\\Nuevo.Txt", "Datos/Nuevo.Txt"},              // a new file in a folder found without case
        {"NoExiste\\CLIENTES.DAT", "NoExiste/CLIENTES.DAT"},  // nothing below a missing folder is looked for
        {"dup.txt", "dup.txt"},                                // an exact match wins
        {"Dup.txt", "Dup.txt"},
        {"dUP.tXT", "DUP.TXT"},                                // else the first in sorted order
        {"A\xD1O\\FICHERO.TXT", "A\xC3\xB1o/Fichero.txt"},     // CP1252 letters change case too
        {"Datos\\.\\..\\datos\\clientes.dat", "Datos/./../Datos/Clientes.DAT"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(os_path_resolve(dir.runtime() + "\\" + c.runtime), dir.path() + "/" + c.expected) << c.runtime;
}

TEST_F(OsPathTest, RelativePathsStartAtTheCurrentFolder) {
    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    const std::string resolved = os_path_resolve("datos\\clientes.dat");
    const std::string new_file = os_path_resolve("DATOS\\x.dat");
    ASSERT_EQ(::chdir(old), 0);
    EXPECT_EQ(resolved, "Datos/Clientes.DAT");
    EXPECT_EQ(new_file, "Datos/x.dat");
}

TEST_F(OsPathTest, DriveLettersAreDroppedOrMapped) {
    // Without a mapping the drive stands for the root.
    EXPECT_EQ(os_path_resolve("C:" + dir.runtime() + "\\datos\\clientes.dat"), dir.path() + "/Datos/Clientes.DAT");
    EXPECT_EQ(os_path_literal("C:\\APPS\\VT"), "/APPS/VT");
    EXPECT_EQ(os_path_literal("C:VT.PPN"), "VT.PPN");

    ASSERT_EQ(::setenv("VENTALIO_DRIVE_Q", (dir.path() + "/").c_str(), 1), 0);
    EXPECT_EQ(os_path_resolve("Q:\\DATOS\\clientes.dat"), dir.path() + "/Datos/Clientes.DAT");
    EXPECT_EQ(os_path_resolve("q:\\datos"), dir.path() + "/Datos");
    EXPECT_EQ(os_path_resolve("Q:datos"), dir.path() + "/Datos");
    EXPECT_EQ(os_path_literal("Q:\\"), dir.path() + "/");
}

TEST(OsPath, LiteralMapping) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"a\\b", "a/b"},
        {"\\x\\y.dat", "/x/y.dat"},
        {"..\\APPS", "../APPS"},
        {"/srv//shop/", "/srv/shop/"},
        {"A\xF1o\\\x80.txt", "A\xC3\xB1o/\xE2\x82\xAC.txt"},
    };
    for (auto& [runtime, os] : cases) EXPECT_EQ(os_path_literal(runtime), os) << runtime;
}

TEST(OsPath, SystemPathsEnterTheRuntimeWithBackslashes) {
    EXPECT_EQ(runtime_path_from_os("/home/ana/A\xC3\xB1o"), "\\home\\ana\\A\xF1o");
    EXPECT_EQ(runtime_path_from_os("rel/x"), "rel\\x");
}

TEST(OsPath, NameStart) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"a\\b.txt", 2}, {"b.txt", 0}, {"C:b.txt", 2}, {"/x/y", 3}, {"C:\\", 3}, {"", 0},
    };
    for (auto& [path, start] : cases) EXPECT_EQ(os_path_name_start(path), start) << path;
}

TEST(OsPath, NamesCompareWithoutCase) {
    struct Case {
        std::string a, b;
        bool equal;
    };
    const Case cases[] = {
        {"Clientes.dat", "CLIENTES.DAT", true},
        {"a\xF1o", "A\xD1O", true},        // n with tilde
        {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F", true},
        {"\xF7", "\xD7", false},           // division and multiplication signs are not letters
        {"ab", "abc", false},
    };
    for (const Case& c : cases) EXPECT_EQ(os_name_equal(c.a, c.b), c.equal) << c.a;
}

}  // namespace
}  // namespace vtl::platform
