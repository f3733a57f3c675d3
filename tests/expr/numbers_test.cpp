// Scaled numbers: canonical text, reading from text, rounding and the
// numeric operators, checked against results computed independently with
// exact rational arithmetic (the table below was produced outside this
// code, rounding half away from zero).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "core/arena.h"
#include "expr/expr_fixture.h"
#include "expr/values/numbers.h"
#include "expr/language/operators.h"

namespace vtl::test {
namespace {

using expr::Op;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::optional<std::int64_t> kOver = std::nullopt;  // 155: the result does not fit

class Numbers : public ExprTest {};

TEST_F(Numbers, CanonicalText) {
    struct C {
        std::int64_t n;
        int decimals;
        const char* text;
    };
    const C cases[] = {
        {1250, 2, "12.5"},  {100, 2, "1"},     {5, 2, ".05"},        {-5, 2, "-.05"},  {1000, 2, "10"},
        {0, 2, ""},         {0, 0, "0"},       {7, 0, "7"},          {-7, 0, "-7"},    {123456, 4, "12.3456"},
        {1, 4, ".0001"},    {10, 1, "1"},      {-100, 2, "-1"},      {kMax, 0, "9223372036854775807"},
        {kMin, 2, "-92233720368547758.08"},    {kMax, 4, "922337203685477.5807"},
    };
    for (const C& c : cases) {
        core::ScratchScope scope;
        EXPECT_EQ(str(expr::num_to_text(c.n, c.decimals)), c.text) << c.n << " at " << c.decimals;
    }
}

TEST_F(Numbers, ReadingFromText) {
    struct C {
        const char* text;
        int decimals;
        std::optional<std::int64_t> n;
    };
    const C cases[] = {
        {"12", 2, 1200},
        {"12.5", 2, 1250},
        {".5", 2, 50},
        {"-0.5", 2, -50},
        {"-.5", 2, -50},
        {"+3", 2, 300},
        {"1.255", 2, 126},
        {"-1.255", 2, -126},
        {"1.254999", 2, 125},
        {"0.005", 2, 1},
        {"", 2, 0},
        {"abc", 2, 0},
        {"12abc", 2, 12},
        {"1,5", 2, 1},
        {" \t7 ", 2, 700},
        {"5D3", 2, 500000},
        {"1.5D2", 2, 150},
        {"0D30", 2, 0},
        {"1D30", 2, kOver},
        {"2.5", 0, 3},
        {"-2.5", 0, -3},
        {"0.00005", 4, 1},
        {"1.23456789012345678901234567", 2, 123},
        {"00000000000000000000000000001", 2, 100},
        {"92233720368547758.07", 2, kMax},
        {"92233720368547758.07499", 2, kMax},
        {"92233720368547758.075", 2, kOver},
        {"9223372036854775807", 0, kMax},
        {"9223372036854775808", 0, kOver},
        {"-9223372036854775808", 0, kMin},
        {"123456789012345678901234567890", 2, kOver},
    };
    for (const C& c : cases) {
        std::int64_t n = -1;
        const core::ErrCode e = expr::num_from_text_at(core::strval_of(c.text), c.decimals, &n);
        if (c.n) {
            EXPECT_EQ(e, 0) << c.text;
            EXPECT_EQ(n, *c.n) << c.text;
        } else {
            EXPECT_EQ(e, core::err::kExpCalcError) << c.text;
            EXPECT_EQ(n, -1) << c.text;
        }
    }
}

TEST_F(Numbers, DivisionRoundsHalfAwayFromZero) {
    struct C {
        std::int64_t a, b, q;
    };
    const C cases[] = {
        {7, 2, 4}, {-7, 2, -4}, {7, -2, -4}, {5, 7, 1}, {3, 7, 0}, {4, 7, 1}, {1, 0, 0}, {kMin, -1, kMax}, {kMin, 1, kMin},
    };
    for (const C& c : cases) EXPECT_EQ(expr::num_div_rounded(c.a, c.b), c.q) << c.a << "/" << c.b;
}

TEST_F(Numbers, OperatorsAgreeWithExactArithmetic) {
    // a, b and the results of *, /, %, the division sign, + and - at two
    // decimals.
    struct C {
        std::int64_t a, b;
        std::optional<std::int64_t> mul, div, pct, less_pct, add, sub;
    };
    const C cases[] = {
    {123456789LL, 987654321LL, 1219326311126353LL, 12LL, 12193263111264LL, -12193139654475LL, 1111111110LL, -864197532LL},
    {5LL, 7LL, 0LL, 71LL, 0LL, 5LL, 12LL, -2LL},
    {-5LL, 7LL, 0LL, -71LL, 0LL, -5LL, 2LL, -12LL},
    {1LL, 3LL, 0LL, 33LL, 0LL, 1LL, 4LL, -2LL},
    {-2LL, 3LL, 0LL, -67LL, 0LL, -2LL, 1LL, -5LL},
    {3100000000LL, 3100000000LL, 96100000000000000LL, 100LL, 961000000000000LL, -960996900000000LL, 6200000000LL, 0LL},
    {9223372036854775807LL, 1LL, 92233720368547758LL, kOver, 922337203685478LL, 9222449699651090329LL, kOver, 9223372036854775806LL},
    {9223372036854775807LL, -100LL, -9223372036854775807LL, -9223372036854775807LL, -92233720368547758LL, kOver, 9223372036854775707LL, kOver},
    {kMin, 100LL, kMin, kMin, -92233720368547758LL, -9131138316486228050LL, -9223372036854775708LL, kOver},
    {kMin, -100LL, kOver, kOver, 92233720368547758LL, kOver, kOver, -9223372036854775708LL},
    {4611686018427387903LL, 2LL, 92233720368547758LL, kOver, 922337203685478LL, 4610763681223702425LL, 4611686018427387905LL, 4611686018427387901LL},
    {1000000000000000LL, 1000000LL, kOver, 100000000000LL, 100000000000000000LL, -99000000000000000LL, 1000000001000000LL, 999999999000000LL},
    {-999999999999LL, 123456789LL, -1234567889998765432LL, -810000LL, -12345678899987654LL, 12344678899987655LL, -999876543210LL, -1000123456788LL},
    {5LL, 0LL, 0LL, 0LL, 0LL, 5LL, 5LL, 5LL},
    {4950LL, 100LL, 4950LL, 4950LL, 50LL, 4900LL, 5050LL, 4850LL},
    {-12404900082LL, 95LL, -11784655078LL, -13057789560LL, -117846551LL, -12287053531LL, -12404899987LL, -12404900177LL},
    {-328091169999697416LL, 230530409LL, kOver, -142320126626LL, kOver, kOver, -328091169769167007LL, -328091170230227825LL},
    {788LL, -5962345LL, -46983279LL, 0LL, -469833LL, 470621LL, -5961557LL, 5963133LL},
    {68149772622317118LL, -5930734499LL, kOver, -1149094984LL, kOver, kOver, 68149766691582619LL, 68149778553051617LL},
    {816993325356LL, -689034395LL, -5629365016557096196LL, -118571LL, -56293650165570962LL, 56294467158896318LL, 816304290961LL, 817682359751LL},
    {-83423398976532LL, -7070820716LL, kOver, 1179826LL, kOver, kOver, -83430469797248LL, -83416328155816LL},
    {6237794LL, 764623012LL, 47695608365155LL, 1LL, 476956083652LL, -476949845858LL, 770860806LL, -758385218LL},
    {-579LL, 818247487LL, -4737652950LL, 0LL, -47376530LL, 47375951LL, 818246908LL, -818248066LL},
    {407004716530736LL, 4120LL, 16768594321066323LL, 9878755255600LL, 167685943210663LL, 239318773320073LL, 407004716534856LL, 407004716526616LL},
    {9986393LL, -3449330911LL, -344463740642940LL, 0LL, -3444637406429LL, 3444647392822LL, -3439344518LL, 3459317304LL},
    };
    const Op ops[] = {Op::Mul, Op::Div, Op::Percent, Op::LessPercent, Op::Add, Op::Sub};
    for (const C& c : cases) {
        const std::optional<std::int64_t> expected[] = {c.mul, c.div, c.pct, c.less_pct, c.add, c.sub};
        for (int k = 0; k < 6; ++k) {
            std::int64_t out = -1;
            const core::ErrCode e = expr::op_numeric(ops[k], c.a, c.b, 2, &out);
            if (expected[k]) {
                EXPECT_EQ(e, 0) << c.a << expr::op_text(ops[k]) << c.b;
                EXPECT_EQ(out, *expected[k]) << c.a << expr::op_text(ops[k]) << c.b;
            } else {
                EXPECT_EQ(e, core::err::kExpCalcError) << c.a << expr::op_text(ops[k]) << c.b;
            }
        }
    }
}

TEST_F(Numbers, RoundingOperatorKeepsOrRaisesTheScale) {
    struct C {
        std::int64_t a, k;
        std::optional<std::int64_t> out;
    };
    const C cases[] = {
        {1234, 1, 1230},  {1235, 1, 1240},   {-1235, 1, -1240}, {1234, 0, 1200}, {1250, 0, 1300},
        {100, 3, 1000},   {100, 2, 100},     {1234, -1, 1000},  {1234, 65537, 1230},
        {1234, -40000, kOver},               // k = 25536 after 16 bits: scale raised beyond 64 bits
        {1234, 40000, 0},                    // k = -25536: rounded to a multiple of 10^25538
        {kMax, 3, kOver}, {kMax, 1, kOver},  // rounding up past the largest value
        {kMin, -30, 0},
    };
    for (const C& c : cases) {
        std::int64_t out = -1;
        const core::ErrCode e = expr::op_numeric(Op::Round, c.a, c.k * 100, 2, &out);
        if (c.out) {
            EXPECT_EQ(e, 0) << c.a << "!" << c.k;
            EXPECT_EQ(out, *c.out) << c.a << "!" << c.k;
        } else {
            EXPECT_EQ(e, core::err::kExpCalcError) << c.a << "!" << c.k;
        }
    }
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
