// The delivery note of the test shop through its screens' own texts:
// ALBARAN keeps up to 100 lines, ALBARAN3 three. The stored note 000100
// has four lines: ALBARAN reads them all; ALBARAN3 reads three, answers
// 168, and refuses to save it, leaving every file as it was. A new note
// for customer 000001 takes its articles out of stock.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/field_operands.h"
#include "data/navigation.h"
#include "data/record_file.h"
#include "data/shop_fixture.h"
#include "data/update_rules.h"
#include "screens/doc_io.h"
#include "screens/param_list.h"
#include "screens/screen_file.h"

namespace vtl::screens {
namespace {

// Each test builds a LineList from a screen file's parameters, positions a note's header record
// with dat_find, and hands both to doc_read_lines or doc_save through the shared DocSetup. SetUp
// opens the notes, note-lines and articles files, then loads the lines file's update rules. disk()
// snapshots the six file images, so comparing two snapshots shows whether any file was touched in
// between. Handles 5 and 6 also serve as the DocSetup's header and lines files.
constexpr int kAlbaranes = 5;
constexpr int kAlbLineas = 6;
constexpr int kArticulos = 2;

class DocShopTest : public test::ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        data::field_operands_install();
        // A result at or above kFirstError is a failure; any lower value counts as an open.
        for (int f : {kAlbaranes, kAlbLineas, kArticulos}) ASSERT_LT(data::dat_open(f, 0), core::err::kFirstError);
        setup_.header = kAlbaranes;
        setup_.lines = kAlbLineas;
        // The rule table may already hold rules, so the count is taken before rel_load and becomes
        // the number of the first lines-file rule.
        setup_.lines_rule_base = data::rel_rule_count();
        ASSERT_EQ(data::rel_load(kAlbLineas, dir.runtime(), "VT", core::strval_of("")), 0);
    }
    void TearDown() override {
        // Undoes SetUp in reverse order before the base fixture removes the shop.
        data::rel_unload(0);
        data::field_operands_remove();
        ShopTest::TearDown();
    }
    // The screen's parameters and its list of line fields (BOUNDS$).
    LineList screen(const char* name) {
        ScreenFile file;
        EXPECT_EQ(screen_load(name, &file), 0);
        setup_.params = file.params;
        std::vector<LineColumn> columns;
        const std::string first = param_read(file.params, "BOUNDS$", 1);
        const std::string last = param_read(file.params, "BOUNDS$", 2);
        const std::string fd = param_read(file.params, "FD$");
        // The columns are the consecutive FD$ entries from the first BOUNDS$ name through the
        // second: inside stays true once the first is met, and the loop stops right after the last
        // is added. If the first name never appears, the list is empty.
        bool inside = false;
        for (int i = 1; i <= list_entries(fd); ++i) {
            const std::string n(list_entry(fd, i));
            inside = inside || n == first;
            // Entry i of FD$ is fields[i-1], so each width comes from the same position as its
            // name.
            if (inside) columns.push_back({n, file.fields[static_cast<std::size_t>(i - 1)].width});
            if (n == last) break;
        }
        // MAXLIN% becomes the list's capacity: 100 for ALBARAN and 3 for ALBARAN3 in the test
        // below.
        return lines_make(columns, static_cast<int>(param_int(file.params, "MAXLIN%")), DocMode::Document);
    }
    std::map<std::string, std::string> disk() {
        // All files are closed before their bytes are read, and are reopened afterwards so the
        // fixture can go on using them.
        EXPECT_EQ(data::dat_close_all(), 0);
        std::map<std::string, std::string> out;
        for (const char* n : {"albaranes.FD", "albaranes.DIR", "alblineas.FD", "alblineas.DIR", "articulos.FD", "articulos.DIR"})
            out[n] = dir.read(n);
        for (int f : {kAlbaranes, kAlbLineas, kArticulos}) EXPECT_LT(data::dat_open(f, 0), core::err::kFirstError);
        return out;
    }
    core::ErrCode read_note(const char* number, LineList& list) {
        // Key 1 is the note number; the header must be current before doc_header_key reads its key
        // from it.
        EXPECT_EQ(data::dat_find(kAlbaranes, 1, core::strval_of(number), 0), 0);
        return doc_read_lines(setup_, doc_header_key(setup_), list);
    }

    DocSetup setup_;
};

TEST_F(DocShopTest, TheStoredNoteIsTooLongForAlbaran3) {
    LineList all = screen("ALBARAN");
    ASSERT_EQ(all.capacity, 100);
    ASSERT_EQ(read_note("000100", all), 0);
    EXPECT_EQ(all.count, 4);
    EXPECT_EQ(lines_cell(all, all.row(4), 1), "C100");

    // Taken before the short read, so every later step is compared with the untouched files.
    const auto before = disk();
    LineList three = screen("ALBARAN3");
    ASSERT_EQ(three.capacity, 3);
    // The three lines that fit are kept, and the call still answers kDataOutBound with the note's
    // number as its error text.
    EXPECT_EQ(read_note("000100", three), core::err::kDataOutBound);
    EXPECT_EQ(error_text(), "000100");
    EXPECT_EQ(three.count, 3);
    std::string row(three.row(1));
    // An edited and stored row gives the save a line to write, so its refusal comes from the
    // capacity rather than from an unchanged list.
    lines_set_cell(three, row, 2, "7");
    ASSERT_EQ(lines_store(three, 1, row), 0);
    EXPECT_EQ(doc_save(setup_, three, false), core::err::kDataOutBound);
    EXPECT_EQ(error_text(), "MAXLIN%=3");
    // The whole six-file snapshot must match: the notes, lines and stock are left exactly as they
    // were.
    EXPECT_EQ(disk(), before);
}

TEST_F(DocShopTest, ANewNoteTakesItsArticlesOutOfStock) {
    LineList list = screen("ALBARAN");
    data::dat_clear(kAlbaranes, false);
    ASSERT_EQ(eval("NUMERO{albaranes}='000101'"), "000101");
    ASSERT_EQ(eval("_CLI$='000001'"), "000001");
    for (const auto& [art, qty] : {std::pair{"A001", "2"}, std::pair{"B010", "1"}, std::pair{"C100", "3"}}) {
        // Each article code fills in its price, as the screen's ASSIGN$ does.
        ASSERT_EQ(data::dat_find(kArticulos, 1, core::strval_of(art), 0), 0);
        std::string row = lines_blank_row(list);
        lines_set_cell(list, row, 1, art);
        lines_set_cell(list, row, 2, qty);
        lines_set_cell(list, row, 3, eval("PRECIO{articulos}"));
        // The amount is computed from the row's own cells, quantity times price, before the row
        // joins the list.
        ASSERT_EQ(doc_run_on_row(list, row, "_IMP#=_CAN#*_PRE#"), 0);
        ASSERT_EQ(lines_append(list, row), 0);
    }
    ASSERT_EQ(doc_save(setup_, list, true), 0) << error_text();
    ASSERT_EQ(data::dat_find(kAlbaranes, 1, core::strval_of("000101"), 0), 0);
    EXPECT_EQ(eval("TOTAL{albaranes}"), "30.85");
    EXPECT_EQ(eval("CLIENTE{albaranes}"), "000001");
    // The three articles drop by exactly the quantities entered (2, 1 and 3). A002, which the note
    // does not name, is checked too, to show it stays at 300.
    const std::pair<const char*, const char*> stock[] = {{"A001", "118"}, {"B010", "59"}, {"C100", "22"}, {"A002", "300"}};
    for (const auto& [art, left] : stock) {
        ASSERT_EQ(data::dat_find(kArticulos, 1, core::strval_of(art), 0), 0);
        EXPECT_EQ(eval("STOCK{articulos}"), left) << art;
    }
}

}  // namespace
}  // namespace vtl::screens
