// The record operation with its flag words and the relational update
// rules: loading rules, insert, rewrite and delete with the old and the new
// record (_SGN), the key check, records without key, a failing rule, rules
// switched off, and the repeat form.
#include <gtest/gtest.h>

#include <string>

#include "core/arena.h"
#include "data/data_fixture.h"
#include "data/field_operands.h"
#include "data/navigation.h"
#include "data/record_command.h"
#include "data/update_rules.h"
#include "expr/language/evaluator.h"
#include "expr/stores/sysvars.h"

namespace vtl::data {
namespace {

using core::strval_of;

class RecordCommandTest : public test::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        declare_shop();
        // Rules of the lines (file 2): slot 0 always runs first.
        dir.make_file("VTRELUP.DAT",
                  "0200 Z#=Z#+1\r\n0201 T#=T#+_SGN\r\n0101 X$='customers'\r\n0202   L$=L$+FN$TRIM(ART{lineas})\r\n"
                  "0202 S#=_SGN\r\n0203 NADA{lineas}=1\r\n");
        ASSERT_EQ(dat_open(kLineas, 0x08), 2);
        ASSERT_EQ(rel_load(kLineas, dir.runtime(), "VT", strval_of("")), 0);
        for (const char* init : {"Z#=0", "T#=0", "S#=0", "L$=''"}) eval(init);
        field_operands_install();
    }
    void TearDown() override {
        field_operands_remove();
        rel_unload(0);
        DataTest::TearDown();
    }
    static std::string eval(std::string_view text) {
        core::ScratchScope scope;
        const core::StrVal v = expr::expr_eval_text(strval_of(text));
        if (const core::ErrCode e = core::strval_error_of(v)) return "error " + std::to_string(e);
        return test::str(v);
    }
    static core::ErrCode command(std::uint16_t flags, std::string_view rules, std::string_view key = "") {
        return dat_command(flags, kLineas, strval_of(rules), strval_of(key));
    }
    static std::string lines() {
        std::string rows;
        for (core::ErrCode s = dat_move(kLineas, move_flag::kTop); s == 0; s = dat_move(kLineas, move_flag::kNext))
            rows += working(kLineas) + "|";
        return rows;
    }
};

TEST_F(RecordCommandTest, RulesAreLoadedOncePerFile) {
    EXPECT_EQ(rel_rule_count(), 4);
    EXPECT_EQ(rel_rule(0), "Z#=Z#+1");
    EXPECT_EQ(rel_rule(1), "T#=T#+_SGN");
    EXPECT_EQ(rel_rule(2), "L$=L$+FN$TRIM(ART{lineas});S#=_SGN");
    EXPECT_EQ(rel_rule(9), "");
    EXPECT_EQ(rel_load(kLineas, dir.runtime(), "VT", strval_of("")), 0);
    EXPECT_EQ(rel_rule_count(), 4);   // loaded already
    // The customers' rules come after: their base is 4.
    ASSERT_EQ(dat_open(kClientes, 0), 2);
    EXPECT_EQ(rel_load(kClientes, dir.runtime(), "VT", strval_of("NONE")), 0);
    EXPECT_EQ(rel_rule_count(), 4);
    EXPECT_EQ(rel_load(kClientes, dir.runtime(), "VT", strval_of("")), 0);
    EXPECT_EQ(rel_rule(5), "X$='customers'");
    rel_unload(4);
    EXPECT_EQ(rel_rule_count(), 4);
    EXPECT_EQ(rel_load(kClientes, dir.runtime(), "VT", strval_of("")), 0);   // loaded again
    EXPECT_EQ(rel_rule(5), "X$='customers'");
}

TEST_F(RecordCommandTest, InsertRewriteDeleteWithTheirRules) {
    using namespace command_flag;
    set_working(kLineas, linea("F1", "   1", "TORNILLO"));
    EXPECT_EQ(command(kCheckKey | kInsert, "'1,2'"), 0);
    EXPECT_EQ(eval("T#"), "1");
    EXPECT_EQ(eval("S#"), "1");
    EXPECT_EQ(eval("L$"), "TORNILLO");
    EXPECT_EQ(eval("_SGN"), "");
    EXPECT_EQ(eval("Z#"), "1");   // slot 0 always
    EXPECT_EQ(lines(), linea("F1", "   1", "TORNILLO") + "|");
    // The same key again: 5, nothing written, no rules.
    set_working(kLineas, linea("F1", "   1", "OTRO"));
    EXPECT_EQ(command(kCheckKey | kInsert, "'1,2'"), 5);
    EXPECT_EQ(dat_status(kLineas), 5);
    EXPECT_EQ(eval("Z#"), "1");
    // Rewrite: the old record's rules (-1), then the new one's (+1).
    ASSERT_EQ(dat_find(kLineas, 1, strval_of("F1"), 0), 0);
    set_working(kLineas, linea("F1", "   1", "TUERCA"));
    EXPECT_EQ(command(kCheckKey | kRewrite, "'1,2'"), 0);
    EXPECT_EQ(eval("T#"), "1");
    EXPECT_EQ(eval("L$"), "TORNILLOTORNILLOTUERCA");
    EXPECT_EQ(lines(), linea("F1", "   1", "TUERCA") + "|");
    // Delete: the old record's rules only.
    ASSERT_EQ(dat_find(kLineas, 1, strval_of("F1"), 0), 0);
    EXPECT_EQ(command(kDelete, "'1'"), 0);
    EXPECT_EQ(eval("T#"), "");
    EXPECT_EQ(eval("S#"), "1");   // rule 2 was not named
    EXPECT_EQ(lines(), "");
    // No rules at all.
    set_working(kLineas, linea("F2", "   1", "ARANDELA"));
    EXPECT_EQ(command(kInsert | kNoRules, "'1,2'"), 0);
    EXPECT_EQ(eval("T#"), "");
    EXPECT_EQ(eval("Z#"), "4");
}

TEST_F(RecordCommandTest, ARecordWithoutKeyIsNotWritten) {
    using namespace command_flag;
    set_working(kLineas, linea("", "", "SUELTO"));
    EXPECT_EQ(command(kCheckKey | kInsert, "'1'"), 0);
    EXPECT_EQ(lines(), "");
    EXPECT_EQ(eval("T#"), "");
    EXPECT_EQ(eval("Z#"), "");
    // A key expression that reads the same on a blank record.
    set_working(kLineas, linea("F3", "   1", "X"));
    EXPECT_EQ(command(kCheckKey | kInsert, "'1'", "'constante'"), 0);
    EXPECT_EQ(working(kLineas), linea("F3", "   1", "X"));
    EXPECT_EQ(lines(), "");
    set_working(kLineas, linea("F3", "   1", "X"));
    EXPECT_EQ(command(kCheckKey | kInsert, "'1'", "DOC{lineas}"), 0);
    EXPECT_EQ(lines(), linea("F3", "   1", "X") + "|");
    // Without the key check a blank key is written.
    set_working(kLineas, linea("", "", "SUELTO"));
    EXPECT_EQ(command(kInsert, "''"), 0);
    EXPECT_EQ(lines(), linea("", "", "SUELTO") + "|" + linea("F3", "   1", "X") + "|");
}

TEST_F(RecordCommandTest, AFailingRuleStopsAndTheRecordIsPutBack) {
    using namespace command_flag;
    set_working(kLineas, linea("F4", "   1", "CLAVO"));
    EXPECT_EQ(command(kInsert, "'3,1'"), 147);
    EXPECT_NE(error_text().find("NADA{lineas}=1"), std::string::npos) << error_text();
    EXPECT_EQ(eval("T#"), "");   // rule 1 came after the failure
    EXPECT_EQ(eval("_SGN"), "");
    EXPECT_EQ(working(kLineas), linea("F4", "   1", "CLAVO"));
    EXPECT_EQ(lines(), linea("F4", "   1", "CLAVO") + "|");   // the insert was made
    // A failing rule list expression.
    set_working(kLineas, linea("F5", "   1", "CLAVO"));
    EXPECT_EQ(command(kInsert, "NADA{lineas}"), 147);
}

TEST_F(RecordCommandTest, RulesRunOnlyWhileUpStatHasBit1) {
    expr::sysvar_set(expr::SysVar::UpStat, 0);
    set_working(kLineas, linea("F6", "   1", "CLAVO"));
    EXPECT_EQ(command(command_flag::kInsert, "'1'"), 0);
    EXPECT_EQ(eval("T#"), "");
    expr::sysvar_set(expr::SysVar::UpStat, 1);
}

TEST_F(RecordCommandTest, TheRepeatForm) {
    eval("N#=0");
    set_working(kLineas, linea("F7", "", "A"));
    EXPECT_EQ(dat_command_repeat(strval_of("N#<3"), strval_of("N#=N#+1;N_LINE{lineas}=N#"), command_flag::kInsert,
                                 kLineas, strval_of("'1'"), strval_of("")),
              0);
    EXPECT_EQ(lines(), linea("F7", "   1", "A") + "|" + linea("F7", "   2", "A") + "|" + linea("F7", "   3", "A") + "|");
    EXPECT_EQ(eval("T#"), "3");
    EXPECT_EQ(dat_command_repeat(strval_of("NADA{lineas}"), strval_of(""), command_flag::kInsert, kLineas,
                                 strval_of(""), strval_of("")),
              147);
}

}  // namespace
}  // namespace vtl::data
