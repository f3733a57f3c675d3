// SORT$: sorting a list text, and the sorted lists reached through
// handles (NEW, ADD, MOVE, GET, KILL), with the handle checked at every use.
#include <gtest/gtest.h>

#include <string>

#include "expr/functions/context.h"
#include "expr/expr_fixture.h"

namespace vtl::test {
namespace {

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
    run_expressions("functions.cases", "sort");
    EXPECT_EQ(eval("SORT$('b'+FN$CHRS(0)+'a,c';64)"), std::string("a,c\0b  ", 7));
}

TEST_F(FuncSortTest, AListKeptInOrderAndWalked) {
    // Items of 5 bytes compared on their first 3.
    EXPECT_EQ(eval("H$=SORT$('NEW';5;3);FN#SLEN(H$)"), "24");
    run_expressions("functions.cases", "sort handles");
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
