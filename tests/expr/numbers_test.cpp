// Scaled numbers: canonical text, reading from text, rounding and the
// numeric operators, checked against results computed independently with
// exact rational arithmetic (the operator cases in numbers.cases were
// produced outside this code, rounding half away from zero); 155, a result
// that does not fit, shows as "error 155".
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/arena.h"
#include "expr/expr_fixture.h"
#include "expr/values/numbers.h"
#include "expr/language/operators.h"

namespace vtl::test {
namespace {

using expr::Op;

class Numbers : public ExprTest {};

TEST_F(Numbers, CanonicalText) {
    // The scaled number, the decimals, the text.
    run_case_section("numbers.cases", "canonical text", 2, [](const TableCase& c) {
        core::ScratchScope scope;
        return str(expr::num_to_text(std::stoll(c.inputs[0]), std::stoi(c.inputs[1])));
    });
}

// A number's value, or "error N" (and the output left alone).
std::string number_or_error(core::ErrCode e, std::int64_t n) {
    if (e == 0) return std::to_string(n);
    EXPECT_EQ(n, -1);
    return "error " + std::to_string(e);
}

TEST_F(Numbers, ReadingFromText) {
    // The text, the decimals, the scaled number.
    run_case_section("numbers.cases", "reading", 2, [](const TableCase& c) {
        std::int64_t n = -1;
        const core::ErrCode e = expr::num_from_text_at(core::strval_of(c.inputs[0]), std::stoi(c.inputs[1]), &n);
        return number_or_error(e, n);
    });
}

TEST_F(Numbers, DivisionRoundsHalfAwayFromZero) {
    run_case_section("numbers.cases", "division", 2, [](const TableCase& c) {
        return std::to_string(expr::num_div_rounded(std::stoll(c.inputs[0]), std::stoll(c.inputs[1])));
    });
}

TEST_F(Numbers, OperatorsAgreeWithExactArithmetic) {
    // a, b and the results of *, /, %, the division sign, + and - at two
    // decimals.
    run_case_section("numbers.cases", "operators", 2, [](const TableCase& c) {
        const Op ops[] = {Op::Mul, Op::Div, Op::Percent, Op::LessPercent, Op::Add, Op::Sub};
        std::string results;
        for (const Op op : ops) {
            std::int64_t out = -1;
            const core::ErrCode e = expr::op_numeric(op, std::stoll(c.inputs[0]), std::stoll(c.inputs[1]), 2, &out);
            results += (results.empty() ? "" : ", ") + (e == 0 ? std::to_string(out) : "error " + std::to_string(e));
        }
        return results;
    });
}

TEST_F(Numbers, RoundingOperatorKeepsOrRaisesTheScale) {
    // a, the k of "a!k" (a 16-bit integer) and the result.
    run_case_section("numbers.cases", "rounding", 2, [](const TableCase& c) {
        std::int64_t out = -1;
        const core::ErrCode e = expr::op_numeric(Op::Round, std::stoll(c.inputs[0]), std::stoll(c.inputs[1]) * 100, 2, &out);
        return e == 0 ? std::to_string(out) : "error " + std::to_string(e);
    });
}

TEST_F(Numbers, CurrentEntryAsNumberAndInteger) {
    core::ScratchScope scope;
    ASSERT_EQ(expr::num_push(250), 0);
    EXPECT_EQ(expr::num_current(), 250);
    EXPECT_EQ(expr::num_current_int(), 3);
    ASSERT_EQ(expr::num_push_int(-4), 0);
    EXPECT_EQ(expr::num_current(), -400);
    ASSERT_EQ(expr::num_push_text(core::strval_of("1.5")), 0);
    EXPECT_EQ(expr::num_current(), 150);
    // Only a pushed number's bytes are read this way; texts, whatever their
    // length, are read with num_from_text.
    ASSERT_EQ(core::arena_copy_in(core::strval_of("2.25")), 0);
    EXPECT_EQ(expr::num_current(), 0);
    EXPECT_EQ(expr::num_push_text(core::strval_of("1D40")), core::err::kExpCalcError);
}

}  // namespace
}  // namespace vtl::test
