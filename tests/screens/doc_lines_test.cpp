// The lines of a document: inserting and deleting keep the current line
// where a user expects it, a full list refuses a line with 163 naming its
// limit and stays as it was, blank lines are dropped, the mode word picks
// the window mode, and _LNUM, _LLST and _LMAX follow the list.
#include <gtest/gtest.h>

#include "core/core_fixture.h"
#include "core/env_table.h"
#include "expr/stores/sysvars.h"
#include "expr/stores/var_lifecycle.h"
#include "screens/doc_lines.h"

namespace vtl::screens {
namespace {

// Creates the system variables the line operations set (_LNUM, _LLST, _LMAX) and frees them after
// each test.
class DocLinesTest : public test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ASSERT_EQ(expr::sysvars_create(), 0);
    }
    void TearDown() override {
        expr::vars_free();
        CoreTest::TearDown();
    }
    // Three columns of widths 4, 2 and 3: a row is 9 bytes.
    static LineList three_columns(int capacity) {
        return lines_make({{"_ART$", 4}, {"_CAN#", 2}, {"_PRE#", 3}}, capacity, DocMode::Document);
    }
    // Appends one row per text, setting only column 1. An empty text leaves the row blank, which
    // the blank-dropping test relies on.
    static LineList with_rows(int capacity, std::initializer_list<const char*> arts) {
        LineList list = three_columns(capacity);
        for (const char* art : arts) {
            std::string row = lines_blank_row(list);
            lines_set_cell(list, row, 1, art);
            EXPECT_EQ(lines_append(list, row), 0);
        }
        return list;
    }
    // Column 1 of each line joined by commas, so a blank line shows as an empty slot, as in
    // ",A,B,C".
    static std::string arts(const LineList& list) {
        std::string out;
        for (int i = 1; i <= list.count; ++i) out += (i > 1 ? "," : "") + lines_cell(list, list.row(i), 1);
        return out;
    }
    // A refused line leaves its message in the environment's error text, such as "MAXLIN%=3".
    static std::string error_text() { return test::str(core::env_get(core::env::kEnvVar, core::env::kErrorText)); }
};

TEST_F(DocLinesTest, InsertAndDeleteKeepTheCurrentLineInPlace) {
    struct Case {
        const char* name;
        int current;
        bool insert;
        const char* rows_after;
        int current_after;
    };
    // An insert puts a blank row at the current line and keeps that position current. From current
    // 0 it goes first and current becomes 1. Deleting the last of three makes the line before it
    // current.
    const Case cases[] = {
        {"insert before the second", 2, true, "A,,B,C", 2},
        {"insert before the first line", 0, true, ",A,B,C", 1},
        {"delete the first", 1, false, "B,C", 1},
        {"delete the last of three", 3, false, "A,B", 2},
    };
    for (const Case& c : cases) {
        LineList list = with_rows(10, {"A", "B", "C"});
        list.current = c.current;
        // Cleared so each case proves the operation sets it again.
        list.changed = false;
        ASSERT_EQ(c.insert ? lines_insert(list) : lines_delete(list), 0) << c.name;
        EXPECT_EQ(arts(list), c.rows_after) << c.name;
        EXPECT_EQ(list.current, c.current_after) << c.name;
        EXPECT_TRUE(list.changed) << c.name;
        // _LNUM follows the current line and _LLST the count after every insert or delete.
        EXPECT_EQ(expr::sysvar_get(expr::SysVar::LNum), c.current_after) << c.name;
        EXPECT_EQ(expr::sysvar_get(expr::SysVar::LLst), list.count) << c.name;
    }
}

TEST_F(DocLinesTest, AFullListRefusesALineAndNamesItsLimit) {
    LineList list = with_rows(3, {"A", "B", "C"});
    list.current = 2;
    // Snapshot of the row storage, to show that both refusals leave every byte, the count and the
    // current line unchanged.
    const std::string before = list.rows;
    EXPECT_EQ(lines_insert(list), core::err::kNotHandled);
    EXPECT_EQ(error_text(), "MAXLIN%=3");
    EXPECT_EQ(lines_append(list, "D"), core::err::kNotHandled);
    EXPECT_EQ(list.rows, before);
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(list.current, 2);
    // _LMAX reports the capacity the list was made with.
    EXPECT_EQ(expr::sysvar_get(expr::SysVar::LMax), 3);
    // The default capacity is 100: the 101st line is refused.
    LineList big = three_columns(0);
    // Each of the 100 inserts adds a blank row, filling the default capacity exactly.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(lines_insert(big), 0);
    EXPECT_EQ(lines_insert(big), core::err::kNotHandled);
    EXPECT_EQ(error_text(), "MAXLIN%=100");
}

TEST_F(DocLinesTest, AnEmptyListHasNothingToDelete) {
    // With count 0 a delete is refused and nothing moves.
    LineList list = three_columns(3);
    EXPECT_EQ(lines_delete(list), core::err::kNotHandled);
    EXPECT_EQ(list.count, 0);
}

TEST_F(DocLinesTest, BlankLinesAreDroppedAndTheCurrentLineFollowsItsText) {
    LineList list = with_rows(10, {"A", "", "B", "", "C"});
    list.current = 5;
    lines_drop_blank(list);
    EXPECT_EQ(arts(list), "A,B,C");
    EXPECT_EQ(list.current, 3);
    LineList only_blank = with_rows(10, {"", ""});
    lines_drop_blank(only_blank);
    EXPECT_EQ(only_blank.count, 0);
    EXPECT_EQ(only_blank.current, 0);
}

TEST_F(DocLinesTest, CellsAreCutToTheirColumns) {
    LineList list = three_columns(3);
    std::string row = lines_blank_row(list);
    // "12345" is cut to the 2-byte column and "7" padded to 3. Column 1 stays four spaces, giving
    // "    127  ".
    lines_set_cell(list, row, 2, "12345");
    lines_set_cell(list, row, 3, "7");
    EXPECT_EQ(row, "    12""7  ");
    EXPECT_EQ(lines_cell(list, row, 2), "12");
    // Columns are numbered from 1 by name, and an unknown name gives 0.
    EXPECT_EQ(lines_column(list, "_PRE#"), 3);
    EXPECT_EQ(lines_column(list, "_OTRO$"), 0);
}

TEST_F(DocLinesTest, TheModeWordPicksTheWindowMode) {
    // The word is matched without regard to case, and an empty or unknown word falls back to
    // Document.
    const std::pair<const char*, DocMode> cases[] = {
        {"ALONE", DocMode::Alone}, {"document", DocMode::Document}, {"NAVIGATION", DocMode::Navigation},
        {"", DocMode::Document},   {"OTRO", DocMode::Document},
    };
    for (const auto& [word, mode] : cases) EXPECT_EQ(doc_mode_of(word), mode) << word;
}

}  // namespace
}  // namespace vtl::screens
