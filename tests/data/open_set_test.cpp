// Open sets on the test shop: what each set leaves open and how, the
// current file, the RESTORE stack, the order in which a set is applied, and
// the entries that are refused before anything changes.
#include <gtest/gtest.h>

#include <string>

#include "core/env_table.h"
#include "data/file_names.h"
#include "data/file_ref.h"
#include "data/lock_file.h"
#include "data/open_set.h"
#include "data/shop_fixture.h"

namespace vtl::data {
namespace {

class OpenSetTest : public test::ShopTest {
protected:
    // The open flags of the four files, "8,0,0,0".
    static std::string flags() {
        std::string text;
        for (int f = 0; f < 4; ++f) {
            if (f > 0) text += ',';
            text += std::to_string(data_context().ctrl[f].open_flags);
        }
        return text;
    }
    static ErrCode set(std::string_view list) { return dat_open_set(core::strval_of(list)); }
};

TEST_F(OpenSetTest, SetsAndTheirRestoreStack) {
    struct Step {
        const char* list;
        ErrCode result;
        const char* flags;
        int current;
        int stacked;
    };
    const Step steps[] = {
        // Without mode the last entry is 0 and becomes current (8).
        {"clientes", 0, "8,0,0,0", 1, 1},
        // Earlier entries without mode are read only (1); files not listed close.
        {"clientes,lineas", 0, "1,0,0,8", 4, 2},
        {" 1 ; 2 ,3", 0, "2,0,8,0", 3, 3},
        {"articulos;17,facturas;9", 0, "0,17,9,0", 3, 4},
        {"RESTORE", 0, "2,0,8,0", 3, 3},
        {"RESTORE", 0, "1,0,0,8", 4, 2},
        {"RESTORE", 0, "8,0,0,0", 1, 1},
        // The only set: every file is closed.
        {"RESTORE", 0, "0,0,0,0", 1, 0},
        {"RESTORE", 141, "0,0,0,0", 1, 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(set(s.list), s.result) << s.list;
        EXPECT_EQ(flags(), s.flags) << s.list;
        EXPECT_EQ(dat_current_file(), s.current) << s.list;
        EXPECT_EQ(core::env_count(kOpenSetStack), s.stacked) << s.list;
    }
    EXPECT_EQ(error_text(), "RESTORE");
}

TEST_F(OpenSetTest, TheLockOfAnExclusiveEntryIsTakenAndGivenBack) {
    ASSERT_EQ(set("clientes;2"), 0);
    EXPECT_EQ(dir.read("clientes.lock"), " ");
    ASSERT_EQ(set("RESTORE"), 0);
    EXPECT_FALSE(dir.exists("clientes.lock"));
}

TEST_F(OpenSetTest, RefusedEntriesChangeNothing) {
    ASSERT_EQ(set("clientes"), 0);
    for (const char* list : {"nada", "clientes;x", "clientes;256", "9;1", "0", "", "clientes,", "clientes;-1"}) {
        core::env_delete(core::env::kEnvVar, core::env::kErrorText);
        EXPECT_EQ(set(list), 166) << list;
        EXPECT_EQ(flags(), "8,0,0,0") << list;
        EXPECT_EQ(core::env_count(kOpenSetStack), 1) << list;
    }
    EXPECT_EQ(error_text(), "clientes;-1");
}

TEST_F(OpenSetTest, ASetIsAppliedFromTheLastFileDownAndStopsAtAFailure) {
    // Another holds the lines file: it is reached first, and the customers
    // are never opened.
    int held = kNoLockHeld;  // a living holder keeps its lock file locked
    ASSERT_EQ(lock_take(dat_lock_path(kLineasShop), held), 0);
    ASSERT_EQ(set("articulos"), 0);
    EXPECT_EQ(set("clientes;1,lineas;2"), 175);
    EXPECT_EQ(flags(), "0,8,0,0");
    // The set stays pushed: restoring it goes back to the articles.
    EXPECT_EQ(core::env_count(kOpenSetStack), 2);
    EXPECT_EQ(set("RESTORE"), 0);
    EXPECT_EQ(flags(), "0,8,0,0");
    EXPECT_EQ(dir.read("lineas.lock"), " ");
    lock_release(dat_lock_path(kLineasShop), held);
}

TEST_F(OpenSetTest, AFileWithoutFieldsCannotBeOpened) {
    dir.make_file("VTDICC.DAT", "01*  *01vacio\r\n02*  *01lleno\r\n01       004 AX\r\n");
    dir.make_file("VTREL.DAT", "");
    ASSERT_EQ(dict_load(dir.runtime(), "VT", ""), 0);
    EXPECT_EQ(set("vacio"), 169);
    EXPECT_EQ(set("lleno"), 0);
}

}  // namespace
}  // namespace vtl::data
