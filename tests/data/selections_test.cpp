// Selection sets on the two-key customers file: what a selection collects
// (start, start mode, limit, maximum, condition), the stack of three per
// file, and the range operations built on walks: delete-all and the range
// update that rewrites each record once.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "data/context.h"
#include "data/data_fixture.h"
#include "data/field_operands.h"
#include "data/navigation.h"
#include "data/selections.h"
#include "expr/stores/sysvars.h"

namespace vtl::data {
namespace {

using core::strval_of;

class SelectionsTest : public test::FiveCustomersTest {
protected:
    // The codes of the active set, read back by index.
    static std::string selected() {
        std::string codes;
        for (std::uint32_t i = 0; i < dat_select_count(kClientes); ++i) {
            EXPECT_EQ(dat_select_read(kClientes, 1, i), 0);
            codes += working(kClientes).substr(2, 4) + " ";
        }
        return codes;
    }
    // Every record's code, town and name by key 1.
    static std::string all() {
        std::string rows;
        for (core::ErrCode s = dat_move(kClientes, move_flag::kTop); s == 0; s = dat_move(kClientes, move_flag::kNext))
            rows += working(kClientes).substr(2, 4) + "/" + working(kClientes).substr(26, 7) + "/" +
                    working(kClientes).substr(6, 4) + " ";
        return rows;
    }
};

TEST_F(SelectionsTest, WhatASelectionCollects) {
    struct Case {
        int key;
        const char* start;
        const char* limit;
        std::uint32_t maximum;
        int mode;
        const char* condition;
        const char* codes;   // "" when nothing qualifies (status 2)
    };
    const Case cases[] = {
        {1, "", "", kNoMaximum, kStartAt, "", "0010 0020 0030 0040 0110 "},
        {1, "00001", "00001", kNoMaximum, kStartAt, "", "0010 "},
        {2, "Huesca", "Huesca", kNoMaximum, kStartAt, "", "0020 0110 "},
        {1, "", "", 2, kStartAt, "", "0010 0020 "},
        {1, "00002", "", kNoMaximum, kStartAfter, "", "0030 0040 0110 "},   // after every 00002...
        {1, "0000\xFF", "", kNoMaximum, kStartAfter, "", "0110 "},          // 0xFF dropped, "0" raised
        {1, "", "", kNoMaximum, kStartAfter, "", "0010 0020 0030 0040 0110 "},
        {1, "\xFF\xFF", "", kNoMaximum, kStartAfter, "", ""},               // past the end
        {1, "", "", kNoMaximum, kStartAt, "CIUDAD{clientes}=='Zaragoza*'", "0010 0030 "},
        {1, "", "", kNoMaximum, kStartAt, "0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.limit + " / " + c.condition);
        set_working(kClientes, cliente("XXXXXX"));
        const core::ErrCode s = dat_select(kClientes, c.key, strval_of(c.start), strval_of(c.limit), c.maximum,
                                           c.mode, strval_of(c.condition));
        if (*c.codes == 0) {
            EXPECT_EQ(s, 2);
            EXPECT_EQ(dat_select_count(kClientes), 0u);
            EXPECT_EQ(working(kClientes), cliente("XXXXXX"));   // as before
            continue;
        }
        EXPECT_EQ(s, 0);
        EXPECT_EQ(dat_status(kClientes), 0);
        EXPECT_EQ(selected(), c.codes);
        dat_select_release(kClientes);
    }
    // Every slot is free again.
    for (const SelectionSet& set : data_context().selections) EXPECT_EQ(set.file, 0);
}

TEST_F(SelectionsTest, TheWalkStopsWhereItEnds) {
    ASSERT_EQ(dat_select(kClientes, 1, strval_of(""), strval_of(""), 2, kStartAt, strval_of("")), 0);
    EXPECT_EQ(working(kClientes), cliente("000020", "Luis", "Huesca"));   // the last one read
    EXPECT_EQ(dat_select(kClientes, 1, strval_of(""), strval_of(""), kNoMaximum, kStartAt,
                         strval_of("NADA{clientes}")), 147);
    EXPECT_EQ(dat_select_count(kClientes), 2u);   // the failed one left no set
}

TEST_F(SelectionsTest, AStackOfThreePerFile) {
    ASSERT_EQ(dat_select(kClientes, 1, strval_of(""), strval_of(""), kNoMaximum, kStartAt, strval_of("")), 0);
    ASSERT_EQ(dat_select(kClientes, 2, strval_of("Huesca"), strval_of("Huesca"), kNoMaximum, kStartAt, strval_of("")), 0);
    ASSERT_EQ(dat_select(kClientes, 2, strval_of("T"), strval_of("T"), kNoMaximum, kStartAt, strval_of("")), 0);
    EXPECT_EQ(dat_select(kClientes, 1, strval_of(""), strval_of(""), kNoMaximum, kStartAt, strval_of("")), 168);
    EXPECT_EQ(selected(), "0040 ");
    EXPECT_EQ(dat_select_read(kClientes, 1, 1), 168);
    dat_select_release(kClientes);
    EXPECT_EQ(selected(), "0020 0110 ");
    dat_select_release(kClientes);
    EXPECT_EQ(dat_select_count(kClientes), 5u);
    dat_select_release(kClientes);
    EXPECT_EQ(dat_select_count(kClientes), 0u);
    EXPECT_EQ(dat_select_read(kClientes, 1, 0), 168);
    dat_select_release(kClientes);   // nothing to release
    // Closing the file frees its sets.
    ASSERT_EQ(dat_select(kClientes, 1, strval_of(""), strval_of(""), kNoMaximum, kStartAt, strval_of("")), 0);
    ASSERT_EQ(dat_close(kClientes), 0);
    for (const SelectionSet& set : data_context().selections) EXPECT_EQ(set.file, 0);
}

TEST_F(SelectionsTest, EightSetsAcrossFiles) {
    ASSERT_EQ(dat_open(kLineas, 0x08), 2);
    ASSERT_EQ(insert(kLineas, linea("F00001", "1", "TORNILLO")), 0);
    ASSERT_EQ(declare_file(3, strval_of("otros"), strval_of(dir.runtime())), 0);
    ASSERT_EQ(declare_field(strval_of("A"), 4, 'A'), 0);
    const std::array<KeyPart, 1> key = {KeyPart{0, 4}};
    ASSERT_EQ(declare_key(3, key), 0);
    ASSERT_EQ(dat_open(3, 0), 2);
    ASSERT_EQ(insert(3, "0001"), 0);
    const auto select_all = [](int file) {
        return dat_select(file, 1, strval_of(""), strval_of(""), kNoMaximum, kStartAt, strval_of(""));
    };
    for (int file : {kClientes, kClientes, kClientes, kLineas, kLineas, kLineas, 3, 3})
        ASSERT_EQ(select_all(file), 0) << file;
    // File 3 has room on its stack, but all eight sets are taken.
    EXPECT_EQ(select_all(3), 168);
    EXPECT_EQ(dat_select_count(3), 1u);
    dat_select_release(kClientes);
    EXPECT_EQ(select_all(3), 0);
    EXPECT_EQ(select_all(3), 168);   // now its own stack is full
    std::size_t used = 0;
    for (const SelectionSet& set : data_context().selections) used += set.file != 0 ? 1 : 0;
    EXPECT_EQ(used, 8u);
}

TEST_F(SelectionsTest, ASelectionNeedsTheKeyInFields) {
    ASSERT_EQ(declare_file(3, strval_of("corto"), strval_of(dir.runtime())), 0);
    ASSERT_EQ(declare_field(strval_of("A"), 4, 'A'), 0);
    const std::array<KeyPart, 2> key = {KeyPart{0, 4}, KeyPart{4, 2}};
    ASSERT_EQ(declare_key(3, key), 0);
    ASSERT_EQ(dat_open(3, 0), 2);
    EXPECT_EQ(dat_select(3, 1, strval_of(""), strval_of(""), kNoMaximum, kStartAt, strval_of("")), 163);
}

TEST_F(SelectionsTest, DeleteAll) {
    EXPECT_EQ(dat_delete_all(kClientes, 1, strval_of("0000"), strval_of("CIUDAD{clientes}=='Zaragoza*'")), 0);
    EXPECT_EQ(all(), "0020/Huesca /Luis 0040/Teruel /Pepe 0110/Huesca /Rosa ");
    EXPECT_EQ(dat_delete_all(kClientes, 1, strval_of("9"), strval_of("")), 0);   // none
    EXPECT_EQ(dat_delete_all(kClientes, 2, strval_of("Huesca"), strval_of("")), 0);
    EXPECT_EQ(all(), "0040/Teruel /Pepe ");
    EXPECT_EQ(dat_delete_all(kClientes, 1, strval_of(""), strval_of("")), 0);
    EXPECT_EQ(all(), "");
    EXPECT_EQ(dat_select_count(kClientes), 0u);
}

TEST_F(SelectionsTest, UpdateRangeRewritesEachRecordOnce) {
    ASSERT_EQ(dat_find(kClientes, 1, strval_of("000040"), 0), 0);
    set_working(kClientes, cliente("000040", "edited", "Teruel"));
    const std::string before = working(kClientes);
    // The expression changes the walked key (town): each record once all the same.
    EXPECT_EQ(dat_update_range(kClientes, 2, strval_of("Huesca"), 0, strval_of("CIUDAD{clientes}='Huesca2'")), 0);
    EXPECT_EQ(working(kClientes), before);
    EXPECT_EQ(data_context().ctrl[kClientes - 1].current_key, 1);
    EXPECT_EQ(dat_record_number(kClientes), 3u);
    EXPECT_EQ(all(), "0010/Zaragoz/Ana  0020/Huesca2/Luis 0030/Zaragoz/Eva  0040/Teruel /Pepe 0110/Huesca2/Rosa ");
    // Not found with the insert flag: the prefix goes into the key fields of
    // the working record, which is inserted, and is updated with the rest.
    expr::sysvar_set(expr::SysVar::RelRes, 0);
    ASSERT_EQ(dat_move(kClientes, move_flag::kClear), 3);
    EXPECT_EQ(dat_update_range(kClientes, 2, strval_of("Soria"), kUpdateInsert, strval_of("NOMBRE{clientes}='nuevo'")), 0);
    EXPECT_EQ(expr::sysvar_get(expr::SysVar::RelRes), 4);
    ASSERT_EQ(dat_find(kClientes, 2, strval_of("Soria"), 0), 0);
    EXPECT_EQ(working(kClientes), cliente("", "nuevo", "Soria"));
    // Without the flag nothing is inserted; a failing expression ends it.
    EXPECT_EQ(dat_update_range(kClientes, 2, strval_of("Vigo"), 0, strval_of("NOMBRE{clientes}='x'")), 0);
    EXPECT_EQ(dat_find(kClientes, 2, strval_of("Vigo"), 0), 1);
    EXPECT_EQ(dat_update_range(kClientes, 1, strval_of("0000"), 0, strval_of("NADA{clientes}='x'")), 147);
}

}  // namespace
}  // namespace vtl::data
