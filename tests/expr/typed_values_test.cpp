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
    const test::ExprCase cases[] = {
        // variables of each kind
        {"T$='12345678';T$", "12345678"},
        {"T$='12345678';FN#SLEN(T$)", "8"},
        {"N#='12345678'", "error 128"},
        {"I='12345678'", "error 128"},
        {"N#=5", "5"},
        {"N#='12345678'", "error 128"},
        {"N#", "5"},                           // a refused store changes nothing
        {"T$=12345678", "error 128"},          // and a number is no text
        // arrays and the accumulator
        {"_#(2)='12345678'", "error 128"},
        {"_#(2)='1234567'", "error 128"},
        {"_#(2)=3", "3"},
        {"_#(2)='12345678'", "error 128"},
        {"_#(2)", "3"},
        {"Q#(3);Q#(3)='12345678'", "error 128"},
        {"Q#(3)=1;Q#(3)", "1"},
        {"K(3)='12345678'", "error 128"},
        // operators
        {"'12345678'+'x'", "12345678x"},
        {"'12345678'*2", "error 128"},
        {"'12345678'-1", "error 128"},
        {"'12345678'=='12345678'", "1"},
        {"'12345678'>'1234567'", "1"},
        {"'12345678'==12345678", "error 128"},
        // function arguments and results
        {"FN$TRIM(' 12345678 ')", "12345678"},
        {"FN#SLEN(FN$TRIM('12345678'))", "8"},
        {"FN$MIDS('x12345678';2;8)", "12345678"},
        {"FN#VALN('12345678')", "12345678"},
        {"FN$CHRS(49;8)", "11111111"},
        {"CHK$(1;'12345678')", "12345678"},
        {"CHK#(1;'12345678')", ""},           // 125: the branch's text is dropped
        {"FN#ACUM('12345678')", "12345678"},   // a text added is read as a number
        {"FN$PARM('12345678,abcdefgh';2)", "abcdefgh"},
        {"EXP$('$1_';12345678)", "12345678"},
        // conditions: a text is false, whatever its bytes
        {"CHK#('12345678';1;2)", "error 128"},
    };
    for (const test::ExprCase& c : cases) EXPECT_EQ(eval(c.text), c.expected) << c.text;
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
