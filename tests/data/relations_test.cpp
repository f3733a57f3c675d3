// Relations: pairs found by their whole key, and FILEREL on the test
// shop's self-relation of customers (1R1K1=K$): finds, rewrites with an
// update, inserts, deletes and what _RELRES says.
#include <gtest/gtest.h>

#include <string>

#include "core/env_table.h"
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

}  // namespace
}  // namespace vtl::data
