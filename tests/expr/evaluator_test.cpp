// The evaluator as applications see it: expression texts and what they give
// (the value as text, or "error N"), then the effects that a table cannot
// show: variables left behind by a failing sequence, the error trail, the
// pending error, _PRECIS and _AUXSTAT, and the other entry points.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/arena.h"
#include "core/context.h"
#include "expr/language/context.h"
#include "expr/language/evaluator.h"
#include "expr/values/numbers.h"
#include "expr/values/vars.h"
#include "expr/expr_fixture.h"

namespace vtl::test {
namespace {

using core::strval_of;

struct Case {
    const char* text;
    const char* expected;  // the value as text, or "error N"
};

// All at two decimals with wildcards on. The numbers were worked out by
// hand (or with exact rational arithmetic), with a note where the rule is
// not obvious.
const Case kCases[] = {
    // Canonical text and literals.
    {"", ""},
    {"0", ""},
    {"12.5", "12.5"},
    {"0.05", ".05"},
    {"-0.05", "-.05"},
    {"10.00", "10"},
    {"12.345", "12.35"},            // extra digits round once, half away from zero
    {"-1.255", "-1.26"},
    {"0.0049", ""},                 // rounded all together, not digit by digit
    {"12abc", ".12"},               // junk keeps the leading digits, already scaled
    {"5D3", "5000"},
    {"1.5D2", "1.5"},
    {".5", ".5"},
    {".xyz", ""},                   // "." and a letter that is no key: the rest read as a number
    {".envvar", "9"},
    {".datey", "10000"},
    {"\xF1", ""},                   // a byte from 0x80 up starts a number
    {"'ab'", "ab"},
    {"\"ab\"", "ab"},
    {"'a;b'", "a;b"},
    {"'a'x", "'A'X"},               // no enclosing quotes: capitals
    {"'abc", "error 147"},          // a quote left open is refused...
    {"'a;b+1", "error 147"},        // ...before it could hide separators and operators
    {".tab$", "\t"},
    // Arithmetic and rounding.
    {"1/3", ".33"},
    {"2/3", ".67"},
    {"-2/3", "-.67"},
    {"1/8", ".13"},
    {"-1/8", "-.13"},
    {"1/0", ""},
    {"0.05/0.07", ".71"},           // 500/7 = 71 r 3: up only when twice the remainder reaches 7
    {"-0.05/0.07", "-.71"},
    {"10%15", "1.5"},
    {"100\xF7" "15", "85"},
    {"0.99%0.5", ".01"},            // 4950/100 = 49.5 -> 50, then 50/100 = .5 -> 1: rounded twice
    {"12.34!1", "12.3"},
    {"12.34!0", "12"},
    {"-12.35!1", "-12.4"},
    {"1!3", "10"},
    {"1.5!4", "150"},
    {"12.34!65537", "12.3"},        // k kept to 16 bits: 65537 is 1
    {"31000000*31000000", "961000000000000"},
    {"92233720368547758.07", "92233720368547758.07"},
    {"-92233720368547758.07-0.01", "-92233720368547758.08"},
    {"92233720368547758.08", "error 155"},
    {"-92233720368547758.08", "error 155"},   // 0 - 92233720368547758.08: the literal is out of range
    {"92233720368547758.07+0.01", "error 155"},
    {"-92233720368547758.07-0.02", "error 155"},
    {"50000000000000000*2", "error 155"},
    {"92233720368547758/0.01", "error 155"},
    {"92233720368547758.07\xF7-100", "error 155"},
    // Precedence and grouping.
    {"2+3*4", "14"},
    {"10-2-3", "5"},
    {"100/10/2", "5"},
    {"2*1|2", "6"},                 // "|" binds tighter than "*": 2*(1|2)
    {"2*1@2", ""},                  // "@" binds like "&&": (2*1)@2
    {"1|2", "3"},
    {"1@2", "3"},
    {"1|1", ""},
    {"6&3", "2"},
    {"3>2>1", ""},                  // (3>2)>1
    {"(2*3)", "6"},
    {"2*(3+4)", "14"},
    {"((1+2)*3)", "9"},
    // The empty operand is 0 and captures what follows.
    {"-5", "-5"},
    {"+2", "2"},
    {"3*-2+1", "-3"},
    {"2*-3+4", "2"},
    {"2--3+4", "1"},
    {"10/-2*5", "-1"},
    {"2+", "error 147"},
    {"'a'+-1", "error 147"},
    {"1++", "error 147"},
    // Logic.
    {"5==5", "1"},
    {"5<>5", ""},
    {"2&&3", "1"},
    {"2&&0", ""},
    {"0.01||0", "1"},               // all 64 bits count
    {"0.4&1", ""},                  // integer parts: 0 and 1
    {"3@@4", "1"},
    {"3@@1", ""},
    {"0@@0", ""},
    // Texts.
    {"'ab'+'cd'", "abcd"},
    {"'b'>'a'", "1"},
    {"'B'>'a'", ""},
    {"'\xE1'>'z'", "1"},            // unsigned bytes
    {"'AB'<'ABC'", "1"},
    {"'A'=='a'", ""},
    {"'ABC'=='a*'", "1"},
    {"'ABCD'=='ab*'", "1"},
    {"'xabcx'=='*BC*'", "1"},
    {"'A'=='*'", "1"},
    {"'abc'=='b*'", ""},
    {"'ab*'=='ABCD'", ""},          // only the right operand is a pattern
    {"'xabcx'<>'*BC*'", "1"},       // only "==" has wildcards
    {"'A'+1", "error 128"},
    {"1+'A'", "error 128"},
    {"'A'*'B'", "error 147"},
    {"'A'-'B'", "error 147"},
    // Sequences and separators.
    {"1,5", "5"},
    {"1;5", "5"},
    {"1:5", "5"},
    {"1;", "1"},
    {"X!=1", "1"},                  // "!=" is no operator: X, then the expression 1
    {"X=>1", "1"},
    {"X=<1", "1"},
    {"'x'+'y';2", "2"},
    // Blanks.
    {"1 + 2", "3"},
    {"1 +2", "3"},
    {"1 2", "error 147"},
    {" 1", "error 147"},
    {"1 ", "error 147"},
    {"'a' 'b'", "error 147"},
    {"'a'\t+'b'", "ab"},            // a tab is no blank: part of the operand, trimmed by the literal
    {"' a '+'b'", " a b"},
    // Parentheses.
    {"(1+2", "error 129"},
    {"1+2)", "error 129"},
    {"')'+'('", ")("},
    // Assignment.
    {"N=2.6", "2.6"},               // the value before integer rounding stays current
    {"T1#=2;T1#*3", "6"},
    {"T2#=T3#=5;T2#+T3#", "10"},
    {"T4$='x';T4$+T4$", "xx"},
    {"T5$=1", "error 128"},
    {"T6#='x'", "error 128"},
    {"1=2", "error 147"},
    {"T10#=-1.5;T10#", "-1.5"},
    {"T11$=-1", "error 147"},        // an empty operand after a text target
    {"(T7#)=2", "error 147"},
    {"T8#+T9#=3", "error 147"},     // the target of "=" must be a variable as written
};

class ExprTable : public ExprTest {};

TEST_F(ExprTable, EveryTextGivesItsValueOrError) {
    for (const Case& c : kCases) {
        EXPECT_EQ(eval(c.text), c.expected) << "expression: " << c.text;
        core::err_clear();
        core::env_delete(core::env::kEnvVar, core::env::kErrorText);
    }
}

class Evaluator : public ExprTest {};

TEST_F(Evaluator, AnswerIsTheTypeAndTheValueIsTheCurrentEntry) {
    const core::ScratchMark mark = core::arena_push();
    EXPECT_EQ(expr::expr_eval(strval_of("1/3")), expr::kTypeNumber);
    EXPECT_EQ(core::arena_push(), mark + 1);
    EXPECT_EQ(expr::num_current(), 33);
    core::arena_release(mark);
    EXPECT_EQ(expr::expr_eval(strval_of("'a'+'b'")), expr::kTypeText);
    EXPECT_EQ(str(core::arena_current()), "ab");
    core::arena_release(mark);
    EXPECT_EQ(expr::expr_eval(strval_of("")), expr::kTypeNumber);
    EXPECT_EQ(core::arena_current().len, expr::kNumBytes);
    EXPECT_EQ(expr::num_current(), 0);
    core::arena_release(mark);
}

TEST_F(Evaluator, IntegerVariableHoldsTheRoundedValue) {
    EXPECT_EQ(eval("IV=2.6"), "2.6");
    EXPECT_EQ(eval("IV"), "3");
    EXPECT_EQ(eval("IV=-2.5"), "-2.5");
    EXPECT_EQ(eval("IV"), "-3");
}

TEST_F(Evaluator, ChainAssignsFromTheRight) {
    EXPECT_EQ(eval("CA#=CB#=2+3"), "5");
    EXPECT_EQ(eval("CA#"), "5");
    EXPECT_EQ(eval("CB#"), "5");
}

TEST_F(Evaluator, AssignedValueIsTheCurrentValue) {
    EXPECT_EQ(eval("VNEX=4;VNE=4"), "4");
    EXPECT_EQ(eval("(VNEX=VNEX+1)>VNE"), "1");
    EXPECT_EQ(eval("VNEX"), "5");
}

TEST_F(Evaluator, FailureKeepsEarlierAssignmentsAndStopsTheSequence) {
    EXPECT_EQ(eval("FA#=1;FB#=2;'x'*2;FC#=3"), "error 128");
    EXPECT_EQ(eval("FA#+FB#"), "3");
    EXPECT_EQ(eval("FC#"), "");
}

TEST_F(Evaluator, BlankAndBalanceChecksRunBeforeAnyAssignment) {
    EXPECT_EQ(eval("GA#=1;GB# GC#"), "error 147");
    EXPECT_EQ(eval("GA#=1;(GB#=2"), "error 129");
    EXPECT_EQ(eval("GA#+GB#"), "");
}

TEST_F(Evaluator, FailingTextIsAppendedAndThePendingErrorRecorded) {
    EXPECT_EQ(eval("1;2+"), "error 147");
    EXPECT_EQ(error_text(), "2+");
    EXPECT_EQ(core::err_pending().code, 147);
    EXPECT_EQ(core::err_pending().origin, core::Origin::ExpExec);

    core::env_delete(core::env::kEnvVar, core::env::kErrorText);
    EXPECT_EQ(eval("2*(1+'a')"), "error 128");
    // The group's own text, the operand as written, then the sub-expression.
    EXPECT_EQ(error_text(), "1+'a'\r\n(1+'a')\r\n2*(1+'a')");

    core::env_delete(core::env::kEnvVar, core::env::kErrorText);
    EXPECT_EQ(eval("1 2"), "error 147");
    EXPECT_EQ(error_text(), " 2");

    core::env_delete(core::env::kEnvVar, core::env::kErrorText);
    EXPECT_EQ(eval("(1"), "error 129");
    EXPECT_EQ(error_text(), "(1");
}

TEST_F(Evaluator, DecimalsFollowPrecisHeldToItsRange) {
    struct P {
        std::int16_t precis;
        const char* text;
        const char* expected;
    };
    const P cases[] = {
        {0, "0", "0"},
        {0, "7/2", "4"},
        {0, "-7/2", "-4"},
        {0, "1.5", "2"},
        {4, "1/3", ".3333"},
        {4, "2.00005", "2.0001"},
        {7, "1/3", ".3333"},   // above 4 counts as 4
        {-3, "7/2", "4"},      // below 0 counts as 0
    };
    for (const P& c : cases) {
        expr::sysvar_set(expr::kSysVarPrecis, c.precis);
        EXPECT_EQ(eval(c.text), c.expected) << "_PRECIS " << c.precis << ": " << c.text;
    }
}

TEST_F(Evaluator, NumbersKeepTheirUnitsWhenPrecisChanges) {
    // A literal read at one scale is read again at the next.
    EXPECT_EQ(eval("1.5"), "1.5");
    expr::sysvar_set(expr::kSysVarPrecis, 0);
    EXPECT_EQ(eval("1.5"), "2");
    expr::sysvar_set(expr::kSysVarPrecis, 2);
    // A stored number is not rescaled: 150 read at four decimals is .015.
    EXPECT_EQ(eval("PK#=1.5"), "1.5");
    expr::sysvar_set(expr::kSysVarPrecis, 4);
    EXPECT_EQ(eval("PK#"), ".015");
}

TEST_F(Evaluator, AuxstatBit128TurnsWildcardsOff) {
    EXPECT_EQ(eval("'ABC'=='a*'"), "1");
    expr::sysvar_set(expr::kSysVarAuxStat, expr::kAuxNoWildcards);
    EXPECT_EQ(eval("'ABC'=='a*'"), "");
    EXPECT_EQ(eval("'a*'=='a*'"), "1");
}

TEST_F(Evaluator, ConditionIsTrueForEmptyTextAndNonZeroNumbers) {
    struct C {
        const char* text;
        core::ErrCode expected;
    };
    const C cases[] = {
        {"", 1}, {"'X'", 0}, {"''", 0}, {"0.001", 0}, {"0.01", 1}, {"-1", 1}, {"2>3", 0}, {"2+", 147},
    };
    for (const C& c : cases) EXPECT_EQ(expr::expr_condition(strval_of(c.text)), c.expected) << c.text;
}

TEST_F(Evaluator, CheckIntAndTextEntryPoints) {
    EXPECT_EQ(expr::expr_check(strval_of("1+1")), 0);
    EXPECT_EQ(expr::expr_check(strval_of("'a'*1")), 128);
    EXPECT_EQ(expr::expr_int(strval_of("7/2")), 4);
    EXPECT_EQ(expr::expr_int(strval_of("-2.5")), -3);
    EXPECT_EQ(expr::expr_int(strval_of("'12'")), 12);
    EXPECT_EQ(expr::expr_int(strval_of("1+")), 0);
    core::ScratchScope scope;
    EXPECT_EQ(str(expr::expr_eval_text(strval_of("2.50"))), "2.5");
    EXPECT_EQ(core::strval_error_of(expr::expr_eval_text(strval_of("(1"))), 129);
}

TEST_F(Evaluator, ExpandEvaluatesOnlyTextExpressions) {
    core::ScratchScope scope;
    EXPECT_EQ(str(expr::expr_expand(strval_of("'ab'+'c'"))), "abc");
    EXPECT_EQ(str(expr::expr_expand(strval_of("1+2"))), "1+2");
    EXPECT_EQ(str(expr::expr_expand(strval_of("'a'=='a'"))), "'a'=='a'");  // a comparison is a number
    EXPECT_EQ(str(expr::expr_expand(strval_of("MENU01"))), "MENU01");
}

TEST_F(Evaluator, AssignTextStoresByTheNamesKind) {
    EXPECT_EQ(expr::expr_assign_text(strval_of("AT$"), strval_of("hola"), true), 0);
    EXPECT_EQ(eval("AT$"), "hola");
    EXPECT_EQ(expr::expr_assign_text(strval_of("AT#"), strval_of("0012.50"), false), 0);
    EXPECT_EQ(eval("AT#"), "12.5");
    EXPECT_EQ(expr::expr_assign_text(strval_of("AT"), strval_of("2.5"), false), 0);
    EXPECT_EQ(eval("AT"), "3");
    EXPECT_EQ(expr::expr_assign_text(strval_of("AT$"), strval_of("1"), false), 128);
    EXPECT_EQ(expr::expr_assign_text(strval_of("AT#"), strval_of("1"), true), 128);
    EXPECT_EQ(expr::expr_assign_text(strval_of("'x'"), strval_of("1"), true), 128);
    EXPECT_EQ(expr::expr_assign_text(strval_of("A+B"), strval_of("1"), false), 128);
}

TEST_F(Evaluator, DeepNestingStopsWithOutOfMemoryInsteadOfOverflowingTheStack) {
    const std::string shallow = std::string(100, '(') + "1" + std::string(100, ')');
    EXPECT_EQ(eval(shallow), "1");
    const std::string deep = std::string(5000, '(') + "1" + std::string(5000, ')');
    EXPECT_EQ(eval(deep), "error 145");
    const std::string minus(60000, '-');
    EXPECT_EQ(eval(minus + "1"), "error 145");
}

TEST_F(Evaluator, LongTextChainsStayWithinTheArena) {
    // 600 short pieces, and 60 pieces of 1000 bytes (60000 in all): every
    // intermediate text is let go of as the chain goes on.
    std::string shorts = "'a'";
    for (int i = 1; i < 600; ++i) shorts += "+'a'";
    EXPECT_EQ(eval(shorts), std::string(600, 'a'));
    ASSERT_EQ(eval("LX$='" + std::string(1000, 'x') + "'").size(), 1000u);
    std::string longs = "LX$";
    for (int i = 1; i < 60; ++i) longs += "+LX$";
    const std::string joined = eval(longs);
    EXPECT_EQ(joined.size(), 60000u);
    EXPECT_EQ(joined.find_first_not_of('x'), std::string::npos);
    EXPECT_EQ(eval(longs + "+LX$+LX$+LX$+LX$+LX$+LX$"), "error 146");  // 66000 bytes: past 65535
}

TEST_F(Evaluator, KeptScansGiveTheSameResultsAsNewOnes) {
    expr::program_store_clear();
    EXPECT_EQ(eval("KS#=KS#+1.5"), "1.5");
    EXPECT_EQ(eval("KS#=KS#+1.5"), "3");   // the same text, now from its kept scan
    expr::sysvar_set(expr::kSysVarPrecis, 0);
    EXPECT_EQ(eval("2.5*1"), "3");
    expr::sysvar_set(expr::kSysVarPrecis, 2);
    EXPECT_EQ(eval("2.5*1"), "2.5");
}

TEST_F(Evaluator, PastItsBoundTheStoreDropsOnlyTheTextsUsedLeastRecently) {
    expr::program_store_clear();
    const core::StrVal hot = strval_of("HOT#=HOT#+1");
    const expr::Program* kept = &expr::program_for_expression(hot);
    std::size_t most = 0;
    for (std::size_t i = 0; i < 2 * expr::kProgramsMax; ++i) {
        eval(std::to_string(i));
        if (i % 64 == 0) eval("HOT#=HOT#+1");
        most = std::max(most, expr::program_store_count());
    }
    EXPECT_LE(most, expr::kProgramsMax + 1);
    EXPECT_GT(expr::program_store_count(), expr::kProgramsMax / 2);   // trimmed, not emptied
    EXPECT_EQ(&expr::program_for_expression(hot), kept);                // never scanned again
    EXPECT_EQ(eval("HOT#"), std::to_string(2 * expr::kProgramsMax / 64));
    // The oldest of the others fell out, the newest stayed.
    const std::size_t before = expr::program_store_count();
    eval(std::to_string(2 * expr::kProgramsMax - 1));
    EXPECT_EQ(expr::program_store_count(), before);
    eval("0");
    EXPECT_EQ(expr::program_store_count(), before + 1);
}

}  // namespace
}  // namespace vtl::test
