// The scanner: how texts are cut into operands and operators and how each
// operand is classified; the preprocessing of blanks and macros; the
// arguments of a call, evaluated and unevaluated.
#include <gtest/gtest.h>

#include <string>

#include "core/arena.h"
#include "core/env_table.h"
#include "expr/language/arguments.h"
#include "expr/expr_fixture.h"
#include "expr/values/numbers.h"
#include "expr/language/preprocess.h"
#include "expr/language/scanner.h"

namespace vtl::test {
namespace {

using core::strval_of;
using expr::ExprToken;
using expr::Op;

class Scanner : public ExprTest {};

// Each case scans its text from offset 0 and checks the first operand, the operator after it and
// the offsets the scanner reports.
TEST_F(Scanner, FirstOperandOfEachText) {
    struct C {
        const char* text;
        const char* name;  // the operand (for a call, the name before "(")
        // The scanner's class code for the operand, compared as given; calls, arrays and
        // parenthesized groups each get their own code, as the cases show.
        std::uint16_t kind;
        Op op;
        // Offset just past the operator, or past two bytes tried together that form none: "A+B"
        // gives 2 and "X!=1" gives 3. With no operator, as in "12" or "abc", it is the text's
        // length.
        std::uint16_t next;
        // Left 0 in every case except the FN$TRIM calls, where the scanner reports 19 whatever the
        // case of the letters.
        std::int16_t function = 0;
        // Length of the text between the parentheses: "A$" in "FN$TRIM(A$)" gives 2, and "'a)'" in
        // "G('a)')+1" gives 4, since a ")" inside quotes does not close.
        std::uint16_t inner = 0;
    };
    const C cases[] = {
        {"A+B", "A", 2, Op::Add, 2},
        {"A$==B", "A$", 3, Op::Equal, 4},
        {"A#<>1", "A#", 6, Op::NotEqual, 4},
        {"N@@1", "N", 2, Op::Xor, 3},
        {"N%@@1", "N", 2, Op::None, 3},          // "%" is a delimiter, and "%@" no operator
        {"1\xF7" "2", "1", 0, Op::LessPercent, 2},
        {"1|2", "1", 0, Op::BitXor, 2},
        {"12", "12", 0, Op::None, 2},
        {".5", ".5", 0, Op::None, 2},
        {"\xF1x", "\xF1x", 0, Op::None, 2},     // a byte from 0x80 up reads as negative: a number
        {"abc", "abc", 2, Op::None, 3},
        {"_PRECIS", "_PRECIS", 2, Op::None, 7},
        {"'a;b'", "'a;b'", 1, Op::None, 5},
        {"'a'$", "'a'$", 1, Op::None, 4},         // the quote comes first
        {"A$#", "A$#", 3, Op::None, 3},
        {"N_LINE{}>0", "N_LINE{}", 8, Op::Greater, 9},
        {"X!=1", "X", 2, Op::None, 3},            // "!=" is no operator
        {"X=<1", "X", 2, Op::None, 3},
        {"A:B", "A", 2, Op::None, 2},
        {"A;B", "A", 2, Op::None, 2},
        {"FN$TRIM(A$)", "FN$TRIM", 35, Op::None, 11, 19, 2},
        {"fn$trim(a$)", "fn$trim", 35, Op::None, 11, 19, 2},
        {"A$(2)*3", "A$", 19, Op::Mul, 6, 0, 1},
        {"(2*3)", "", 80, Op::None, 5, 0, 3},
        {"F(1)abc+2", "F", 18, Op::Add, 8, 0, 1},  // bytes between ")" and the operator are skipped
        {"G('a)')+1", "G", 18, Op::Add, 8, 0, 4},
        {"H(1", "H", 18, Op::None, 3, 0, 1},       // no matching ")": the inner text runs to the end
        {"", "", 0, Op::None, 0},
    };
    for (const C& c : cases) {
        const ExprToken t = expr::expr_scan_at(strval_of(c.text), 0);
        EXPECT_EQ(str(t.name()), c.name) << c.text;
        EXPECT_EQ(t.kind, c.kind) << c.text;
        EXPECT_EQ(t.op, c.op) << c.text;
        // The precedence is not listed per case; it must equal the table's value for the expected
        // operator, None included.
        EXPECT_EQ(t.prec, expr::op_precedence(c.op)) << c.text;
        EXPECT_EQ(t.next, c.next) << c.text;
        EXPECT_EQ(t.function, c.function) << c.text;
        EXPECT_EQ(t.inner, c.inner) << c.text;
    }
}

// Operator codes run from 1 to kOperatorCount in the order of spellings, so spellings[code - 1]
// must map back to code. For example "+" is code 6 with precedence 3; "=" has the lowest
// precedence, 0, and "|" the highest, 5.
TEST_F(Scanner, OperatorTable) {
    const char* spellings[] = {"*", "/", "!", "%", "\xF7", "+", "-", "=", ">", "<",
                               "==", ">=", "<=", "<>", "&", "|", "@", "&&", "||", "@@"};
    const int precedences[] = {4, 4, 4, 4, 4, 3, 3, 0, 2, 2, 2, 2, 2, 2, 1, 5, 1, 1, 1, 1};
    for (int code = 1; code <= expr::kOperatorCount; ++code) {
        const Op op = expr::op_from_text(spellings[code - 1]);
        EXPECT_EQ(static_cast<int>(op), code) << spellings[code - 1];
        EXPECT_EQ(expr::op_precedence(op), precedences[code - 1]) << spellings[code - 1];
    }
    // Look-alikes map to None, including "&|", made of two one-byte operators that do not form a
    // pair.
    for (const char* none : {"!=", "=>", "=<", ":", ")", "&|"}) EXPECT_EQ(expr::op_from_text(none), Op::None) << none;
}

// expr_prepare drops blanks beside operators. A blank between operands, a blank beside an operand
// at either end, or an open quote gives 147, and unbalanced parentheses give 129.
TEST_F(Scanner, PreparationChecksBlanksAndExpandsMacros) {
    struct C {
        const char* text;
        core::ErrCode status;
        const char* prepared;
    };
    // In the _ACCEPT macros only the first argument reaches FN$PARM: "_ACCEPT$('%d%s';2)" drops
    // the 2, and "_ACCEPT$()" leaves that place empty. The # form also wraps the result in
    // FN#VALN, and a quoted macro or another underscore name stays as written.
    const C cases[] = {
        {"A + B", 0, "A+B"},
        {"A B", 147, ""},
        {" A", 147, ""},
        {"A ", 147, ""},
        {"  -A", 0, "-A"},
        {"'a b' + 'c'", 0, "'a b'+'c'"},
        {"(1+2", 129, ""},
        {"'('+1", 0, "'('+1"},
        {"'abc", 147, ""},              // a quote left open
        {"'abc'+'d", 147, ""},
        {"\"abc'", 147, ""},
        {"'(abc", 147, ""},             // before the balance of parentheses
        {"\"it's\"", 0, "\"it's\""},    // the other quote inside is a byte
        {"_ACCEPT#(3)*2", 0, "FN#VALN(FN$TRIM(FN$PARM(_$(.envvar;.dialog);3);'FIT'))*2"},
        {"_ACCEPT$(1)+'x'", 0, "FN$TRIM(FN$PARM(_$(.envvar;.dialog);1);'FIT')+'x'"},
        {"_ACCEPT$()", 0, "FN$TRIM(FN$PARM(_$(.envvar;.dialog););'FIT')"},
        {"_ACCEPT$('%d%s';2)", 0, "FN$TRIM(FN$PARM(_$(.envvar;.dialog);'%d%s');'FIT')"},
        {"'_ACCEPT$(1)'", 0, "'_ACCEPT$(1)'"},
        {"_OTHER$(1)", 0, "_OTHER$(1)"},
    };
    for (const C& c : cases) {
        core::ScratchScope scope;
        const ExprToken t = expr::expr_prepare(strval_of(c.text));
        EXPECT_EQ(t.status, c.status) << c.text;
        // On an error the prepared text is not compared.
        if (c.status == 0) {
            EXPECT_EQ(str(t.text), c.prepared) << c.text;
        }
        // Whatever the status, the token starts at 0 and carries no operator.
        EXPECT_EQ(t.start, 0);
        EXPECT_EQ(t.op, Op::None);
    }
}

// After the 147 for an open quote, the error text runs from that quote on; in "'abc'+'d" the third
// quote opens "'d".
TEST_F(Scanner, AnOpenQuoteNamesTheTextFromIt) {
    EXPECT_EQ(eval("'abc'+'d"), "error 147");
    EXPECT_EQ(error_text(), "'d");
}

// expr_is_text gives 1 for a text result, 0 for a number, or an error code. "==" and ">" on texts
// yield a number, while the assignment "A$=B$" yields a text. In a sequence the last expression
// decides, so "A$;1" gives 0 and "1;A$" gives 1.
TEST_F(Scanner, TextOrNumberExpression) {
    struct C {
        const char* text;
        core::ErrCode answer;
    };
    const C cases[] = {
        {"'a'", 1},     {"'a'+'b'", 1}, {"A$", 1},  {"A$=B$", 1}, {"'a'=='b'", 0}, {"'a'>B$", 0},
        {"1+2", 0},     {"A#", 0},      {"", 0},    {"A$;1", 0},  {"1;A$", 1},     {"(1", 129},
    };
    for (const C& c : cases) EXPECT_EQ(expr::expr_is_text(strval_of(c.text)), c.answer) << c.text;
}

// Positions count from 1 and split only at a ";" outside parentheses and quotes, so "(1;2)" stays
// in the second. Position 0, or any past the last, gives an empty result.
TEST_F(Scanner, NthExpressionOfASequence) {
    const core::StrVal text = strval_of("A;B+C*(1;2);'x,y'");
    EXPECT_EQ(str(expr::expr_nth(text, 1)), "A");
    EXPECT_EQ(str(expr::expr_nth(text, 2)), "B+C*(1;2)");
    EXPECT_EQ(str(expr::expr_nth(text, 3)), "'x,y'");
    EXPECT_EQ(str(expr::expr_nth(text, 4)), "");
    EXPECT_EQ(str(expr::expr_nth(text, 0)), "");
}

// Spans are start and length within the call's inner text. The empty argument from ";;" keeps a
// zero-length span, and the ";" inside the nested X(4;5) does not split.
TEST_F(Scanner, ArgumentSpansAreRecordedUpToSixteen) {
    ExprToken call = expr::expr_scan_at(strval_of("F(1;2+3;'a,b';;X(4;5))"), 0);
    expr::ArgSpans spans = expr::expr_argument_spans(call);
    ASSERT_EQ(spans.count, 5);
    const std::string inner = str(call.inner_text());
    const char* expected[] = {"1", "2+3", "'a,b'", "", "X(4;5)"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(inner.substr(spans.spans[i].start, spans.spans[i].length), expected[i]) << i;

    std::string many = "F(";
    for (int i = 1; i <= 17; ++i) many += std::to_string(i) + (i < 17 ? ";" : ")");
    call = expr::expr_scan_at(strval_of(many), 0);
    spans = expr::expr_argument_spans(call);
    // The count covers all 17 arguments, and the span at index 15 still reads "16".
    EXPECT_EQ(spans.count, 17);
    EXPECT_EQ(str(call.inner_text()).substr(spans.spans[15].start, spans.spans[15].length), "16");
}

class Arguments : public ExprTest {};

// All five arguments go into the kFnParm section from args.base on, each typed: 0 for a number,
// kArgText for a text, kArgEmpty for an argument left empty.
TEST_F(Arguments, ValuesTypesAndEmptyArgumentsAreKeptApart) {
    const std::string text = "F(1.5;'x';;2+3;'\x1B')";
    const ExprToken call = expr::expr_scan_at(strval_of(text), 0);
    const core::ScratchMark mark = core::arena_push();
    const expr::ExprArgs args = expr::expr_arguments(call, expr::kArgsAll);
    // A second push returns the same mark, so evaluating the arguments left the arena top where it
    // was.
    EXPECT_EQ(core::arena_push(), mark);
    ASSERT_EQ(args.status, 0);
    ASSERT_EQ(args.count, 5);
    // Each argument takes one kFnParm entry, so the section grows by exactly the count.
    EXPECT_EQ(core::env_count(core::env::kFnParm), args.base + 5);
    EXPECT_EQ(args.types[0], 0);
    EXPECT_EQ(args.types[1], expr::kArgText);
    EXPECT_EQ(args.types[2], expr::kArgEmpty);
    EXPECT_EQ(args.types[3], 0);
    EXPECT_EQ(args.types[4], expr::kArgText);

    // Read in any order, each as often as wanted.
    core::StrVal text_out;
    // Positions count from 1, so 5 is the last argument.
    ASSERT_EQ(expr::expr_arg_text(args, 5, core::strval_empty(), &text_out), 0);
    EXPECT_EQ(str(text_out), "\x1B");  // a real ESC text is not an empty argument
    std::int64_t n = 0;
    ASSERT_EQ(expr::expr_arg_int(args, 3, 7, &n), 0);
    EXPECT_EQ(n, 7);                   // empty: the default
    ASSERT_EQ(expr::expr_arg_int(args, 4, 0, &n), 0);
    EXPECT_EQ(n, 5);
    ASSERT_EQ(expr::expr_arg_int(args, 1, 0, &n), 0);
    EXPECT_EQ(n, 2);                   // 1.5 rounded half away from zero
    ASSERT_EQ(expr::expr_arg_int(args, 9, -1, &n), 0);
    EXPECT_EQ(n, -1);                  // absent: the default
    // A text read as a number, or a number read as a text, is a type mismatch, not a conversion.
    EXPECT_EQ(expr::expr_arg_int(args, 2, 0, &n), core::err::kTypeMismatch);
    EXPECT_EQ(expr::expr_arg_text(args, 1, core::strval_empty(), &text_out), core::err::kTypeMismatch);
    ASSERT_EQ(expr::expr_arg_text(args, 2, core::strval_empty(), &text_out), 0);
    EXPECT_EQ(str(text_out), "x");
    // Releasing the mark and cutting kFnParm back to base undoes what the argument evaluation left
    // behind.
    core::arena_release(mark);
    core::env_truncate(core::env::kFnParm, args.base);
}

// Seventeen assignments are passed but only sixteen evaluated, so AR17# stays unset. With a limit
// of 1, only AL1# is assigned, so AL1#+AL2# is 1.
TEST_F(Arguments, OnlyTheFirstSixteenAndNoMoreThanTheLimitAreEvaluated) {
    std::string many = "F(";
    for (int i = 1; i <= 16; ++i) many += "AR" + std::to_string(i) + "#=1;";
    many += "AR17#=1)";
    const ExprToken call = expr::expr_scan_at(strval_of(many), 0);
    expr::ExprArgs args = expr::expr_arguments(call, expr::kArgsAll);
    EXPECT_EQ(args.count, 16);
    // The call's values stay in kFnParm until cut back to base, which happens before the next
    // evaluation.
    core::env_truncate(core::env::kFnParm, args.base);
    EXPECT_EQ(eval("AR16#"), "1");
    EXPECT_EQ(eval("AR17#"), "");

    const ExprToken two = expr::expr_scan_at(strval_of("F(AL1#=1;AL2#=1)"), 0);
    args = expr::expr_arguments(two, 1);
    EXPECT_EQ(args.count, 1);
    core::env_truncate(core::env::kFnParm, args.base);
    EXPECT_EQ(eval("AL1#+AL2#"), "1");

    args = expr::expr_arguments(expr::expr_scan_at(strval_of("F()"), 0), expr::kArgsAll);
    EXPECT_EQ(args.count, 0);
}

// Evaluation stops at the first failure: 'a'*2 is a type mismatch, count holds only the argument
// before it, and AF#=1 after it never runs.
TEST_F(Arguments, FirstFailingArgumentIsTheStatus) {
    const ExprToken call = expr::expr_scan_at(strval_of("F(1;'a'*2;AF#=1)"), 0);
    const expr::ExprArgs args = expr::expr_arguments(call, expr::kArgsAll);
    EXPECT_EQ(args.status, core::err::kTypeMismatch);
    EXPECT_EQ(args.count, 1);
    core::env_truncate(core::env::kFnParm, args.base);
    EXPECT_EQ(eval("AF#"), "");
}

}  // namespace
}  // namespace vtl::test
