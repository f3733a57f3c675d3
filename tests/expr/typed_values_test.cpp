// Values carry their type through every store, reader and operator: a text
// of exactly eight bytes, the size of a number, stays a text everywhere and
// never passes for a number (nor a number for a text).
#include <gtest/gtest.h>

#include <string>

#include "core/env_table.h"
#include "expr/stores/arrays.h"
#include "expr/expr_fixture.h"
#include "expr/stores/params_file.h"
#include "expr/values/vars.h"
#include "platform/temp_folder.h"

namespace vtl::expr {
namespace {

class TypedValues : public test::ExprTest {};

TEST_F(TypedValues, EightByteTextsStayTexts) {
    run_expressions("expressions.cases", "eight-byte texts");
}

TEST_F(TypedValues, ConditionsAndIntegersTakeTheTypeFromTheValue) {
    EXPECT_EQ(expr_condition(core::strval_of("'12345678'")), 0);   // a text is false
    EXPECT_EQ(expr_condition(core::strval_of("12345678")), 1);
    EXPECT_EQ(expr_int(core::strval_of("'12345678'")), 12345678);  // read as a number
    Value v;
    {
        core::ScratchScope scope;
        ASSERT_EQ(expr_eval_value(core::strval_of("'12345678'"), &v), kTypeText);
        EXPECT_TRUE(v.text);
        EXPECT_EQ(test::str(v.s), "12345678");
    }
    core::ScratchScope scope;
    ASSERT_EQ(var_read(core::strval_of("NADA$")), kTypeText);
    ASSERT_EQ(var_read(core::strval_of("NADA#")), kTypeNumber);
}

TEST_F(TypedValues, TextArraysKeepEightByteTexts) {
    ASSERT_EQ(array_template_supply(core::strval_of("        ")), 0);
    EXPECT_EQ(eval("W$(3)"), "        ");
    EXPECT_EQ(eval("W$(1)='12345678';W$(1)"), "12345678");
    EXPECT_EQ(eval("W$(2)=12345678"), "error 128");
}

TEST_F(TypedValues, ParameterFilesReadEightByteTextsBack) {
    test::TempFolder dir;
    core::env_set(core::env::kSettings, core::env::kDocPath, core::strval_of(dir.runtime()));
    ASSERT_EQ(eval("P$='12345678';P#=12345678"), "12345678");
    ASSERT_EQ(params_save("VTOCHO.DAT", "P$,P#"), 0);
    ASSERT_EQ(eval("P$='';P#=0"), "");
    ASSERT_EQ(params_load("VTOCHO.DAT", true), 0);
    EXPECT_EQ(eval("P$"), "12345678");
    EXPECT_EQ(eval("P#"), "12345678");
    EXPECT_EQ(eval("FN#SLEN(P$)"), "8");
}

}  // namespace
}  // namespace vtl::expr
