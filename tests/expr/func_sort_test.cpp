// SORT$: sorting a list text, and the sorted lists reached through
// handles (NEW, ADD, MOVE, GET, KILL), with the handle checked at every use.
#include <gtest/gtest.h>

#include <string>

#include "expr/functions/func_context.h"
#include "expr/expr_fixture.h"

namespace vtl::test {
namespace {

using Case = ExprCase;

const Case kSorting[] = {
    {"SORT$('b,a,c')", "a,b,c"},
    {"SORT$('b,a,b';3)", "b,a"},
    {"SORT$('b,a,b';1)", "a,b"},
    {"SORT$('b,a,b';2)", "b,b,a"},
    {"SORT$('bb,a')", "a ,bb"},                      // fields padded to the longest...
    {"SORT$('bb,a';128)", "a,bb"},                   // ...and the padding taken off again
    {"SORT$('\"x,y\",a';128)", "\"x,y\",a"},         // a quoted comma does not split
    {"SORT$('\xE1,b')", "b,\xE1"},                   // bytes compare unsigned
    {"SORT$('')", ""},
    {"SORT$(5)", "error 128"},
    {"SORT$('b,a';1;2)", "error 147"},
};

class FuncSortTest : public ExprTest {
protected:
    void TearDown() override {
        // Lists a test left behind are killed.
        for (expr::SortList& list : expr::func_context().sort_lists) {
            const std::uint32_t generation = list.generation + 1;
            list = expr::SortList{};
            list.generation = generation;
        }
        ExprTest::TearDown();
    }
};

TEST_F(FuncSortTest, SortingAListText) {
    for (const Case& c : kSorting) EXPECT_EQ(eval(c.text), c.expected) << c.text;
    EXPECT_EQ(eval("SORT$('b'+FN$CHRS(0)+'a,c';64)"), std::string("a,c\0b  ", 7));
}

TEST_F(FuncSortTest, AListKeptInOrderAndWalked) {
    // Items of 5 bytes compared on their first 3.
    EXPECT_EQ(eval("H$=SORT$('NEW';5;3);FN#SLEN(H$)"), "24");
    const Case steps[] = {
        {"H$=SORT$('ADD';H$;'pera');_IER", ""},
        {"H$=SORT$('ADD';H$;'uva');H$=SORT$('ADD';H$;'kiwi');_IER", ""},
        {"SORT$('ADD';H$;'manzana')", "error 163"},   // longer than an item
        {"H$=SORT$('MOVE';H$;'TOP');SORT$('GET';H$)", "kiwi "},
        {"H$=SORT$('MOVE';H$;'NXT');SORT$('GET';H$)", "pera "},
        {"H$=SORT$('MOVE';H$;'NXT');SORT$('GET';H$)", "uva  "},
        {"H$=SORT$('MOVE';H$;'NXT');_IER", "2"},      // beyond the end: stays on the last
        {"SORT$('GET';H$)", "uva  "},
        {"H$=SORT$('MOVE';H$;'PRV');_IER", ""},
        {"SORT$('GET';H$)", "pera "},
        {"H$=SORT$('MOVE';H$;'BOT');SORT$('GET';H$)", "uva  "},
        {"H$=SORT$('MOVE';H$;'TOP');H$=SORT$('MOVE';H$;'PRV');_IER", "2"},
        {"SORT$('GET';H$)", "kiwi "},
        {"SORT$('MOVE';H$;'FND')", "error 147"},
        {"SORT$('ADD';H$)", "error 147"},
        {"SORT$('GET';H$;1)", "error 147"},
    };
    for (const Case& c : steps) EXPECT_EQ(eval(c.text), c.expected) << c.text;
}

TEST_F(FuncSortTest, UniqueAndDescendingLists) {
    EXPECT_EQ(eval("U$=SORT$('NEW';4;3;1);U$=SORT$('ADD';U$;'pera');U$=SORT$('ADD';U$;'perx');_IER"), "5");
    EXPECT_EQ(eval("U$=SORT$('MOVE';U$;'BOT');SORT$('GET';U$)"), "pera");
    // Without the unique flag an equal key goes before the ones already there.
    EXPECT_EQ(eval("E$=SORT$('NEW';4;3);E$=SORT$('ADD';E$;'pera');E$=SORT$('ADD';E$;'perx');"
                   "E$=SORT$('MOVE';E$;'TOP');SORT$('GET';E$)"),
              "perx");
    EXPECT_EQ(eval("D$=SORT$('NEW';4;4;2);D$=SORT$('ADD';D$;'b');D$=SORT$('ADD';D$;'c');D$=SORT$('ADD';D$;'a');"
                   "D$=SORT$('MOVE';D$;'TOP');SORT$('GET';D$)"),
              "c   ");
}

TEST_F(FuncSortTest, HandlesAreCheckedAtEveryUse) {
    EXPECT_EQ(eval("SORT$('NEW';5;0)"), "error 147");
    EXPECT_EQ(eval("SORT$('NEW';0;5)"), "error 147");
    EXPECT_EQ(eval("SORT$('NEW';-1)"), "error 147");
    EXPECT_EQ(eval("SORT$('NEW')"), "error 147");
    EXPECT_EQ(eval("SORT$('GET';'SORT0000')"), "error 147");            // not 24 bytes
    EXPECT_EQ(eval("SORT$('GET';'xxxxxxxxxxxxxxxxxxxxxxxx')"), "error 147");
    EXPECT_EQ(eval("SORT$('GET';'SORT00FF0000000100000000')"), "error 147");  // no such slot
    // A killed list's handle stays refused, even once its slot holds a new list.
    EXPECT_EQ(eval("K$=SORT$('NEW';3);K$=SORT$('ADD';K$;'x');SORT$('KILL';K$)"), "");
    EXPECT_EQ(eval("SORT$('GET';K$)"), "error 147");
    EXPECT_EQ(eval("L$=SORT$('NEW';3);L$=SORT$('ADD';L$;'y');SORT$('GET';K$)"), "error 147");
    EXPECT_EQ(eval("SORT$('KILL';K$)"), "error 147");
    EXPECT_EQ(eval("L$=SORT$('MOVE';L$;'TOP');SORT$('GET';L$)"), "y  ");
}

TEST_F(FuncSortTest, GrowthKeepsTheHandle) {
    const std::string handle = eval("G$=SORT$('NEW';4);F$=G$");
    EXPECT_EQ(handle.size(), 24u);
    // 999 items added through a copy of the handle taken before any growth.
    EXPECT_EQ(eval("FN#ACUM(FN#SLEN(SORT$('ADD';F$;FN$MIDS('000'+FN$TRIM(I);-4)));I;1;999)"), "23976");
    EXPECT_EQ(eval("G$=SORT$('MOVE';G$;'BOT');SORT$('GET';G$)"), "0999");
    EXPECT_EQ(eval("G$=SORT$('MOVE';G$;'TOP');SORT$('GET';G$)"), "0001");
    EXPECT_EQ(eval("F$"), handle);
}

TEST_F(FuncSortTest, TheTableOfListsIsFinite) {
    for (int i = 0; i < expr::kSortListsMax; ++i) ASSERT_EQ(eval("SORT$('NEW';1)").size(), 24u) << i;
    EXPECT_EQ(eval("SORT$('NEW';1)"), "error 168");
}

}  // namespace
}  // namespace vtl::test
