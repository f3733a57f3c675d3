// Line actions and toolbar masks of a document window: LNINS$ and LNDEL$
// act only when their condition gives 1 and run their statement after;
// insert at full capacity is refused with the list unchanged and its
// statement not run; each toolbar button is enabled in the modes its mask
// leaves open, and forced off when what it needs is missing.
#include <gtest/gtest.h>

#include "core/core_fixture.h"
#include "expr/language/evaluator.h"
#include "expr/stores/sysvars.h"
#include "expr/stores/var_lifecycle.h"
#include "screens/doc_actions.h"

namespace vtl::screens {
namespace {

class DocActionsTest : public test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ASSERT_EQ(expr::sysvars_create(), 0);
    }
    void TearDown() override {
        expr::vars_free();
        CoreTest::TearDown();
    }
    static std::int64_t value(std::string_view text) { return expr::expr_int(core::strval_of(text)); }
};

TEST_F(DocActionsTest, LineActionsRunOnlyWhenTheirConditionHolds) {
    struct Case {
        const char* params;
        bool insert;
        int capacity;
        core::ErrCode result;
        int count_after;
        int ran;  // N# after: the statement ran once
    };
    const Case cases[] = {
        {"", true, 5, 0, 3, 0},
        {"LNINS$='2>1,N#=N#+1'", true, 5, 0, 3, 1},
        {"LNINS$='1>2,N#=N#+1'", true, 5, 0, 2, 0},
        {"LNINS$='2>1,N#=N#+1'", true, 2, core::err::kNotHandled, 2, 0},
        {"LNDEL$='2>1,N#=N#+1'", false, 5, 0, 1, 1},
        {"LNDEL$='1>2,N#=N#+1'", false, 5, 0, 2, 0},
    };
    for (const Case& c : cases) {
        expr::expr_eval(core::strval_of("N#=0"));
        LineList list = lines_make({{"_ART$", 4}}, c.capacity, DocMode::Navigation);
        ASSERT_EQ(lines_append(list, "A"), 0);
        ASSERT_EQ(lines_append(list, "B"), 0);
        list.current = 2;
        const core::ErrCode e = c.insert ? doc_line_insert(c.params, list) : doc_line_delete(c.params, list);
        EXPECT_EQ(e, c.result) << c.params;
        EXPECT_EQ(list.count, c.count_after) << c.params;
        EXPECT_EQ(value("N#"), c.ran) << c.params;
    }
}

TEST_F(DocActionsTest, ToolbarButtonsFollowTheModeAndWhatTheyNeed) {
    const DocToolbarState all{true, true, true, true};
    const DocToolbarState none{};
    // "NEW,FND,SVE,INS,DEL,IMP,DDE,PRN", enabled (1) per mode 0 to 6.
    const auto enabled = [](const std::array<std::uint8_t, kDocButtons>& masks, int mode) {
        std::string out;
        for (std::uint8_t m : masks) out += doc_button_enabled(m, mode) ? '1' : '0';
        return out;
    };
    const auto set2 = doc_toolbar_masks(2, all);
    EXPECT_EQ(enabled(set2, 0), "11000001");  // header data
    EXPECT_EQ(enabled(set2, 2), "11000001");  // search
    EXPECT_EQ(enabled(set2, 3), "10100011");  // header edit
    EXPECT_EQ(enabled(set2, 4), "10111111");  // line editing
    EXPECT_EQ(enabled(set2, 4 | kNewDocumentBit), "10111111");
    EXPECT_EQ(enabled(doc_toolbar_masks(2, none), 4), "10011000");
    // Set 3: SVE never; NEW and MDE always.
    EXPECT_EQ(enabled(doc_toolbar_masks(3, none), 4), "11101111");
    EXPECT_EQ(enabled(doc_toolbar_masks(3, none), 1), "10000001");
}

TEST_F(DocActionsTest, TheTraceLineNamesTheLineWritten) {
    EXPECT_EQ(doc_trace_line("ana", "INS", 0, 0, "000101  3", "", "000101  3A001"),
              "User:ana Cmd:INS IER:0 IER():0 Key:<000101  3> Keyr:<> Data:<000101  3A001>");
}

}  // namespace
}  // namespace vtl::screens
