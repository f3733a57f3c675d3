// Form texts and parameter lists: items and their parts, type
// letters and widths, FD$ completion, the per-field settings a definition
// reads, the parameter reader's prefix and variable fallback, and the code
// tables.
#include <string>

#include "core/arena.h"
#include "core/env_table.h"
#include "expr/stores/sysvars.h"
#include "expr/stores/var_store.h"
#include "expr/values/numbers.h"
#include "screens/form_text.h"
#include "screens/param_codes.h"
#include "screens/param_list.h"
#include "screens/screen_def.h"
#include "data/shop_fixture.h"
#include "screens_fixture.h"

namespace vtl::screens {
namespace {

// TearDown empties the screen tables before the base teardown, so definitions built in one test do
// not carry over into the next.
class FormTexts : public test::ScreensTest {
protected:
    void TearDown() override {
        screen_tables_reset();
        test::ScreensTest::TearDown();
    }
    // Builds the definition of a whole form text.
    const ScreenDef& build(std::string_view form_text) {
        // form_split separates the field items from the parameter text that follows " /".
        const FormHalves halves = form_split(form_text);
        std::vector<FormItem> items;
        std::vector<ScreenField> fields;
        EXPECT_EQ(form_parse(halves.fields, false, &items, &fields), 0) << form_text;
        // screen_def_build writes the slot of the new definition into index. The returned
        // reference points into the table, and callers use it only before the next
        // screen_tables_reset.
        int index = kNoDef;
        EXPECT_EQ(screen_def_build(fields, items, {}, halves.params, "", &index), 0) << form_text;
        return *screen_def_at(index);
    }
    // Stores a text variable. The type-letter cases use it to supply _V3$ and _V1$.
    static void set_text(const char* name, const char* value) {
        ASSERT_EQ(expr::var_store(core::strval_of(name), expr::Value::of_text(core::strval_of(value))), 0);
    }
};

// Semicolons split an item into parts only when no colon does. A colon inside the label keeps the
// whole item as one part. /ROW= and /COL= fill row_opt and col_opt, which are otherwise -1. A
// leading {row,col} sets the label's position and is stripped from the label.
TEST_F(FormTexts, ItemsSplitIntoPartsWithTheSemicolonRuleAndPlacement) {
    struct Case {
        std::string_view item;
        int parts;
        std::string_view label, type, target;
        int row_opt, col_opt;
    } cases[] = {
        {"'Kgs:':'26':KG#", 3, "'Kgs:'", "'26'", "KG#", -1, -1},
        {"'Kgs';'N4';KG#", 3, "'Kgs'", "'N4'", "KG#", -1, -1},          // no colon: semicolons split
        {"'Hora: 10';'N4'", 1, "'Hora: 10';'N4'", "", "", -1, -1},      // a colon in the label keeps them
        {"'A, b':'A5':X$/ROW=4/COL=12", 3, "'A, b'", "'A5'", "X$", 4, 12},
        {"{3,10}'Desde:':'N4':D%", 3, "'Desde:'", "'N4'", "D%", -1, -1},
    };
    for (const Case& c : cases) {
        const FormItem item = form_item_split(c.item);
        EXPECT_EQ(item.part_count, c.parts) << c.item;
        EXPECT_EQ(item.parts[0], c.label) << c.item;
        EXPECT_EQ(item.parts[1], c.type) << c.item;
        EXPECT_EQ(item.parts[2], c.target) << c.item;
        EXPECT_EQ(item.row_opt, c.row_opt) << c.item;
        EXPECT_EQ(item.col_opt, c.col_opt) << c.item;
    }
    const FormItem braced = form_item_split("{3,10}'Desde:':'N4':D%");
    EXPECT_EQ(braced.label_row, 3);
    EXPECT_EQ(braced.label_col, 10);
    // Commas inside quotes do not split items, so "'a,b'" stays inside the first of the two items.
    EXPECT_EQ(form_items("'a,b':'A1','c':'A2'").size(), 2u);
    const FormHalves halves = form_split("'X':'A1' /FD$=\"_X$\"");
    EXPECT_EQ(halves.fields, "'X':'A1'");
    EXPECT_EQ(halves.params, "FD$=\"_X$\"");
}

// Buffer and display widths usually match the digits after the letter, but D10 buffers 8 and shows
// 10. The default name is _SCRF plus the field number, ending in $ for A and D and in # for P, 2,
// L and N.
TEST_F(FormTexts, TypeLettersGiveBufferInputAndDisplayWidthsAndDefaultNames) {
    struct Case {
        std::string_view form_text;
        char type;
        int buf, limit;
        std::string_view name;
    } cases[] = {
        {"'Nombre:':'A30'", 'A', 30, 30, "_SCRF1$"},
        {"'Fecha:':'D10'", 'D', 8, 10, "_SCRF1$"},
        {"'Clave:':'P8'", 'P', 8, 8, "_SCRF1#"},
        {"'Kgs:':'26'", '2', 6, 6, "_SCRF1#"},
        {"'Activo:':'L1'", 'L', 1, 1, "_SCRF1#"},
        {"'Kgs:':'N'+'4':PESO#", 'N', 4, 4, "_SCRF1#"},   // the type part is an expression
        // A variable type: letter and width from _V3$ ("A12"), or from the
        // item's own _V1$ ("N5") when no number follows the V.
        {"'Ref:':'V3':REF$", 'A', 12, 12, "_SCRF1$"},
        {"'Uds:':'V':UDS", 'N', 5, 5, "_SCRF1#"},
    };
    set_text("_V3$", "A12");
    set_text("_V1$", "N5");
    for (const Case& c : cases) {
        const ScreenDef& def = build(c.form_text);
        ASSERT_EQ(def.field_count, 1) << c.form_text;
        const ScreenField& f = def.fields[0];
        EXPECT_EQ(f.type, c.type) << c.form_text;
        EXPECT_EQ(f.buf_width, c.buf) << c.form_text;
        EXPECT_EQ(f.input_limit, c.limit) << c.form_text;
        EXPECT_EQ(f.disp_width, c.limit) << c.form_text;
        EXPECT_EQ(field_fd_name(def, 1), c.name) << c.form_text;
        // Each case is rebuilt from empty tables, so its single field is always field 1, and _V1$
        // is the variable that "V" with no number reads.
        screen_tables_reset();
    }
}

// With no _V7$, a V7 type fails with kVarPairMissing. With Compat set to 1024 the field keeps type
// 'V' and takes 7 as its buffer width.
TEST_F(FormTexts, AVariableTypeWithoutItsDefinitionFailsUnlessCompatKeepsItAsWritten) {
    std::vector<FormItem> items;
    std::vector<ScreenField> fields;
    EXPECT_EQ(form_parse("'Ref:':'V7':REF$", false, &items, &fields), expr::kVarPairMissing);
    expr::sysvar_set(expr::SysVar::Compat, 1024);
    ASSERT_EQ(form_parse("'Ref:':'V7':REF$", false, &items, &fields), 0);
    EXPECT_EQ(fields[0].type, 'V');
    EXPECT_EQ(fields[0].buf_width, 7);
    // Compat is set back to 0 so that later tests read variable types strictly again.
    expr::sysvar_set(expr::SysVar::Compat, 0);
}

// FD$ names only field 1; completion gives the rest their default names and writes the full list
// back into params. The empty first ASSIGN$ entry leaves field 1 unassigned. _SUM#$ lists the
// fields that _SUM# updates. ALARM$ marks field 1 validated, NOEDIT$ takes field 2 out of editing,
// and HIDDEN$ gives field 4 kHiddenPos. Field 1 is then the only field with an edit position.
TEST_F(FormTexts, FdCompletionAndPerFieldSettingsGiveFlagsAndEditPositions) {
    const ScreenDef& def = build(
        "'Kgs:':'26','Tot:':'26','Nota','Clave:':'P4' /FD$=\"_SUM#\":ASSIGN$=\",_SCRF1#*2\":"
        "_SUM#$=\"_SCRF2#\":NOEDIT$=\"_SCRF2#\":ALARM$=\"_SUM#>0\":HIDDEN$=\"_SCRF4#\"");
    ASSERT_EQ(def.field_count, 4);
    EXPECT_EQ(field_fd_name(def, 1), "_SUM#");
    EXPECT_EQ(field_fd_name(def, 2), "_SCRF2#");   // one FD$ entry for several fields
    EXPECT_EQ(field_fd_name(def, 4), "_SCRF4#");   // P counts as a number for its name
    EXPECT_TRUE(def.params.starts_with("FD$=\"_SUM#,_SCRF2#,_SCRF3$,_SCRF4#\":"));
    struct Expect {
        int field;
        int edit_pos;
        std::uint16_t flags;
    } expect[] = {
        {1, 1, field_flag::kRawStore | field_flag::kUpdates | field_flag::kEditable | field_flag::kValidated},
        {2, 0, field_flag::kRawStore | field_flag::kComputed},
        {3, 0, field_flag::kRawStore},                    // a one-part item that is no record field: a display line
        {4, kHiddenPos, field_flag::kRawStore},
    };
    for (const Expect& e : expect) {
        const ScreenField& f = def.fields[static_cast<std::size_t>(e.field) - 1];
        EXPECT_EQ(f.edit_pos, e.edit_pos) << e.field;
        EXPECT_EQ(f.flags, e.flags) << e.field;
    }
    EXPECT_EQ(def_text(def, def.fields[0].upd_fields), "_SCRF2#");
    EXPECT_EQ(def_text(def, def.fields[1].assign_expr), "_SCRF1#*2");
    // Buffers are laid out in field order: 6 for each '26' field, 0 for the display line and 4 for
    // the password, 16 in all.
    EXPECT_EQ(def.fields[1].buf_offset, 6);
    EXPECT_EQ(def.buf_width, 6 + 6 + 0 + 4);
    EXPECT_EQ(def.items[0].label, "Kgs:");   // a quoted label is evaluated
    EXPECT_EQ(def.fields[0].col, 7);          // after the longest label, "Clave:"
}

// param_prefix_set(1, list) picks the list's first name, BEGIN, so SET$ is read from BEGIN.SET$.
// Index 2 picks DELNOTES, which has no SET$ entry, so the plain name is used. Restoring the saved
// prefix puts 1 back into the Aux system variable. FD$ with index 2 takes the second
// comma-separated entry.
TEST_F(FormTexts, ThePrefixIsTriedFirstAndAMissingNameComesFromAVariable) {
    const std::string params = "SET$=\"plain\":BEGIN.SET$=\"begin\":FD$=\"_A$,_B$\":ACCEPT_PRC%=6";
    EXPECT_EQ(param_read(params, "SET$"), "plain");
    param_prefix_set(1, "BEGIN,DELNOTES");
    EXPECT_EQ(param_read(params, "SET$"), "begin");
    EXPECT_EQ(param_name(param::kSet), "BEGIN.SET$");
    const std::string saved = param_prefix_save();
    param_prefix_set(2, "BEGIN,DELNOTES");
    EXPECT_EQ(param_read(params, "SET$"), "plain");   // no DELNOTES.SET$: the plain name
    param_prefix_restore(saved);
    EXPECT_EQ(expr::sysvar_get(expr::SysVar::Aux), 1);
    param_prefix_set(0, "");
    EXPECT_EQ(param_read("BEGIN.SET$=\"x\"", "SET$"), "");   // never found inside a prefixed name
    EXPECT_EQ(param_read(params, "FD$", 2), "_B$");
    EXPECT_EQ(param_read(params, "ACCEPT_PRC%"), "6");
    EXPECT_EQ(param_read("WD:'a b'", "WD"), "'a b'");   // a name that is neither text nor integer keeps its quotes
    // ON_CONFIRM$ is missing from params, so its value comes from the variable of the same name.
    // STEPS% falls back to the numeric variable STEPS, 7 units, which reads as "7".
    set_text("ON_CONFIRM$", "X=1");
    EXPECT_EQ(param_read(params, "ON_CONFIRM$"), "X=1");
    ASSERT_EQ(expr::var_store(core::strval_of("STEPS"), expr::Value::number(7 * expr::num_unit())), 0);
    EXPECT_EQ(param_read(params, "STEPS%"), "7");
    EXPECT_EQ(param_read(params, "NADA$"), "");
}

// Codes 0, 10, 68 and 117 have no name and give "". Each named code maps back to its number,
// including the indexed name IK$(3).
TEST_F(FormTexts, CodesNameTheirParametersAndBack) {
    struct Case {
        int code;
        std::string_view name;
    } cases[] = {
        {1, "MODULES$"}, {11, "SCREENSIZE$"}, {42, "BOUNDS$"}, {47, "BEGINFLD%"}, {51, "FD$"},
        {62, "ON_CONFIRM$"}, {67, "IK$(3)"}, {81, "WD"}, {98, "STEPS$"}, {101, "ACCEPT_PRC%"},
        {116, "STRUCT$"}, {0, ""}, {10, ""}, {68, ""}, {117, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(param_code_name(c.code), c.name) << c.code;
        if (!c.name.empty()) {
            EXPECT_EQ(param_code_of(c.name), c.code) << c.name;
        }
    }
    EXPECT_EQ(param_by_code(param::kFd, 2, "FD$=\"_A$,_B$\""), "_B$");
    // The window's parameter text is taken from the top of kParamStack. param_as_int evaluates
    // "2+4" to 6, while param_of_window returns the text unevaluated.
    ASSERT_EQ(core::env_push(kParamStack, core::strval_of("ACCEPT_PRC%=2+4")), 0);
    EXPECT_EQ(param_as_int(param::kAcceptPrc), 6);
    EXPECT_EQ(param_of_window(param::kAcceptPrc), "2+4");
}

}  // namespace
}  // namespace vtl::screens

namespace vtl::screens {
namespace {

// Record fields of the test shop as items.
class FormRecordFields : public test::ShopTest {
protected:
    // System variables are created after the shop is set up, because parsing record fields reads
    // them.
    void SetUp() override {
        test::ShopTest::SetUp();
        ASSERT_EQ(expr::sysvars_create(), 0);
    }
    void TearDown() override {
        screen_tables_reset();
        test::ShopTest::TearDown();
    }
};

// Five items, with CODIGO appearing twice. When no comparison operator is given, the first two
// items read as a Desde/Hasta range and later ones get a plain label. <> gives "Distinto de" and
// == gives "Igual a". Type and width come from the clientes dictionary: CODIGO is A6 and POBLACION
// 20, and POBLACION is editable.
TEST_F(FormRecordFields, ARecordFieldShowsItsDictionaryNameWithTheComparisonCaption) {
    std::vector<FormItem> items;
    std::vector<ScreenField> fields;
    ASSERT_EQ(form_parse("CODIGO{clientes},CODIGO{clientes},POBLACION{clientes},NOMBRE{clientes}<>:'A30':N$,"
                         "NIF{clientes}==:'A12':NIF{}==",
                         false, &items, &fields),
              0);
    ASSERT_EQ(items.size(), 5u);
    // Without an operator the first two read as a range, later ones plain.
    EXPECT_EQ(items[0].label, "CODIGO (Desde):");
    EXPECT_EQ(items[1].label, "CODIGO (Hasta):");
    EXPECT_EQ(items[2].label, "POBLACION:");
    EXPECT_EQ(items[3].label, "NOMBRE (Distinto de):");
    EXPECT_EQ(items[4].label, "NIF (Igual a):");
    // One part: typed and bound by the dictionary.
    EXPECT_EQ(fields[0].file, 1);
    EXPECT_EQ(fields[0].type, 'A');
    EXPECT_EQ(fields[0].buf_width, 6);
    EXPECT_EQ(fields[2].buf_width, 20);
    EXPECT_GT(fields[2].edit_pos, 0);
}

}  // namespace
}  // namespace vtl::screens
