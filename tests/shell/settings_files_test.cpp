/*
 * These tests cover settings_files_load, which runs assignment files named in a comma-separated
 * list. The fixture creates a per-process temporary folder with a Defs subfolder and sets the
 * application name. It points the document path at "defs", in lower case, while write() puts files
 * in "Defs"; the loads below still find them, including a lower-case vtclcfix.dat. value()
 * evaluates an expression to its text, which tests use to read back the variables the files
 * assign.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/core_fixture.h"
#include "core/env_table.h"
#include "expr/language/evaluator.h"
#include "platform/os_path.h"
#include "shell/messages/catalogue.h"
#include "shell/messages/language_module.h"
#include "shell/settings_files.h"

namespace vtl::shell {
namespace {

namespace fs = std::filesystem;

class SettingsFilesTest : public test::CoreTest {
protected:
    void SetUp() override {
        test::CoreTest::SetUp();
        // The catalogue is reset at both ends so the language-variable bindings use a fresh
        // catalogue each test.
        catalogue_reset();
        dir_ = fs::temp_directory_path() / ("vtl_settings_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "Defs");
        core::env_set(0, core::env::kApName, core::strval_of("VTLAPL00:ZarozErevu"));
        core::env_set(0, core::env::kDocPath, core::strval_of(platform::runtime_path_from_os((dir_ / "defs").string())));
    }
    void TearDown() override {
        fs::remove_all(dir_);
        catalogue_reset();
        test::CoreTest::TearDown();
    }
    void write(const char* name, const std::string& content) {
        std::ofstream(dir_ / "Defs" / name, std::ios::binary) << content;
    }
    static std::string value(const char* expression) {
        return std::string(expr::expr_eval_text(core::strval_of(expression)).view());
    }
    fs::path dir_;
};

TEST_F(SettingsFilesTest, AssignmentsOfEveryListedFileTakeEffect) {
    write("VTPARINI.DAT", "TIENDA$='Centro'\r\nIVA#=21\r\n");
    write("vtclcfix.dat", "SERIE$='A'\nIVA#=IVA#+0.5\n");
    // %APNAME% expands here to VT, as the error text of the next test shows. A missing NOSUCH.DAT
    // without the ";1" mark is skipped. Files run in list order and share variables, so
    // IVA#=IVA#+0.5 sees the 21 set earlier and gives 21.5.
    ASSERT_EQ(settings_files_load("%APNAME%PARINI.DAT,NOSUCH.DAT,%APNAME%CLCFIX.DAT;1"), 0);
    EXPECT_EQ(value("TIENDA$"), "Centro");
    EXPECT_EQ(value("SERIE$"), "A");
    EXPECT_EQ(value("IVA#"), "21.5");
}

TEST_F(SettingsFilesTest, AMissingMandatoryFileIs164WithItsExpandedName) {
    // Only the entry carrying ";1" must exist: the missing CLCUSR is passed over, while CLCFIX
    // fails with 164 and its expanded name becomes the error text.
    EXPECT_EQ(settings_files_load("%APNAME%CLCUSR.DAT,%APNAME%CLCFIX.DAT;1"), 164);
    EXPECT_EQ(std::string(core::env_get(core::env::kEnvVar, core::env::kErrorText).view()), "VTCLCFIX.DAT");
}

TEST_F(SettingsFilesTest, AFailingAssignmentStopsTheList) {
    // ";" separates assignments on one line, so X#=1 runs before the unfinished Y#=2+ fails with
    // 147.
    write("A.DAT", "X#=1;Y#=2+\n");
    write("B.DAT", "Z#=3\n");
    EXPECT_EQ(settings_files_load("A.DAT,B.DAT"), 147);
    EXPECT_EQ(value("X#"), "1");  // assignments before the failure stay
    EXPECT_EQ(value("Z#"), "");   // the next file is not loaded
    write("C.DAT", "W#=1\nV#=2 3\n");
    EXPECT_EQ(settings_files_load("C.DAT"), 147);
    EXPECT_EQ(value("W#"), "");   // a blank between operands fails before anything runs
}

TEST_F(SettingsFilesTest, LanguageVariablesBindCatalogueTexts) {
    write("VTLANGVARS.DAT", "CANCEL$=0020\r\nTITLE$=0075\r\nN#=0999\r\n");
    // The language variables file is read even for an empty list. Each variable is bound to the
    // catalogue text with that number, and N#=0999 leaves N# empty.
    ASSERT_EQ(settings_files_load(""), 0);
    EXPECT_EQ(value("CANCEL$"), "Cancelar");
    EXPECT_EQ(value("TITLE$"), "Acerca de");
    EXPECT_EQ(value("N#"), "");
}

}  // namespace
}  // namespace vtl::shell
