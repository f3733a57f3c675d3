// Relations: pairs found by their whole key, and FILEREL on the test
// shop's self-relation of customers (1R1K1=K$): finds, rewrites with an
// update, inserts, deletes and what _RELRES says.
#include <gtest/gtest.h>

#include <string>

#include "core/env_table.h"
#include "core/hooks.h"
#include "expr/language/arguments.h"
#include "expr/stores/sysvars.h"
#include "data/relations.h"
#include "data/shop_fixture.h"

namespace vtl::data {
namespace {

using core::strval_of;

class RelationsTest : public test::ShopTest {};

std::string padded(std::string_view s, std::size_t width) {
    std::string out(s);
    out.resize(width, ' ');
    return out;
}

TEST_F(RelationsTest, PairsAreFoundByTheirWholeKey) {
    ASSERT_EQ(core::env_set(env_sect::kFileOptions, 0,
                            strval_of(":11R1K2=a:21R1K1=b:1R1K=c:1R1K1X=d:X1R1K5=e:1R1K3='x:y':1R2K7=f")),
              0);
    struct Case {
        int target, relation;
        const char* expression;  // null: not defined
        int key;
    };
    const Case cases[] = {
        {1, 1, "'x:y'", 3}, {1, 2, "f", 7}, {11, 1, "a", 2}, {21, 1, "b", 1}, {2, 1, nullptr, 0}, {1, 3, nullptr, 0},
    };
    for (const Case& c : cases) {
        std::string expression;
        int key = 0;
        const core::ErrCode e = rel_definition(1, c.target, c.relation, expression, key);
        if (c.expression == nullptr) {
            EXPECT_EQ(e, 163) << c.target << "R" << c.relation;
            continue;
        }
        EXPECT_EQ(e, 0);
        EXPECT_EQ(expression, c.expression);
        EXPECT_EQ(key, c.key);
    }
    // The shop's own relations.
    std::string expression;
    int key = 0;
    ASSERT_EQ(rel_definition(3, 1, 1, expression, key), 0);
    EXPECT_EQ(expression, "CLIENTE{facturas}");
    ASSERT_EQ(rel_definition(4, 2, 1, expression, key), 0);
    EXPECT_EQ(expression, "ARTICULO{lineas}");
}

TEST_F(RelationsTest, TheSelfRelationOfCustomers) {
    const std::string steps[][2] = {
        {"FILESEL('clientes')", ""},
        {"FILELOCATE('NEW')", "3"},
        {"CODIGO{clientes}='C050'", "C050"},
        {"NOMBRE{clientes}='EVA'", "EVA"},
        {"K$='~'", "~"},
        {"FILEREL(1;1;1;4)", ""},                 // past every key: inserted
        {"_RELRES", "4"},
        {"FN#FLEN('clientes')", "5"},
        {"FILEFIND('C050')", ""},
        {"NOMBRE{clientes}", padded("EVA", 30)},
        {"K$='000002'", "000002"},
        {"FILEREL(1;1;1)", ""},                   // found, nothing to write
        {"_RELRES", ""},
        {"KEY$()", "000002"},
        {"FILEREL(1;1;1;0;NOMBRE{clientes}='NUEVO')", ""},   // found: updated and rewritten
        {"FILEFIND('000003')", ""},
        {"FILEFIND('000002')", ""},
        {"NOMBRE{clientes}", padded("NUEVO", 30)},
        {"K$='000004'", "000004"},
        {"FILEREL(1;1;1)", "1"},                  // the nearest, not read
        {"KEY$()", "000002"},
        {"FILEREL(1;1;1;2)", "1"},                // near reads it
        {"KEY$()", "000005"},
        {"FILEREL(1;1;1;8)", "1"},
        {"FILEFIND('000002')", ""},
        {"FILEREL(1;1;1;4)", "6"},                // inserted as it stands: 000002 again
        {"_RELRES", ""},                          // the find was not past the end
        {"FN#FLEN('clientes')", "6"},
        {"K$='C050'", "C050"},
        {"FILEREL(1;1;1;12)", ""},                // delete
        {"_RELRES", "12"},
        {"FILEFIND('C050')", "2"},
        {"K$='ZZZ'", "ZZZ"},
        {"FILEREL(1;1;1;12)", "2"},
        {"_RELRES", ""},
        {"K$=''", ""},
        {"FILEREL(1;1;1;4)", ""},                 // an empty value does nothing
        {"FN#FLEN('clientes')", "5"},
        {"K$=' '", " "},
        {"FILEFIND('000001')", ""},
        {"FILEREL(1;1;1;2)", "1"},                // a blank value drops near
        {"KEY$()", "000001"},
        {"FILEREL(1;1;2)", "error 163"},          // no relation 2
        {"FILEREL(3;1;1)", "error 161"},          // its expression reads a file not open
        {"K$='~'", "~"},
        {"FILEREL(1;1;1;4;NADA{clientes}='x')", "error 147"},
        {"FN#FLEN('clientes')", "5"},
    };
    for (const auto& s : steps) EXPECT_EQ(eval(s[0]), s[1]) << s[0];
}

TEST_F(RelationsTest, UnderUpStatBit32EveryRecordOfThePrefixIsUpdated) {
    const std::string steps[][2] = {
        {"FILESEL('clientes')", ""},
        {"_UPSTAT=33", "33"},
        {"K$='0000'", "0000"},
        {"FILEREL(1;1;1;0;TELEFONO{clientes}='1')", ""},
        {"_UPSTAT=1", "1"},
        {"FILEFIND('000005')", ""},
        {"TELEFONO{clientes}", "1        "},
        {"FILEFIND('000001')", ""},
        {"TELEFONO{clientes}", "1        "},
    };
    for (const auto& s : steps) EXPECT_EQ(eval(s[0]), s[1]) << s[0];
}

TEST_F(RelationsTest, UnderScrStatBit64TheTargetIsStepped) {
    const std::string steps[][2] = {
        {"FILESEL('clientes')", ""},
        {"_SCRSTAT=64", "64"},
        {"K$='000002'", "000002"},
        {"FILEREL(1;1;1;2)", ""},                 // found, then stepped on
        {"KEY$()", "000003"},
        {"_RELRES", "2"},
        {"_SCRSTAT", ""},                         // the bit is used up
        {"FILEREL(1;1;1;2)", ""},                 // without it: no step
        {"KEY$()", "000002"},
        {"_RELRES", ""},
        {"_SCRSTAT=64", "64"},
        {"_LASTKEY=23", "23"},
        {"K$='000003'", "000003"},
        {"FILEREL(1;1;1;2)", ""},                 // stepped back
        {"KEY$()", "000002"},
        {"_LASTKEY=4", "4"},
        {"_SCRSTAT=64", "64"},
        {"K$=' '", " "},
        {"FILEREL(1;1;1;2)", ""},                 // a blank value keeps near: 000001, then on
        {"KEY$()", "000002"},
        {"_RELRES", "2"},
        {"_SCRSTAT=64", "64"},
        {"K$='000001'", "000001"},
        {"FILEREL(1;1;1;10;KEY$()=='000005')", ""},  // flag 8: on until the condition holds
        {"KEY$()", "000005"},
        {"_RELRES", "2"},
        {"_SCRSTAT=64", "64"},
        {"FILEREL(1;1;1;10;KEY$()=='NONE')", "2"},  // never true: stops at the end
        {"_RELRES", "2"},
        {"_SCRSTAT=64", "64"},
        {"K$='000005'", "000005"},
        {"FILEREL(1;1;1;2)", "2"},                // stepping past the last record
        {"_RELRES", "2"},
        {"FN#FLEN('clientes')", "4"},             // nothing was written
    };
    for (const auto& s : steps) EXPECT_EQ(eval(s[0]), s[1]) << s[0];
}

// Takes FILEREL's call in hook slot 3: leaves its flags in _USER01 and
// answers 1 without touching a file.
ErrCode relation_hook(const expr::ExprArgs& args, StrVal) {
    std::int64_t flags = 0;
    if (ErrCode e = expr::expr_arg_int(args, 4, 0, &flags)) return e;
    expr::sysvar_set(expr::SysVar::User01, static_cast<std::int16_t>(flags));
    return 1;
}

TEST_F(RelationsTest, UnderUpStatBit4HookSlot3TakesInserts) {
    ASSERT_EQ(core::hook_set_as(&relation_hook, core::hook::kFileRelation), core::hook::kFileRelation);
    const std::string steps[][2] = {
        {"FILESEL('clientes')", ""},
        {"CODIGO{clientes}='C060'", "C060"},
        {"K$='~'", "~"},
        {"FILEREL(1;1;1;4)", ""},                 // bit 4 not set: inserted here
        {"FN#FLEN('clientes')", "5"},
        {"_UPSTAT=5", "5"},
        {"CODIGO{clientes}='C061'", "C061"},
        {"FILEREL(1;1;1;6)", "1"},                // the hook's answer
        {"_USER01", "6"},
        {"FN#FLEN('clientes')", "5"},
        {"K$='000002'", "000002"},
        {"FILEREL(1;1;1;2)", ""},                 // no flag 4: found here
        {"_USER01", "6"},
    };
    for (const auto& s : steps) EXPECT_EQ(eval(s[0]), s[1]) << s[0];
    ASSERT_EQ(core::hook_set(nullptr, core::hook::kFileRelation), core::hook::kFileRelation);
    EXPECT_EQ(eval("CODIGO{clientes}='C062'"), "C062");
    EXPECT_EQ(eval("K$='~'"), "~");
    EXPECT_EQ(eval("FILEREL(1;1;1;4)"), "") << "without a hook the insert is made here";
    EXPECT_EQ(eval("FN#FLEN('clientes')"), "6");
}

}  // namespace
}  // namespace vtl::data
