// The text and list functions as expressions use them: FN#SLEN, FN#PARM,
// FN$CHNG, FN$CHRS, FN$MIDS, FN$PARM, FN$TRIM and ENVELOP$. One table of
// expression text and what it gives (the value as text, or "error N").
#include <gtest/gtest.h>

#include "expr/expr_fixture.h"

namespace vtl::test {
namespace {

using Case = ExprCase;

const Case kCases[] = {
    // FN#SLEN
    {"FN#SLEN('abc')", "3"},
    {"FN#SLEN('')", ""},
    {"FN#SLEN(12)", "error 128"},
    {"FN#SLEN()", "error 147"},
    {"FN#SLEN('a';'b')", "error 147"},
    // FN#PARM: count, position (a number as its canonical text), lookup, range.
    {"FN#PARM('A,B,C')", "3"},
    {"FN#PARM('')", ""},
    {"FN#PARM('a,\"b,c\",d')", "3"},
    {"FN#PARM('A,B,C';'B')", "2"},
    {"FN#PARM('A,B,C';'b')", ""},
    {"FN#PARM('1,2.5,3';2.50)", "2"},
    {"FN#PARM('A,B,C';'B';'10,20.5,30')", "20.5"},
    {"FN#PARM('A,B,C';'D';'10,20,30')", ""},
    {"FN#PARM('1-5,6-9';7;0)", "2"},
    {"FN#PARM('1-5,6-9';12;0)", ""},
    // FN$CHNG: the four conversions, then plain replacement.
    {"FN$CHNG('abc';'UCASE')", "ABC"},
    {"FN$CHNG('\xC1" "BC';'LCASE')", "\xE1" "bc"},
    {"FN$CHNG('a   b  \"x   y\"';'CLEAN')", "a b \"x   y\""},
    {"FN$CHNG('a1b2c3';'FILTER';'0123456789')", "123"},
    {"FN$CHNG('aXXbYY';'FILTER';'XXYY';'12')", "a1b2"},
    {"FN$CHNG('\"XX\"';'FILTER';'XX';'1')", "\"1\""},          // groups are found inside quotes too
    {"FN$CHNG('abXXc';'FILTER';'XXYYZ';'12')", "ab1c"},      // the leftover byte of the replacement is no group
    {"FN$CHNG('abc';'FILTER';'X';'12')", "error 147"},       // group size 0
    {"FN$CHNG('abc';'FILTER';'XX';'')", "error 147"},
    {"FN$CHNG('abc';'FILTER';'XX';5)", "error 147"},
    {"FN$CHNG('a-b-c';'-';'+')", "a+b+c"},
    {"FN$CHNG('a,\"b,c\"';',';';')", "a;\"b,c\""},             // quote-aware...
    {"FN$CHNG('a,\"b,c\"';',';';';1)", "a;\"b;c\""},           // ...unless a non-zero number says plain
    {"FN$CHNG('a,\"b,c\"';',';';';0)", "a;\"b,c\""},
    {"FN$CHNG('abcb';'b')", "ac"},
    {"FN$CHNG('abc')", "error 147"},
    {"FN$CHNG(1;'UCASE')", "error 128"},
    // FN$CHRS
    {"FN$CHRS(65;3)", "AAA"},
    {"FN$CHRS(65)", "A"},
    {"FN$CHRS(321)", "A"},                                    // the low byte of the code
    {"FN$CHRS('ab';2)", "abab"},
    {"FN$CHRS(65;0)", ""},
    {"FN$CHRS('ab';32768)", "error 146"},                     // a result over 65535 bytes is refused
    // FN$MIDS
    {"FN$MIDS('ABCDE';2;3)", "BCD"},
    {"FN$MIDS('ABCDE';2)", "BCDE"},
    {"FN$MIDS('ABCDE';-2)", "DE"},
    {"FN$MIDS('ABCDE';-3;2)", "CD"},
    {"FN$MIDS('ABCDE';-9;2)", "AB"},
    {"FN$MIDS('ABCDE';4;10)", "DE"},
    {"FN$MIDS('ABCDE';9)", ""},
    {"FN$MIDS('ABCDE';2;-1)", "BCDE"},
    {"FN$MIDS('ABCDE')", "error 147"},
    {"FN$MIDS(12345;2)", "error 128"},
    // FN$PARM
    {"FN$PARM('a,b,c';2)", "b"},
    {"FN$PARM('a;b;c';3;59)", "c"},
    {"FN$PARM('a,\"b,c\",d';3)", "d"},
    {"FN$PARM('a,b,c')", ""},
    {"FN$PARM('a,b,c';5)", ""},
    {"FN$PARM('a,b,c';'2')", "error 128"},
    // FN$TRIM
    {"FN$TRIM('  a  ')", "a"},
    {"fn$trim('  a  ')", "a"},
    {"FN$TRIM(' ab ';'LEFTTRIM')", "ab "},
    {"FN$TRIM(' ab ';'RIGHTRIM')", " ab"},
    {"FN$TRIM(' ab ';'BOTHTRIM')", "ab"},
    {"FN$TRIM('ab';'FIT')", "AB"},
    {"FN$TRIM(' \"ab\" ';'FIT')", "ab"},
    {"FN$TRIM(12.50)", "12.5"},
    {"FN$TRIM('a';'RIGHTTRIM')", "error 147"},
    {"FN$TRIM('a';'fit')", "error 147"},
    // ENVELOP$
    {"ENVELOP$('x';40)", "(x)"},
    {"ENVELOP$('x';91)", "[x]"},
    {"ENVELOP$('x')", "'x'"},
    {"ENVELOP$('x';34)", "\"x\""},
    {"ENVELOP$()", "error 147"},
};

class FuncTextTest : public ExprTest {};

TEST_F(FuncTextTest, Table) {
    for (const Case& c : kCases) EXPECT_EQ(eval(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace vtl::test
