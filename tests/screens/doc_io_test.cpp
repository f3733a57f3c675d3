// Reading, saving and deleting a delivery note over three record files:
// the header (albaranes), its lines (lineas) and the articles whose stock a
// rule of the lines file lowers by _SGN x quantity. A save writes the lines
// as records 1 to count and deletes the others with their rules, so the
// stock always follows the lines the note holds; an unchanged note writes
// nothing; a note with more lines than the list holds is read up to the
// capacity and never saved; a failure at any write leaves every file as it
// was; a failing CHECK stops the save before anything is written.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "core/file_service.h"
#include "core/hooks.h"
#include "data/data_fixture.h"
#include "data/dictionary.h"
#include "data/field_operands.h"
#include "data/navigation.h"
#include "data/record_functions.h"
#include "data/transaction.h"
#include "data/update_rules.h"
#include "expr/language/evaluator.h"
#include "screens/doc_actions.h"
#include "screens/doc_event.h"
#include "screens/doc_io.h"

namespace vtl::screens {
namespace {

constexpr int kAlbaranes = 1;
constexpr int kLineas = 2;
constexpr int kArticulos = 3;

// NUMERO and CLIENTE of the header are six characters; a line is its
// note's NUMERO, N_LINE, article, quantity, price and amount.
constexpr const char* kDictionary =
    "01*        *01albaranes\r\n"
    "01 00001 006 ANUMERO\r\n"
    "01 00002 006 ACLIENTE\r\n"
    "01 00003 010 2TOTAL\r\n"
    "31 por numero <0001006\r\n"
    "31 por cliente <00070060001006\r\n"
    "02*        *01lineas\r\n"
    "02 00001 006 ANUMERO\r\n"
    "02 00002 003 NN_LINE\r\n"
    "02 00003 010 AARTICULO\r\n"
    "02 00004 006 NCANTIDAD\r\n"
    "02 00005 010 2PRECIO\r\n"
    "02 00006 010 2IMPORTE\r\n"
    "32 por linea <0001009\r\n"
    "62 lineas:3R1K1=ARTICULO{lineas}\r\n"
    "03*        *01articulos\r\n"
    "03 00001 010 AARTICULO\r\n"
    "03 00002 020 ADESCRIP\r\n"
    "03 00003 010 2PRECIO\r\n"
    "03 00004 008 NSTOCK\r\n"
    "33 por codigo <0001010\r\n"
    "33 por nombre <0011020\r\n";

// Rule 1 of the lines file: the article's stock goes down by the quantity
// of a new line and back up by that of an old one.
constexpr const char* kRules = "0201 FILEREL({lineas};{articulos};1;0;STOCK{articulos}=STOCK{articulos}-_SGN*CANTIDAD{lineas})\r\n";

// The note's texts: the header takes the total of the accumulator that
// FTCLC$ fills; a line without article is not written.
constexpr const char* kParams =
    "WRITECABS$='TOTAL{albaranes}=_#(1),,NONE,' "
    "WRITELINS$='NUMERO{lineas}=NUMERO{albaranes};N_LINE{lineas}=_LNUM;ARTICULO{lineas}=_ART$;"
    "CANTIDAD{lineas}=_CAN#;PRECIO{lineas}=_PRE#;IMPORTE{lineas}=_CAN#*_PRE#,_ART$<>\"\",1,' "
    "READLINS$='_ART$=ARTICULO{lineas};_CAN#=CANTIDAD{lineas};_PRE#=PRECIO{lineas}' "
    "FTCLC$='_#(1)=_#(1)+_CAN#*_PRE#'";

class DocIoTest : public test::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        dir.make_file("VTDICC.DAT", kDictionary);
        dir.make_file("VTRELUP.DAT", kRules);
        ASSERT_EQ(data::dict_load(dir.runtime(), "VT", dir.runtime()), 0);
        data::field_operands_install();
        data::record_functions_install();
        for (int f : {kAlbaranes, kLineas, kArticulos}) ASSERT_LT(data::dat_open(f, 0), core::err::kFirstError);
        ASSERT_EQ(data::rel_load(kLineas, dir.runtime(), "VT", core::strval_of("")), 0);
        setup_.header = kAlbaranes;
        setup_.lines = kLineas;
        setup_.params = kParams;
        const char* articles[][4] = {{"ACEITE", "Aceite", "4.50", "100"}, {"PAN", "Pan", "1.20", "50"},
                                     {"SAL", "Sal", "0.80", "20"}};
        for (const auto& a : articles)
            ASSERT_EQ(insert(kArticulos, pad(a[0], 10) + pad(a[1], 20) + right(a[2], 10) + right(a[3], 8)), 0);
    }
    void TearDown() override {
        data::rel_unload(0);
        data::field_operands_remove();
        DataTest::TearDown();
    }

    static std::string right(std::string_view s, std::size_t width) {
        return std::string(width - s.size(), ' ') + std::string(s);
    }
    LineList new_list(int capacity = 0) const {
        return lines_make({{"_ART$", 10}, {"_CAN#", 6}, {"_PRE#", 10}}, capacity, DocMode::Document);
    }
    static void add_line(LineList& list, const char* art, const char* qty, const char* price) {
        std::string row = lines_blank_row(list);
        lines_set_cell(list, row, 1, art);
        lines_set_cell(list, row, 2, qty);
        lines_set_cell(list, row, 3, price);
        ASSERT_EQ(lines_append(list, row), 0);
    }
    // A new note for a customer, as the window leaves the header buffer.
    static void new_header(const char* number, const char* client) {
        data::dat_clear(kAlbaranes, false);
        ASSERT_EQ(data::dat_set_buffer(kAlbaranes, 1, core::strval_of(pad(number, 6) + pad(client, 6))), 0);
    }
    static std::string eval(std::string_view text) {
        core::ScratchScope scope;
        const core::StrVal v = expr::expr_eval_text(core::strval_of(text));
        if (const core::ErrCode e = core::strval_error_of(v)) return "error " + std::to_string(e);
        return test::str(v);
    }
    static std::string stock(const char* art) {
        EXPECT_EQ(data::dat_find(kArticulos, 1, core::strval_of(art), 0), 0) << art;
        return eval("STOCK{articulos}");
    }
    // The note's line records, in key order, as "N_LINE ARTICULO CANTIDAD IMPORTE".
    static std::string stored_lines(const char* number) {
        std::string out;
        const std::string key = pad(number, 6);
        for (core::ErrCode s = data::dat_find(kLineas, 1, core::strval_of(key), data::find_flag::kNear);
             (s == 0 || s == 1) && working(kLineas).substr(0, 6) == key; s = data::dat_move(kLineas, data::move_flag::kNext))
            out += eval("N_LINE{lineas}") + " " + eval("FN$TRIM(ARTICULO{lineas})") + " " + eval("CANTIDAD{lineas}") +
                   " " + eval("IMPORTE{lineas}") + "|";
        return out;
    }
    std::map<std::string, std::string> disk() {
        EXPECT_EQ(data::dat_close_all(), 0);
        std::map<std::string, std::string> out;
        for (const char* name : {"albaranes.FD", "albaranes.DIR", "lineas.FD", "lineas.DIR", "articulos.FD", "articulos.DIR"})
            out[name] = dir.read(name);
        for (int f : {kAlbaranes, kLineas, kArticulos}) EXPECT_LT(data::dat_open(f, 0), core::err::kFirstError);
        return out;
    }
    // The first note saved: 000101 for C001 with three lines.
    void save_first_note(LineList& list) {
        new_header("000101", "C001");
        add_line(list, "ACEITE", "2", "4.50");
        add_line(list, "PAN", "10", "1.20");
        add_line(list, "SAL", "3", "0.80");
        ASSERT_EQ(doc_save(setup_, list, true), 0) << error_text();
    }
    // Finds the note by key 1 and reads its lines.
    core::ErrCode read_note(const char* number, LineList& list) {
        EXPECT_EQ(data::dat_find(kAlbaranes, 1, core::strval_of(pad(number, 6)), 0), 0);
        return doc_read_lines(setup_, doc_header_key(setup_), list);
    }

    DocSetup setup_;
};

TEST_F(DocIoTest, ASavedNoteHasItsLinesTotalAndStock) {
    LineList list = new_list();
    save_first_note(list);
    EXPECT_FALSE(list.changed);
    EXPECT_EQ(stored_lines("000101"), "1 ACEITE 2 9|2 PAN 10 12|3 SAL 3 2.4|");
    ASSERT_EQ(data::dat_find(kAlbaranes, 1, core::strval_of("000101"), 0), 0);
    EXPECT_EQ(eval("TOTAL{albaranes}"), "23.4");
    EXPECT_EQ(stock("ACEITE"), "98");
    EXPECT_EQ(stock("PAN"), "40");
    EXPECT_EQ(stock("SAL"), "17");
    EXPECT_FALSE(dir.exists("ROLLBACK.JNL"));
}

TEST_F(DocIoTest, ASecondSaveRenumbersTheLinesAndTheStockFollowsThem) {
    LineList list = new_list();
    save_first_note(list);
    LineList read = new_list();
    ASSERT_EQ(read_note("000101", read), 0);
    ASSERT_EQ(read.count, 3);
    // Line 2 takes 4 loaves instead of 10, line 1 goes.
    std::string row(read.row(2));
    lines_set_cell(read, row, 2, "4");
    ASSERT_EQ(lines_store(read, 2, row), 0);
    read.current = 1;
    ASSERT_EQ(lines_delete(read), 0);
    ASSERT_EQ(doc_save(setup_, read, false), 0);
    EXPECT_EQ(stored_lines("000101"), "1 PAN 4 4.8|2 SAL 3 2.4|");
    ASSERT_EQ(data::dat_find(kAlbaranes, 1, core::strval_of("000101"), 0), 0);
    EXPECT_EQ(eval("TOTAL{albaranes}"), "7.2");
    EXPECT_EQ(stock("ACEITE"), "100");
    EXPECT_EQ(stock("PAN"), "46");
    EXPECT_EQ(stock("SAL"), "17");
}

TEST_F(DocIoTest, ReadingTakesEveryLineFromTheFirstWhicheverKeyFoundTheNote) {
    LineList list = new_list();
    save_first_note(list);
    // An article's price changes: the note keeps the price it was made with.
    ASSERT_EQ(data::dat_find(kArticulos, 1, core::strval_of("PAN"), 0), 0);
    eval("PRECIO{articulos}=9");
    ASSERT_EQ(data::dat_rewrite(kArticulos), 0);
    LineList read = new_list();
    read.current = 5;
    ASSERT_EQ(data::dat_find(kAlbaranes, 2, core::strval_of("C001"), 0), 0);
    ASSERT_EQ(doc_read_lines(setup_, doc_header_key(setup_), read), 0);
    EXPECT_EQ(read.count, 3);
    EXPECT_EQ(read.current, 1);
    EXPECT_FALSE(read.changed);
    EXPECT_EQ(lines_cell(read, read.row(2), 1), "PAN");
    EXPECT_EQ(lines_cell(read, read.row(2), 3), "1.2");
}

TEST_F(DocIoTest, AnUnchangedNoteWritesNothing) {
    LineList list = new_list();
    save_first_note(list);
    LineList read = new_list();
    ASSERT_EQ(read_note("000101", read), 0);
    const std::uint64_t writes = core::file_calls(core::FileCall::Write);
    const std::uint64_t opens = core::file_calls(core::FileCall::Open);
    EXPECT_EQ(doc_save(setup_, read, false), 0);
    EXPECT_EQ(core::file_calls(core::FileCall::Write), writes);
    EXPECT_EQ(core::file_calls(core::FileCall::Open), opens);
}

TEST_F(DocIoTest, ANoteWithoutLinesIsNotSaved) {
    LineList list = new_list();
    new_header("000102", "C002");
    add_line(list, "", "", "");  // a blank line is dropped
    EXPECT_EQ(doc_save(setup_, list, true), core::err::kNoData);
    EXPECT_EQ(data::dat_find(kAlbaranes, 1, core::strval_of("000102"), 0), 2);
}

TEST_F(DocIoTest, ANoteLongerThanTheListIsReadButNeverSaved) {
    LineList list = new_list();
    save_first_note(list);
    const auto before = disk();
    LineList small = new_list(2);
    EXPECT_EQ(read_note("000101", small), core::err::kDataOutBound);
    EXPECT_EQ(small.count, 2);
    EXPECT_TRUE(small.over_capacity);
    small.changed = true;
    EXPECT_EQ(doc_save(setup_, small, true), core::err::kDataOutBound);
    EXPECT_EQ(disk(), before);
    // Deleting the note deletes every line and gives the stock back.
    ASSERT_EQ(data::dat_find(kAlbaranes, 1, core::strval_of("000101"), 0), 0);
    ASSERT_EQ(doc_delete(setup_), 0);
    EXPECT_EQ(stored_lines("000101"), "");
    EXPECT_EQ(data::dat_find(kAlbaranes, 1, core::strval_of("000101"), 0), 2);
    EXPECT_EQ(stock("ACEITE"), "100");
    EXPECT_EQ(stock("PAN"), "50");
    EXPECT_EQ(stock("SAL"), "20");
}

TEST_F(DocIoTest, AFailedWriteLeavesEveryFileAsItWas) {
    LineList list = new_list();
    save_first_note(list);
    const auto before = disk();
    for (std::uint32_t n = 1;; ++n) {
        ASSERT_LT(n, 200u);
        ASSERT_EQ(data::dat_close_all(), 0);
        for (const auto& [name, bytes] : before) std::ofstream(dir.os(name), std::ios::binary) << bytes;
        for (int f : {kAlbaranes, kLineas, kArticulos}) ASSERT_LT(data::dat_open(f, 0), core::err::kFirstError);
        LineList read = new_list();
        ASSERT_EQ(read_note("000101", read), 0);
        read.current = 1;
        ASSERT_EQ(lines_delete(read), 0);
        core::err_clear();
        core::file_fault_arm(core::FileCall::Write, n);
        const core::ErrCode e = doc_save(setup_, read, false);
        core::file_fault_clear();
        EXPECT_FALSE(data::txn_active());
        if (e == 0) break;
        EXPECT_GE(e, core::err::kFirstError) << "write #" << n;
        EXPECT_EQ(read.count, 2) << "write #" << n;
        EXPECT_TRUE(read.changed) << "write #" << n;
        EXPECT_EQ(disk(), before) << "write #" << n;
    }
}

core::ErrCode refuse_hook(core::StrVal, core::StrVal, int) { return core::err::kNotHandled; }

TEST_F(DocIoTest, AFailingCheckStopsTheSaveBeforeAnythingIsWritten) {
    core::hook_set_as<DocEventHook>(&refuse_hook, 9);
    setup_.params += " CHECK.PRCNAME$='9:VALIDA'";
    const auto before = disk();
    LineList list = new_list();
    new_header("000101", "C001");
    add_line(list, "PAN", "1", "1.20");
    EXPECT_EQ(doc_save(setup_, list, true), core::err::kNotHandled);
    core::hook_set(nullptr, 9);
    EXPECT_EQ(disk(), before);
}

TEST_F(DocIoTest, ALineThatFailsALARMLINSStopsTheSaveOnThatLine) {
    setup_.params += " ALARMLINS$=\"'Cantidad a cero'_CAN#>0\"";
    LineList list = new_list();
    new_header("000101", "C001");
    add_line(list, "PAN", "1", "1.20");
    add_line(list, "SAL", "0", "0.80");
    add_line(list, "ACEITE", "2", "4.50");
    EXPECT_EQ(doc_save(setup_, list, true), core::err::kBadData);
    EXPECT_EQ(error_text(), "Cantidad a cero");
    EXPECT_EQ(list.current, 2);
    EXPECT_EQ(stored_lines("000101"), "");
    EXPECT_EQ(stock("SAL"), "20");
    EXPECT_FALSE(dir.exists("ROLLBACK.JNL"));
    // Mended, the note is saved.
    std::string row(list.row(2));
    lines_set_cell(list, row, 2, "3");
    ASSERT_EQ(lines_store(list, 2, row), 0);
    EXPECT_EQ(doc_save(setup_, list, true), 0) << error_text();
    EXPECT_EQ(stored_lines("000101"), "1 PAN 1 1.2|2 SAL 3 2.4|3 ACEITE 2 9|");
}

TEST_F(DocIoTest, AFalseWriteConditionMeansNoRecordForThatLine) {
    setup_.params = "WRITECABS$='TOTAL{albaranes}=0,,NONE,' "
                    "WRITELINS$='NUMERO{lineas}=NUMERO{albaranes};N_LINE{lineas}=_LNUM;ARTICULO{lineas}=_ART$;"
                    "CANTIDAD{lineas}=_CAN#,_CAN#>0,1,'";
    LineList list = new_list();
    new_header("000103", "C001");
    add_line(list, "PAN", "2", "1");
    add_line(list, "SAL", "0", "1");
    ASSERT_EQ(doc_save(setup_, list, true), 0);
    EXPECT_EQ(stored_lines("000103"), "1 PAN 2 |");
}

TEST_F(DocIoTest, NavigationModeWritesEachLineAtOnce) {
    LineList list = new_list();
    save_first_note(list);
    LineList read = new_list();
    ASSERT_EQ(read_note("000101", read), 0);
    const std::string key = doc_header_key(setup_);
    // A changed line is rewritten in place; a new last line is inserted.
    std::string row(read.row(2));
    lines_set_cell(read, row, 2, "4");
    ASSERT_EQ(lines_store(read, 2, row), 0);
    ASSERT_EQ(doc_nav_write_line(setup_, read, 2, key), 0);
    row = lines_blank_row(read);
    lines_set_cell(read, row, 1, "SAL");
    lines_set_cell(read, row, 2, "1");
    lines_set_cell(read, row, 3, "0.80");
    ASSERT_EQ(lines_append(read, row), 0);
    ASSERT_EQ(doc_nav_write_line(setup_, read, 4, key), 0);
    EXPECT_EQ(stored_lines("000101"), "1 ACEITE 2 9|2 PAN 4 4.8|3 SAL 3 2.4|4 SAL 1 .8|");
    EXPECT_EQ(stock("PAN"), "46");
    EXPECT_EQ(stock("SAL"), "16");
    // A line that fails the write condition is blanked and refused.
    ASSERT_EQ(lines_append(read, lines_blank_row(read)), 0);
    row = std::string(read.row(5));
    lines_set_cell(read, row, 2, "9");
    ASSERT_EQ(lines_store(read, 5, row), 0);
    EXPECT_EQ(doc_nav_write_line(setup_, read, 5, key), core::err::kBadData);
    EXPECT_TRUE(lines_row_blank(read.row(5)));
    EXPECT_EQ(stored_lines("000101"), "1 ACEITE 2 9|2 PAN 4 4.8|3 SAL 3 2.4|4 SAL 1 .8|");
}

TEST_F(DocIoTest, NavigationModeMovesPastTheLastRowToTheNextRecordOrANewLine) {
    LineList list = new_list();
    save_first_note(list);
    LineList mine = new_list();
    ASSERT_EQ(read_note("000101", mine), 0);
    const std::string key = doc_header_key(setup_);
    // Another window adds line 4 meanwhile.
    LineList other = new_list();
    ASSERT_EQ(read_note("000101", other), 0);
    std::string row = lines_blank_row(other);
    lines_set_cell(other, row, 1, "PAN");
    lines_set_cell(other, row, 2, "1");
    lines_set_cell(other, row, 3, "1.20");
    ASSERT_EQ(lines_append(other, row), 0);
    ASSERT_EQ(doc_nav_write_line(setup_, other, 4, key), 0);

    // Before the last row the next one becomes current.
    mine.current = 2;
    ASSERT_EQ(doc_nav_next_row(setup_, mine, key), 0);
    EXPECT_EQ(mine.current, 3);
    // From the last row, the record of the next line comes into a new row.
    ASSERT_EQ(doc_nav_next_row(setup_, mine, key), 0);
    EXPECT_EQ(mine.count, 4);
    EXPECT_EQ(mine.current, 4);
    EXPECT_EQ(lines_cell(mine, mine.row(4), 1), "PAN");
    EXPECT_EQ(lines_cell(mine, mine.row(4), 3), "1.2");
    // Past the file's last line a new empty line starts: _IER 2, the
    // buffer blanks with ESC first.
    ASSERT_EQ(doc_nav_next_row(setup_, mine, key), 0);
    EXPECT_EQ(mine.count, 5);
    EXPECT_EQ(mine.current, 5);
    EXPECT_TRUE(lines_row_blank(mine.row(5)));
    EXPECT_EQ(eval("_IER"), "2");
    EXPECT_EQ(working(kLineas), "\x1B" + std::string(working(kLineas).size() - 1, ' '));
    // Moving on from a blank new line starts no second one.
    ASSERT_EQ(doc_nav_next_row(setup_, mine, key), 0);
    EXPECT_EQ(mine.count, 5);
    // The new line is inserted as record 5; no other record is rewritten.
    row = std::string(mine.row(5));
    lines_set_cell(mine, row, 1, "SAL");
    lines_set_cell(mine, row, 2, "2");
    lines_set_cell(mine, row, 3, "0.80");
    ASSERT_EQ(lines_store(mine, 5, row), 0);
    ASSERT_EQ(doc_nav_next_row(setup_, mine, key), 0);
    EXPECT_EQ(stored_lines("000101"), "1 ACEITE 2 9|2 PAN 10 12|3 SAL 3 2.4|4 PAN 1 1.2|5 SAL 2 1.6|");
    EXPECT_EQ(stock("SAL"), "15");
    EXPECT_EQ(mine.count, 6);
    // A line failing the write condition is blanked, refused with 126, and
    // no row is added after it.
    row = std::string(mine.row(6));
    lines_set_cell(mine, row, 2, "7");
    ASSERT_EQ(lines_store(mine, 6, row), 0);
    EXPECT_EQ(doc_nav_next_row(setup_, mine, key), core::err::kBadData);
    EXPECT_TRUE(lines_row_blank(mine.row(6)));
    EXPECT_EQ(mine.count, 6);
    EXPECT_EQ(mine.current, 6);
}

TEST_F(DocIoTest, NavigationModeAddsNoRowPastTheCapacity) {
    LineList list = new_list();
    save_first_note(list);
    LineList small = new_list(3);
    ASSERT_EQ(read_note("000101", small), 0);
    small.current = 3;
    EXPECT_EQ(doc_nav_next_row(setup_, small, doc_header_key(setup_)), core::err::kNotHandled);
    EXPECT_EQ(error_text(), "MAXLIN%=3");
    EXPECT_EQ(small.count, 3);
    EXPECT_EQ(small.current, 3);
}

}  // namespace
}  // namespace vtl::screens
