// The dispatcher: names and their numbers, the published name list,
// application functions and the limit of 16, the argument stack left as it
// was, the limit of 16 evaluated arguments, and SQLCHILD's nesting.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/arena.h"
#include "core/env_table.h"
#include "expr/language/arguments.h"
#include "expr/language/functions.h"
#include "expr/values/numbers.h"
#include "expr/values/vars.h"
#include "expr/expr_fixture.h"

namespace vtl::test {
namespace {

using core::ErrCode;
using core::strval_of;

// Indices of the three system variables SQLCHILD saves and puts back; TearDown resets each to 0.
constexpr int kSysCurRow = 9;
constexpr int kSysIer = 14;
constexpr int kSysSqlStack = 16;

// Application functions for the tests.
ErrCode add_two(const expr::ExprArgs& a, expr::Value* out) {
    // Both default to 0 when the argument is missing.
    std::int64_t x = 0, y = 0;
    // The second argument is read first, and the first failing read's code is returned unchanged.
    if (ErrCode e = expr::expr_arg_int(a, 2, 0, &y)) return e;
    if (ErrCode e = expr::expr_arg_int(a, 1, 0, &x)) return e;
    *out = expr::Value::number((x + y) * expr::num_unit());
    return 0;
}

ErrCode count_args(const expr::ExprArgs& a, expr::Value* out) {
    *out = expr::Value::number(a.count * expr::num_unit());
    return 0;
}

ErrCode greet(const expr::ExprArgs& a, expr::Value* out) {
    core::StrVal name;
    // A missing first argument reads as "mundo".
    if (ErrCode e = expr::expr_arg_text(a, 1, strval_of("mundo"), &name)) return e;
    const core::StrVal joined = core::arena_join(strval_of("hola "), name);
    *out = expr::Value::of_text(joined);
    // Returns the join's error code, so a failed arena_join is reported as well as stored.
    return core::strval_error_of(joined);
}

// Answers an eight-byte text whatever its name promises.
ErrCode eight_bytes(const expr::ExprArgs&, expr::Value* out) {
    *out = expr::Value::of_text(strval_of("12345678"));
    return 0;
}

ErrCode refuse(const expr::ExprArgs&, expr::Value*) { return core::err::kFileIo; }

// The built-in names separated by the byte 0.
std::string builtin_list() {
    std::string list;
    for (int n = 1; n <= expr::kFuncBuiltinCount; ++n) {
        // The NUL goes before every name but the first, so the list has no trailing NUL.
        if (n != 1) list += '\0';
        list += expr::func_builtin_name(n);
    }
    return list;
}

class FuncDispatchTest : public ExprTest {
protected:
    void TearDown() override {
        // Unregisters the functions and zeroes the three system variables so no test sees
        // another's state.
        expr::func_unregister_all();
        for (int i : {kSysCurRow, kSysIer, kSysSqlStack}) expr::sysvar_set(i, 0);
        ExprTest::TearDown();
    }
    // Counts the entries left on the function-argument stack of the environment table.
    static int args_left() { return core::env_count(core::env::kFnParm); }
};

TEST_F(FuncDispatchTest, NamesAreFoundAsWrittenThenInCapitals) {
    // Built-in numbers start at 1 with "_#".
    EXPECT_EQ(expr::func_lookup(strval_of("_#")), 1);
    EXPECT_EQ(expr::func_lookup(strval_of("FN$TRIM")), 19);
    // A lowercase name fails as written, then is found on the capitals retry.
    EXPECT_EQ(expr::func_lookup(strval_of("fn$trim")), 19);
    EXPECT_EQ(expr::func_lookup(strval_of("SQLCHILD")), 33);
    EXPECT_EQ(expr::func_lookup(strval_of("FN$TRIMX")), 0);
    // Unknown and empty names both give 0, which means not found.
    EXPECT_EQ(expr::func_lookup(strval_of("")), 0);
}

TEST_F(FuncDispatchTest, TheNameListIsPublishedByTheFirstCall) {
    // Empty until an expression is first evaluated.
    EXPECT_EQ(str(core::env_get(0, core::env::kFuncList)), "");
    EXPECT_EQ(eval("FN#SLEN('abc')"), "3");
    const std::string list = str(core::env_get(0, core::env::kFuncList));
    EXPECT_EQ(list, builtin_list());
    // An expression reads it through _$ like any other setting.
    EXPECT_EQ(eval("FN#SLEN(_$(.envron;.funclist))"), std::to_string(list.size()));
}

TEST_F(FuncDispatchTest, ApplicationFunctionsAreCalledLikeBuiltIns) {
    ASSERT_EQ(expr::func_register("Suma2", &add_two), 0);
    ASSERT_EQ(expr::func_register("Saludo$", &greet), 0);
    // Registered functions are numbered from kFuncRegisteredFirst in the order they were
    // registered.
    EXPECT_EQ(expr::func_lookup(strval_of("Suma2")), expr::kFuncRegisteredFirst);
    EXPECT_EQ(expr::func_lookup(strval_of("Saludo$")), expr::kFuncRegisteredFirst + 1);
    EXPECT_EQ(expr::func_lookup(strval_of("SUMA2")), 0);   // the capitals retry does not find a mixed-case name

    // Suma2(2;3) gives 5, and the product then shows as 50.
    EXPECT_EQ(eval("Suma2(2;3)*10"), "50");
    EXPECT_EQ(eval("Saludo$('Ana')"), "hola Ana");
    EXPECT_EQ(eval("Saludo$()"), "hola mundo");
    // A text where a number is read fails with error 128, returned by expr_arg_int.
    EXPECT_EQ(eval("Suma2('x';1)"), "error 128");
    // A result of the other type than the name promises is refused.
    ASSERT_EQ(expr::func_register("Ocho", &eight_bytes), 0);
    ASSERT_EQ(expr::func_register("Ocho$", &eight_bytes), 0);
    // A name without "$" promises a number, so the eight-byte text is refused with 128.
    EXPECT_EQ(eval("Ocho()"), "error 128");
    EXPECT_EQ(eval("Ocho$()"), "12345678");
    // Registered names follow the built-ins, each after a NUL. The explicit length of 25 keeps the
    // embedded NULs that a plain literal would stop at.
    EXPECT_EQ(str(core::env_get(0, core::env::kFuncList)),
              builtin_list() + std::string("\0Suma2\0Saludo$\0Ocho\0Ocho$", 25));
}

TEST_F(FuncDispatchTest, SixteenFunctionsAtMost) {
    // The generation changes when the registry changes.
    const std::uint32_t before = expr::func_generation();
    for (int i = 0; i < expr::kFuncRegisteredMax; ++i)
        ASSERT_EQ(expr::func_register("F" + std::to_string(i), &count_args), 0) << i;
    EXPECT_NE(expr::func_generation(), before);
    // The seventeenth name is refused with kDataOutBound and never becomes findable.
    EXPECT_EQ(expr::func_register("F16", &count_args), core::err::kDataOutBound);
    EXPECT_EQ(expr::func_lookup(strval_of("F16")), 0);
    EXPECT_EQ(expr::func_lookup(strval_of("F15")), expr::kFuncRegisteredFirst + 15);
    // Registering a known name again keeps its number and takes the new entry.
    EXPECT_EQ(expr::func_register("F3", &refuse), 0);
    EXPECT_EQ(expr::func_lookup(strval_of("F3")), expr::kFuncRegisteredFirst + 3);
    EXPECT_EQ(eval("F3(1)"), "error 131");
    EXPECT_EQ(eval("F15(1;2;3)"), "3");
}

TEST_F(FuncDispatchTest, RegistrationRefusesWhatCouldNeverBeCalled) {
    EXPECT_EQ(expr::func_register("", &count_args), core::err::kSyntaxError);
    EXPECT_EQ(expr::func_register("FN$TRIM", &count_args), core::err::kSyntaxError);
    EXPECT_EQ(expr::func_register(std::string_view("A\0B", 3), &count_args), core::err::kSyntaxError);
    EXPECT_EQ(expr::func_register("NADA", nullptr), core::err::kSyntaxError);
}

TEST_F(FuncDispatchTest, OnlySixteenArgumentsAreEvaluated) {
    ASSERT_EQ(expr::func_register("CUENTA", &count_args), 0);
    EXPECT_EQ(eval("X=0;CUENTA(1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;X=1)"), "16");
    EXPECT_EQ(eval("X"), "");
    EXPECT_EQ(eval("CUENTA()"), "");
    EXPECT_EQ(eval("CUENTA(;)"), "1");
}

TEST_F(FuncDispatchTest, TheArgumentStackIsLeftAsItWas) {
    // A caller's entry is pushed first; each expression below must leave exactly that one entry,
    // whether it succeeds or fails.
    ASSERT_EQ(core::env_push(core::env::kFnParm, strval_of("caller's")), 0);
    const char* texts[] = {
        "FN$TRIM(' a ';'LEFTTRIM')",
        "FN$TRIM(' a ';'LEFTTRIM';'unread')",            // too many: 147
        "FN$TRIM(FN$PARM('a,b';2;44;9);'X')",            // both fail, nested
        "FN$MIDS('abc';1;1;'x'+1)",                      // an argument fails
        "CHK$(1;FN$TRIM(' b ');'c')",
        "FN#ACUM(FN#SLEN('ab');0)",
    };
    for (const char* t : texts) {
        // The result is ignored; only the stack depth afterwards is checked.
        eval(t);
        EXPECT_EQ(args_left(), 1) << t;
    }
    // The caller's own entry must also be the one on top.
    EXPECT_EQ(str(core::env_top(core::env::kFnParm)), "caller's");
}

TEST_F(FuncDispatchTest, SqlChildNestsSevenDeepAndPutsBackWhatItTouched) {
    expr::sysvar_set(kSysCurRow, 4);
    expr::sysvar_set(kSysIer, 9);
    expr::sysvar_set(kSysSqlStack, 6);
    // At depth 6 the call succeeds and all three variables read back as they were set.
    EXPECT_EQ(eval("SQLCHILD()"), "");
    EXPECT_EQ(expr::sysvar_get(kSysCurRow), 4);
    EXPECT_EQ(expr::sysvar_get(kSysIer), 9);
    EXPECT_EQ(expr::sysvar_get(kSysSqlStack), 6);
    expr::sysvar_set(kSysSqlStack, 7);
    // Depth 7 is refused with error 159, and the depth is left as it was.
    EXPECT_EQ(eval("SQLCHILD()"), "error 159");
    EXPECT_EQ(expr::sysvar_get(kSysSqlStack), 7);
    expr::sysvar_set(kSysSqlStack, 0);
    // Any argument is refused with 147 before the depth is touched.
    EXPECT_EQ(eval("SQLCHILD(1)"), "error 147");
    EXPECT_EQ(expr::sysvar_get(kSysSqlStack), 0);
}

}  // namespace
}  // namespace vtl::test
