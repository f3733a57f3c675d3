// Conditions built as text: terms, appending, combining and filling.
#include <gtest/gtest.h>

#include <string>

#include "core/arena.h"
#include "expr/language/conditions.h"
#include "expr/expr_fixture.h"

namespace vtl::test {
namespace {

using core::strval_of;

class Conditions : public ExprTest {
protected:
    static std::string text(core::StrVal v) {
        if (const core::ErrCode e = core::strval_error_of(v)) return "error " + std::to_string(e);
        return str(v);
    }
};

TEST_F(Conditions, Terms) {
    struct C {
        const char* name;
        int k;
        const char* value;
        const char* expected;
    };
    const C cases[] = {
        {"CODE", 1, "A1", "CODE=='A1'"},
        {"CODE", 2, "5", "CODE>'5'"},
        {"CODE", 6, "x", "CODE<>'x'"},
        {"CODE", 9, "x", "CODE<>'x'"},     // beyond the list: the last
        {"CODE", 0, "x", "CODE=='x'"},
        {"CODE", 1, "", ""},               // an empty value makes no term
        {"NAME", 1, "O'Brien", "NAME==\"O'Brien\""},
        {"NAME", 1, "say \"hi\"", "NAME=='say \"hi\"'"},
        {"NAME", 1, "a'b\"c", "error 147"},  // no quote could hold it
    };
    for (const C& c : cases) {
        core::ScratchScope scope;
        EXPECT_EQ(text(expr::cond_term(strval_of(c.name), c.k, strval_of(c.value))), c.expected) << c.value;
    }
}

TEST_F(Conditions, AValueNeverBreaksOutOfItsQuotes) {
    core::ScratchScope scope;
    // Typed by a user into a search form: with single quotes around it, the
    // rest would run as an assignment.
    const core::StrVal cond = expr::cond_term(strval_of("CN$"), 1, strval_of("x'||INJ#=1||'"));
    EXPECT_EQ(str(cond), "CN$==\"x'||INJ#=1||'\"");
    EXPECT_EQ(eval(str(cond)), "");
    EXPECT_EQ(eval("INJ#"), "");
}

TEST_F(Conditions, AppendCombineFill) {
    core::ScratchScope scope;
    EXPECT_EQ(text(expr::cond_append(strval_of(""), strval_of("A"), 1, strval_of("1"))), "A=='1'");
    EXPECT_EQ(text(expr::cond_append(strval_of("X>0"), strval_of("A"), 1, strval_of("1"))), "X>0&&A=='1'");
    EXPECT_EQ(text(expr::cond_append(strval_of("X>0"), strval_of("A"), 1, strval_of("1"), "||")), "X>0||A=='1'");
    EXPECT_EQ(text(expr::cond_append(strval_of("X>0"), strval_of("A"), 1, strval_of(""))), "X>0");

    EXPECT_EQ(text(expr::cond_combine(strval_of("1&&A>1"), strval_of("B<2"))), "(A>1)&&(B<2)");
    EXPECT_EQ(text(expr::cond_combine(strval_of("1&&"), strval_of("B<2"))), "B<2");
    EXPECT_EQ(text(expr::cond_combine(strval_of("A>1"), strval_of(""), "||")), "A>1");

    EXPECT_EQ(text(expr::cond_fill(strval_of("CODE=='[$]'||NAME=='[$]'"), strval_of("7"))), "CODE=='7'||NAME=='7'");
    EXPECT_EQ(text(expr::cond_fill(strval_of("'[$]'"), strval_of("x"))), "'x'");  // quotes are no shelter
    const std::string big(40000, 'x');
    EXPECT_EQ(text(expr::cond_fill(strval_of("[$][$]"), strval_of(big))), "[$][$]");  // would not fit
}

}  // namespace
}  // namespace vtl::test
