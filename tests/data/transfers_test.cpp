// Transfers with inserts: a selection of customers copied into lines by
// an expression, with a write condition and accumulators, and the scan
// driven by its start, record, write and end conditions.
#include <gtest/gtest.h>

#include <string>

#include "core/arena.h"
#include "data/data_fixture.h"
#include "data/field_operands.h"
#include "data/navigation.h"
#include "data/selections.h"
#include "data/transfers.h"
#include "expr/language/evaluator.h"

namespace vtl::data {
namespace {

using core::strval_of;

class TransfersTest : public test::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        declare_shop();
        ASSERT_EQ(dat_open(kClientes, 0), 2);
        ASSERT_EQ(dat_open(kLineas, 0), 2);
        const char* rows[][3] = {{"000030", "Eva", "Zaragoza"}, {"000020", "Luis", "Huesca"}, {"000110", "Rosa", "Huesca"}};
        for (const auto& r : rows) ASSERT_EQ(insert(kClientes, cliente(r[0], r[1], r[2])), 0);
        field_operands_install();
        eval("N#=0");
    }
    void TearDown() override {
        field_operands_remove();
        DataTest::TearDown();
    }
    static std::string eval(std::string_view text) {
        core::ScratchScope scope;
        const core::StrVal v = expr::expr_eval_text(strval_of(text));
        if (const core::ErrCode e = core::strval_error_of(v)) return "error " + std::to_string(e);
        return test::str(v);
    }
    static std::string lines() {
        std::string rows;
        for (core::ErrCode s = dat_move(kLineas, move_flag::kTop); s == 0; s = dat_move(kLineas, move_flag::kNext))
            rows += working(kLineas).substr(0, 6) + "/" + working(kLineas).substr(6, 4) + "/" + working(kLineas).substr(10, 4) + " ";
        return rows;
    }
    static SelectInsert from_huesca(const char* expression, const char* write_condition = "") {
        SelectInsert t;
        t.file = kClientes;
        t.key = 2;
        t.start = strval_of("Huesca");
        t.limit = strval_of("Huesca");
        t.expression = strval_of(expression);
        t.target = kLineas;
        t.write_condition = strval_of(write_condition);
        return t;
    }
};

constexpr const char* kCopy = "DOC{lineas}=CODIGO{clientes};ART{lineas}=NOMBRE{clientes};N_LINE{lineas}=1;1";

TEST_F(TransfersTest, ASelectionCopiedIntoLines) {
    EXPECT_EQ(dat_select_insert(from_huesca(kCopy)), 0);
    EXPECT_EQ(lines(), "000020/   1/Luis 000110/   1/Rosa ");
    EXPECT_EQ(dat_select_count(kClientes), 0u);   // released
    // A false write condition skips only its record.
    EXPECT_EQ(dat_select_insert(from_huesca(kCopy, "CODIGO{clientes}<>'000020'")), 0);
    EXPECT_EQ(lines(), "000020/   1/Luis 000110/   1/Rosa 000110/   1/Rosa ");
    // An expression that ends in a text skips every record.
    EXPECT_EQ(dat_select_insert(from_huesca("DOC{lineas}=CODIGO{clientes}")), 0);
    EXPECT_EQ(lines(), "000020/   1/Luis 000110/   1/Rosa 000110/   1/Rosa ");
    // Nothing qualifies: 2. A failing write condition ends it.
    SelectInsert none = from_huesca(kCopy);
    none.start = none.limit = strval_of("Madrid");
    EXPECT_EQ(dat_select_insert(none), 2);
    EXPECT_EQ(dat_select_insert(from_huesca(kCopy, "NADA{clientes}")), 147);
    EXPECT_EQ(dat_select_count(kClientes), 0u);
}

TEST_F(TransfersTest, AccumulatorsAddTheNumericFields) {
    ASSERT_EQ(insert(kLineas, linea("F1", "   2", "A")), 0);
    ASSERT_EQ(insert(kLineas, linea("F1", "  10", "B")), 0);
    ASSERT_EQ(insert(kLineas, linea("F2", "   5", "C")), 0);
    eval("_#(11)=99");
    SelectInsert t;
    t.file = kLineas;
    t.key = 1;
    t.start = t.limit = strval_of("F1");
    t.accumulator_base = 10;
    EXPECT_EQ(dat_select_insert(t), 0);
    EXPECT_EQ(eval("_#(11)"), "12");   // N_LINE is field 2: accumulator 10 + 2 - 1, cleared first
}

TEST_F(TransfersTest, TheScan) {
    ScanInsert scan;
    scan.target = kLineas;
    scan.start_condition = strval_of("1");
    scan.record_condition = strval_of("N#=N#+1;DOC{lineas}='S';N_LINE{lineas}=N#;N#<>2");
    scan.end_condition = strval_of("N#>=4");
    std::uint32_t count = 0;
    EXPECT_EQ(dat_scan_insert(scan, count), 0);
    EXPECT_EQ(count, 3u);   // the second pass's record condition was false
    EXPECT_EQ(lines(), "S     /   1/     S     /   3/     S     /   4/     ");
    // A start condition that is not true does nothing.
    scan.start_condition = strval_of("0");
    EXPECT_EQ(dat_scan_insert(scan, count), 0);
    EXPECT_EQ(count, 0u);
    // A false write condition ends the transfer quietly.
    eval("N#=10");
    scan.start_condition = strval_of("");
    scan.write_condition = strval_of("0");
    scan.end_condition = strval_of("0");
    EXPECT_EQ(dat_scan_insert(scan, count), 0);
    EXPECT_EQ(count, 0u);
    // Without a target the passes with a true record condition are counted.
    eval("N#=10");
    scan.target = kNoTarget;
    scan.write_condition = strval_of("");
    scan.end_condition = strval_of("N#>=13");
    EXPECT_EQ(dat_scan_insert(scan, count), 0);
    EXPECT_EQ(count, 3u);
    scan.record_condition = strval_of("NADA{lineas}");
    EXPECT_EQ(dat_scan_insert(scan, count), 147);
}

}  // namespace
}  // namespace vtl::data
