// A delivery note's second save killed in the middle: a child process
// finds note 000101 of the test shop, changes line 2's quantity, deletes
// line 1 and saves, and is killed at each write, sync, rename, remove and
// open it makes in turn, or has each write torn. After every death the next
// read-write open leaves the header, lines and articles files exactly as
// after the first save or exactly as after the second (the second whenever
// the child was told the save was done), each data file with an index that
// agrees, and no journal.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/crash_harness.h"
#include "data/field_operands.h"
#include "data/navigation.h"
#include "data/record_file.h"
#include "data/shop_fixture.h"
#include "data/update_rules.h"
#include "screens/doc_io.h"
#include "screens/screen_file.h"

namespace vtl::screens {
namespace {

constexpr int kArticulos = 2;
constexpr int kAlbaranes = 5;
constexpr int kAlbLineas = 6;

const std::map<std::string, test::PairLayout> kPairs = {
    {"albaranes", {24, {{{0, 6}}, {{6, 6}, {0, 6}}}}},
    {"alblineas", {49, {{{0, 9}}}}},
    {"articulos", {60, {{{0, 10}}, {{10, 30}}}}},
};

// The files open and the note's texts, as the window sets them up.
DocSetup open_note() {
    for (int f : {kAlbaranes, kAlbLineas, kArticulos})
        if (data::dat_open(f, 0) >= core::err::kFirstError) return {};
    DocSetup setup;
    setup.header = kAlbaranes;
    setup.lines = kAlbLineas;
    setup.lines_rule_base = data::rel_rule_count();
    ScreenFile file;
    if (screen_load("ALBARAN", &file) != 0) return {};
    setup.params = file.params;
    if (data::rel_load(kAlbLineas, "", "VT", core::strval_of("")) != 0) return {};
    return setup;
}

LineList note_list() { return lines_make({{"_ART$", 10}, {"_CAN#", 8}, {"_PRE#", 10}, {"_IMP#", 12}}, 0, DocMode::Document); }

// The second save: line 2 takes 5 instead of 1, line 1 goes.
core::ErrCode second_save(const DocSetup& setup) {
    if (data::dat_find(kAlbaranes, 1, core::strval_of("000101"), 0) != 0) return core::err::kNoData;
    LineList list = note_list();
    if (core::ErrCode e = doc_read_lines(setup, doc_header_key(setup), list)) return e;
    std::string row(list.row(2));
    lines_set_cell(list, row, 2, "5");
    if (core::ErrCode e = doc_run_on_row(list, row, "_IMP#=_CAN#*_PRE#")) return e;
    lines_store(list, 2, row);
    list.current = 1;
    if (core::ErrCode e = lines_delete(list)) return e;
    return doc_save(setup, list, false);
}

class DocCrashTest : public test::ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        data::field_operands_install();
        // The first save: note 000101 for 000001 with three lines.
        const DocSetup setup = open_note();
        ASSERT_EQ(setup.header, kAlbaranes);
        LineList list = note_list();
        data::dat_clear(kAlbaranes, false);
        ASSERT_EQ(eval("NUMERO{albaranes}='000101'"), "000101");
        ASSERT_EQ(eval("_CLI$='000001'"), "000001");
        for (const char* art : {"A001", "B010", "C100"}) {
            ASSERT_EQ(data::dat_find(kArticulos, 1, core::strval_of(art), 0), 0);
            std::string row = lines_blank_row(list);
            lines_set_cell(list, row, 1, art);
            lines_set_cell(list, row, 2, "1");
            lines_set_cell(list, row, 3, eval("PRECIO{articulos}"));
            ASSERT_EQ(doc_run_on_row(list, row, "_IMP#=_CAN#*_PRE#"), 0);
            ASSERT_EQ(lines_append(list, row), 0);
        }
        ASSERT_EQ(doc_save(setup, list, true), 0) << error_text();
        ASSERT_EQ(data::dat_close_all(), 0);
        data::rel_unload(0);
        for (const auto& [name, layout] : kPairs)
            for (const char* ext : {".FD", ".DIR"}) first_[name + ext] = dir.read(name + ext);
    }
    void TearDown() override {
        data::rel_unload(0);
        data::field_operands_remove();
        ShopTest::TearDown();
    }
    void restore() const {
        for (const char* gone : {"ROLLBACK.JNL", "albaranes.DRT", "alblineas.DRT", "articulos.DRT"})
            ::unlink(dir.os(gone).c_str());
        for (const auto& [name, bytes] : first_) std::ofstream(dir.os(name), std::ios::binary) << bytes;
    }
    std::map<std::string, std::string> data_files() const {
        std::map<std::string, std::string> out;
        for (const auto& [name, layout] : kPairs) out[name] = dir.read(name + ".FD");
        return out;
    }
    std::map<std::string, std::string> first_data() const {
        std::map<std::string, std::string> out;
        for (const auto& [name, layout] : kPairs) out[name] = first_.at(name + ".FD");
        return out;
    }

    std::map<std::string, std::string> first_;
};

void second_save_in_child(const test::ChildRun& run) {
    run.arm();
    const DocSetup setup = open_note();
    if (setup.header == 0) ::_exit(2);
    if (second_save(setup) != 0) ::_exit(3);
    run.say("saved");
    if (data::dat_close_all() != 0) ::_exit(4);
    run.say("closed");
}

TEST_F(DocCrashTest, ASecondSaveKilledAnywhereLeavesTheFirstOrTheSecondNote) {
    restore();
    const test::ChildEnd whole = test::run_untouched(second_save_in_child);
    ASSERT_EQ(whole.exit_code, 0);
    ASSERT_EQ(whole.reports.back(), "closed");
    const auto second = data_files();
    // The stock moved with the lines.
    ASSERT_NE(second.at("articulos"), first_data().at("articulos"));
    ASSERT_NE(second.at("alblineas"), first_data().at("alblineas"));
    const std::vector<int> killed = test::kill_at_each_strike(
        test::kEveryDiskCall, [this] { restore(); }, second_save_in_child,
        [&](const std::string& where, const test::ChildEnd& end) {
            core::err_clear();
            for (int f : {kAlbaranes, kAlbLineas, kArticulos})
                ASSERT_LT(data::dat_open(f, 0), core::err::kFirstError) << where;
            ASSERT_EQ(data::dat_close_all(), 0) << where;
            const auto now = data_files();
            if (end.said("saved")) EXPECT_EQ(now, second) << where;
            else EXPECT_TRUE(now == first_data() || now == second) << where << ": a mix of both notes";
            EXPECT_FALSE(dir.exists("ROLLBACK.JNL")) << where;
            for (const auto& [name, layout] : kPairs)
                EXPECT_EQ(test::pair_problem(now.at(name), dir.read(name + ".DIR"), layout), "") << where << " " << name;
        });
    for (std::size_t i = 0; i < killed.size(); ++i) EXPECT_GT(killed[i], 0) << test::kEveryDiskCall[i].name;
}

}  // namespace
}  // namespace vtl::screens
