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

// A fixture name of its own for the table-driven test; it adds nothing to ExprTest.
class ExprTable : public ExprTest {};

TEST_F(ExprTable, EveryTextGivesItsValueOrError) {
    run_case_section("expressions.cases", "evaluator", 1, [](const TableCase& c) {
        const std::string value = eval(c.inputs[0]);
        // The fixture clears only at the end of the whole test, so each row clears the pending
        // error and the error text itself. Otherwise one row's trail would carry into the next
        // row.
        core::err_clear();
        core::env_delete(core::env::kEnvVar, core::env::kErrorText);
        return value;
    });
}

class Evaluator : public ExprTest {};

TEST_F(Evaluator, AnswerIsTheTypeAndTheValueIsTheCurrentEntry) {
    // expr_eval leaves exactly one arena entry, the value, above this mark, and answers the
    // value's type.
    const core::ScratchMark mark = core::arena_push();
    EXPECT_EQ(expr::expr_eval(strval_of("1/3")), expr::kTypeNumber);
    EXPECT_EQ(core::arena_push(), mark + 1);
    // The number is held as a whole count of units at the current precision, so 1/3 reads back as
    // 33.
    EXPECT_EQ(expr::num_current(), 33);
    core::arena_release(mark);
    EXPECT_EQ(expr::expr_eval(strval_of("'a'+'b'")), expr::kTypeText);
    EXPECT_EQ(str(core::arena_current()), "ab");
    core::arena_release(mark);
    // An empty expression is the number 0: an entry of kNumBytes bytes.
    EXPECT_EQ(expr::expr_eval(strval_of("")), expr::kTypeNumber);
    EXPECT_EQ(core::arena_current().len, expr::kNumBytes);
    EXPECT_EQ(expr::num_current(), 0);
    core::arena_release(mark);
}

TEST_F(Evaluator, IntegerVariableHoldsTheRoundedValue) {
    // A name with no suffix holds a whole number. The assignment itself answers the unrounded
    // right side, and a later read gives it rounded (2.6 to 3, -2.5 to -3).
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
    // The assignment answers the new value, 5, so the comparison 5>4 gives 1.
    EXPECT_EQ(eval("(VNEX=VNEX+1)>VNE"), "1");
    EXPECT_EQ(eval("VNEX"), "5");
}

TEST_F(Evaluator, FailureKeepsEarlierAssignmentsAndStopsTheSequence) {
    // 'x'*2 fails with 128, so FC#=3 never runs, while FA# and FB# keep their values.
    EXPECT_EQ(eval("FA#=1;FB#=2;'x'*2;FC#=3"), "error 128");
    EXPECT_EQ(eval("FA#+FB#"), "3");
    EXPECT_EQ(eval("FC#"), "");
}

TEST_F(Evaluator, BlankAndBalanceChecksRunBeforeAnyAssignment) {
    // Blank and bracket errors are found on the whole text before evaluation, so GA# is never set
    // and the sum of the two unset names is empty.
    EXPECT_EQ(eval("GA#=1;GB# GC#"), "error 147");
    EXPECT_EQ(eval("GA#=1;(GB#=2"), "error 129");
    EXPECT_EQ(eval("GA#+GB#"), "");
}

TEST_F(Evaluator, FailingTextIsAppendedAndThePendingErrorRecorded) {
    EXPECT_EQ(eval("1;2+"), "error 147");
    EXPECT_EQ(error_text(), "2+");
    EXPECT_EQ(core::err_pending().code, 147);
    EXPECT_EQ(core::err_pending().origin, core::Origin::ExpExec);

    // The error text is appended to, so it is deleted before each case that reads it.
    core::env_delete(core::env::kEnvVar, core::env::kErrorText);
    // The trail is joined with CR LF, innermost text first.
    EXPECT_EQ(eval("2*(1+'a')"), "error 128");
    // The group's own text, the operand as written, then the sub-expression.
    EXPECT_EQ(error_text(), "1+'a'\r\n(1+'a')\r\n2*(1+'a')");

    core::env_delete(core::env::kEnvVar, core::env::kErrorText);
    EXPECT_EQ(eval("1 2"), "error 147");
    // The failing piece keeps the blank that separated it from the first number.
    EXPECT_EQ(error_text(), " 2");

    core::env_delete(core::env::kEnvVar, core::env::kErrorText);
    EXPECT_EQ(eval("(1"), "error 129");
    EXPECT_EQ(error_text(), "(1");
}

TEST_F(Evaluator, DecimalsFollowPrecisHeldToItsRange) {
    run_case_section(
        "expressions.cases", "precis", 1, [](const TableCase& c) { return eval(c.inputs[0]); },
        [](std::string_view setting, std::string_view value) {
            // Handles the "precis" setting lines of the case file and declines any other setting
            // name.
            if (setting != "precis") return false;
            expr::sysvar_set(expr::kSysVarPrecis, static_cast<std::int16_t>(std::stoi(std::string(value))));
            return true;
        });
}

TEST_F(Evaluator, NumbersKeepTheirUnitsWhenPrecisChanges) {
    // A literal read at one scale is read again at the next.
    EXPECT_EQ(eval("1.5"), "1.5");
    // A literal is read again at each scale, so 1.5 at zero decimals rounds to 2.
    expr::sysvar_set(expr::kSysVarPrecis, 0);
    EXPECT_EQ(eval("1.5"), "2");
    expr::sysvar_set(expr::kSysVarPrecis, 2);
    // A stored number is not rescaled: 150 read at four decimals is .015.
    EXPECT_EQ(eval("PK#=1.5"), "1.5");
    expr::sysvar_set(expr::kSysVarPrecis, 4);
    // The stored count of 150 units is kept as it is and now reads as 150 at four decimals.
    EXPECT_EQ(eval("PK#"), ".015");
}

TEST_F(Evaluator, AuxstatBit128TurnsWildcardsOff) {
    EXPECT_EQ(eval("'ABC'=='a*'"), "1");
    expr::sysvar_set(expr::kSysVarAuxStat, expr::kAuxNoWildcards);
    // With the bit set, '*' is compared as an ordinary character, so only identical text matches.
    EXPECT_EQ(eval("'ABC'=='a*'"), "");
    EXPECT_EQ(eval("'a*'=='a*'"), "1");
}

TEST_F(Evaluator, ConditionIsTrueForEmptyTextAndNonZeroNumbers) {
    // 1 true, 0 false, or the code.
    run_case_section("expressions.cases", "condition", 1, [](const TableCase& c) {
        // expr_condition answers 1, 0 or an error code, printed as a number.
        return std::to_string(expr::expr_condition(strval_of(c.inputs[0])));
    });
}

TEST_F(Evaluator, CheckIntAndTextEntryPoints) {
    EXPECT_EQ(expr::expr_check(strval_of("1+1")), 0);
    EXPECT_EQ(expr::expr_check(strval_of("'a'*1")), 128);
    // expr_int rounds halves away from zero (7/2 gives 4, -2.5 gives -3), reads numeric text and
    // answers 0 on an error.
    EXPECT_EQ(expr::expr_int(strval_of("7/2")), 4);
    EXPECT_EQ(expr::expr_int(strval_of("-2.5")), -3);
    EXPECT_EQ(expr::expr_int(strval_of("'12'")), 12);
    EXPECT_EQ(expr::expr_int(strval_of("1+")), 0);
    core::ScratchScope scope;
    // The text form drops trailing zeros.
    EXPECT_EQ(str(expr::expr_eval_text(strval_of("2.50"))), "2.5");
    EXPECT_EQ(core::strval_error_of(expr::expr_eval_text(strval_of("(1"))), 129);
}

TEST_F(Evaluator, ExpandEvaluatesOnlyTextExpressions) {
    core::ScratchScope scope;
    EXPECT_EQ(str(expr::expr_expand(strval_of("'ab'+'c'"))), "abc");
    EXPECT_EQ(str(expr::expr_expand(strval_of("1+2"))), "1+2");
    // Only a result of text type is expanded; any other input is returned as it was written.
    EXPECT_EQ(str(expr::expr_expand(strval_of("'a'=='a'"))), "'a'=='a'");  // a comparison is a number
    EXPECT_EQ(str(expr::expr_expand(strval_of("MENU01"))), "MENU01");
}

TEST_F(Evaluator, AssignTextStoresByTheNamesKind) {
    // The third argument must match the kind of the name: true for a name ending in "$", false for
    // a number. A mismatch, or a target that is not a name, gives 128.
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
    // Deep nesting ends with 145. The 60000 unary minuses on the next lines are checked the same
    // way.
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
    // 66 pieces of 1000 bytes pass the 65535-byte limit of a text.
    EXPECT_EQ(eval(longs + "+LX$+LX$+LX$+LX$+LX$+LX$"), "error 146");  // 66000 bytes: past 65535
}

TEST_F(Evaluator, KeptScansGiveTheSameResultsAsNewOnes) {
    // Empties the store of kept scans, so the first evaluation below scans afresh.
    expr::program_store_clear();
    EXPECT_EQ(eval("KS#=KS#+1.5"), "1.5");
    EXPECT_EQ(eval("KS#=KS#+1.5"), "3");   // the same text, now from its kept scan
    // The kept scan of "2.5*1" still gives a result that follows the precision in force.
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
        // Tracks the largest store size seen, to check that the store never grows past one over
        // its bound.
        most = std::max(most, expr::program_store_count());
    }
    EXPECT_LE(most, expr::kProgramsMax + 1);
    EXPECT_GT(expr::program_store_count(), expr::kProgramsMax / 2);   // trimmed, not emptied
    EXPECT_EQ(&expr::program_for_expression(hot), kept);                // never scanned again
    EXPECT_EQ(eval("HOT#"), std::to_string(2 * expr::kProgramsMax / 64));
    // The oldest of the others fell out, the newest stayed.
    const std::size_t before = expr::program_store_count();
    // The newest number text is still kept, so evaluating it adds nothing, while "0", one of the
    // oldest, was dropped and is scanned again.
    eval(std::to_string(2 * expr::kProgramsMax - 1));
    EXPECT_EQ(expr::program_store_count(), before);
    eval("0");
    EXPECT_EQ(expr::program_store_count(), before + 1);
}

}  // namespace
}  // namespace vtl::test
