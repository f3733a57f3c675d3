// Saving variables into parameter files: the named values first, then the
// file's other items; texts quoted so that they read back exactly; the old
// file replaced in one step, and kept whole when anything fails.
#include <gtest/gtest.h>

#include <string>

#include "core/env_table.h"
#include "expr/expr_fixture.h"
#include "expr/stores/params_file.h"
#include "expr/values/vars.h"
#include "platform/os_file.h"
#include "platform/temp_folder.h"

namespace vtl::expr {
namespace {

class ParamsFile : public test::ExprTest {
protected:
    void SetUp() override {
        test::ExprTest::SetUp();
        ASSERT_FALSE(dir.path().empty());
        core::env_set(core::env::kSettings, core::env::kDocPath, core::strval_of(dir.runtime()));
    }
    void TearDown() override {
        platform::os_fault_clear();
        test::ExprTest::TearDown();
    }
    test::TempFolder dir;
};

TEST_F(ParamsFile, NamedValuesComeFirstThenTheOtherExistingItems) {
    dir.make_file("VTPAR.DAT", "D=1\r\nA$='old';B#=9\r\nE$='a;b'\r\n");
    eval("A$='x';B#=2.5");
    ASSERT_EQ(params_save("VTPAR.DAT", "A$,B#"), 0);
    EXPECT_EQ(dir.read("VTPAR.DAT"), "A$='x';B#=2.5;D=1;E$='a;b'");
    // A file found nowhere: a bare name goes into the definitions folder,
    // a name with its folder where it says.
    ASSERT_EQ(params_save("VTNEW.DAT", "A$"), 0);
    EXPECT_EQ(dir.read("VTNEW.DAT"), "A$='x'");
    dir.make_dir("other");
    ASSERT_EQ(params_save(dir.runtime("other/NEW.DAT"), "B#"), 0);
    EXPECT_EQ(dir.read("other/NEW.DAT"), "B#=2.5");
}

TEST_F(ParamsFile, EachNameIsWrittenOnceWithItsValue) {
    const struct {
        const char* setup;
        const char* names;
        const char* content;
    } cases[] = {
        {"A$='x'", "A$,A$='y'", "A$='x'"},          // the first item of a name wins
        {"", "C#=1+1,E$", "C#=2;E$=''"},
        {"", "Z#,Z", "Z#=0;Z=0"},                   // an empty number is written 0
        {"N=40000", "N", "N=-25536"},
        {"", "  W$ = 'a'+'b' ", "W$='ab'"},
    };
    int file = 0;
    for (const auto& c : cases) {
        const std::string name = "P" + std::to_string(++file) + ".DAT";
        dir.make_file(name, "");
        eval(c.setup);
        ASSERT_EQ(params_save(name, c.names), 0) << c.names;
        EXPECT_EQ(dir.read(name), c.content) << c.names;
    }
}

TEST_F(ParamsFile, TextsReadBackExactly) {
    const char* values[] = {"plain", "it's", "say \"hi\"", "both ' and \"", "'\"'", "two\r\nlines\r\n", "", "semi;colon"};
    for (const char* value : values) {
        ASSERT_EQ(var_store(core::strval_of("T$"), Value::of_text(core::strval_of(value))), 0);
        ASSERT_EQ(params_save("RT.DAT", "T$"), 0) << value;
        ASSERT_EQ(var_store(core::strval_of("T$"), Value::of_text(core::strval_of("changed"))), 0);
        ASSERT_EQ(params_load("RT.DAT", true), 0) << dir.read("RT.DAT");
        EXPECT_EQ(eval("T$"), value) << dir.read("RT.DAT");
    }
}

TEST_F(ParamsFile, TheFileIsLoadedAgainAfterwards) {
    dir.make_file("L.DAT", "OLD#=OLD#+1");
    ASSERT_EQ(params_save("L.DAT", "NEW#=5"), 0);
    EXPECT_EQ(eval("NEW#"), "5");     // assigned only by loading the file
    EXPECT_EQ(eval("OLD#"), "1");
    EXPECT_EQ(dir.read("L.DAT"), "NEW#=5;OLD#=OLD#+1");
}

TEST_F(ParamsFile, AFailureLeavesTheOldFileWhole) {
    dir.make_file("K.DAT", "D=1\r\nF$='keep'\r\n");
    EXPECT_EQ(params_save("K.DAT", "A#=1+"), 147);
    EXPECT_EQ(dir.read("K.DAT"), "D=1\r\nF$='keep'\r\n");
    platform::os_fault_arm(platform::OsOp::Write, 1);
    EXPECT_EQ(params_save("K.DAT", "D"), 131);
    platform::os_fault_clear();
    EXPECT_EQ(dir.read("K.DAT"), "D=1\r\nF$='keep'\r\n");
    for (const platform::OsOp op : {platform::OsOp::Sync, platform::OsOp::Rename}) {
        platform::os_fault_arm(op, 1);
        EXPECT_GE(params_save("K.DAT", "D"), core::err::kFirstError);
        platform::os_fault_clear();
        EXPECT_EQ(dir.read("K.DAT"), "D=1\r\nF$='keep'\r\n");
    }
}

}  // namespace
}  // namespace vtl::expr
