/*
 * Checks fmt_display, fmt_store and fmt_fit_field for each field type against the sections of
 * fields.cases. Some sections run in the default locale and some in Spanish. The fixture installs
 * a fixed local clock so cases that depend on the current day always give the same text. The
 * pending-error record is checked for too-wide numbers and cleared after such tests so it does not
 * reach the next one. The last test turns on the compact date bit through format_context().sysvar
 * and traces storing and displaying F fields of width six.
 */
#include "expr/formatting/format_value.h"

#include <gtest/gtest.h>

#include "expr/cases.h"
#include "expr/format_fixture.h"

#include <string>

#include "core/env_table.h"
#include "core/pending_error.h"
#include "core/core_fixture.h"
#include "expr/formatting/compact_dates.h"
#include "expr/formatting/context.h"
#include "expr/formatting/locale.h"
#include "platform/os_clock.h"

namespace vtl::expr {
namespace {

using core::strval_of;
using test::str;

// Always returns the same stamp, so results that depend on the clock stay fixed.
platform::LocalStamp fixed_clock() { return {20240611, 0}; }

class FormatValueTest : public test::FormatTest {
protected:
    void SetUp() override {
        test::FormatTest::SetUp();
        // The clock is installed after the base setup and removed before the base teardown, the
        // reverse order.
        platform::os_set_local_clock(&fixed_clock);
    }
    void TearDown() override {
        // Passing nullptr uninstalls the fixed clock, so it does not stay in place after this
        // fixture.
        platform::os_set_local_clock(nullptr);
        test::FormatTest::TearDown();
    }
};

// A case: the field's type, the text, the width ("none" for kNoWidth) and
// what the formatting gives, or "error N".
using Formatting = core::StrVal (*)(char type, core::StrVal text, int width);

std::string formatted(Formatting f, const test::TableCase& c) {
    // "none" maps to kNoWidth; any other width is parsed with std::stoi.
    const int width = c.inputs[2] == "none" ? kNoWidth : std::stoi(c.inputs[2]);
    const core::StrVal v = f(c.inputs[0].at(0), strval_of(c.inputs[1]), width);
    // A failed formatting becomes the text "error N", so a table can expect a failure in the same
    // column as a result.
    if (const core::ErrCode e = core::strval_error_of(v)) return "error " + std::to_string(e);
    return str(v);
}

// displayed and stored fit the table runner's one-argument form by fixing the formatting function.
std::string displayed(const test::TableCase& c) { return formatted(&fmt_display, c); }
std::string stored(const test::TableCase& c) { return formatted(&fmt_store, c); }

// Default locale, month-first language.
TEST_F(FormatValueTest, DisplayFormsByType) {
    test::run_case_section("fields.cases", "display", 3, displayed);
}

TEST_F(FormatValueTest, DisplayInSpanish) {
    use_spanish_locale();
    test::run_case_section("fields.cases", "display spanish", 3, displayed);
}

TEST_F(FormatValueTest, StoredFormsByType) {
    use_spanish_locale();
    test::run_case_section("fields.cases", "stored spanish", 3, stored);
}

TEST_F(FormatValueTest, LogicalLettersFollowTheLocale) {
    // In the default locale "y" stores as "1" and "s" as a blank.
    EXPECT_EQ(str(fmt_store('L', strval_of("y"), 1)), "1");
    EXPECT_EQ(str(fmt_store('L', strval_of("s"), 1)), " ");
    use_spanish_locale();
    // Under the Spanish locale the same "y" stores as a blank.
    EXPECT_EQ(str(fmt_store('L', strval_of("y"), 1)), " ");
}

// A number that does not fit its field is refused, never stored cut.
TEST_F(FormatValueTest, StoringANumberTooWideFails) {
    test::run_case_section("fields.cases", "too wide", 3, [](const test::TableCase& c) {
        // Cleared before each case, so the pending code checked below comes from this case alone.
        core::err_clear();
        const std::string shown = stored(c);
        EXPECT_EQ(core::err_pending().code, core::err::kFormatFailure) << c.where;
        EXPECT_EQ(core::err_pending().origin, core::Origin::FormatStrings) << c.where;
        return shown;
    });
    // Cleared after the section so no failure is left pending for later tests.
    core::err_clear();
}

TEST_F(FormatValueTest, FieldRules) {
    test::run_case_section("fields.cases", "field rules", 3,
                           [](const test::TableCase& c) { return formatted(&fmt_fit_field, c); });

    core::err_clear();
    // An N field of width 5 refuses six integer digits with kDataOutBound, with or without
    // decimals.
    EXPECT_EQ(core::strval_error_of(fmt_fit_field('N', strval_of("123456"), 5)), core::err::kDataOutBound);
    EXPECT_EQ(core::strval_error_of(fmt_fit_field('N', strval_of("123456.7"), 5)), core::err::kDataOutBound);
    // The same value in a type '3' field fails with kFormatFailure instead.
    EXPECT_EQ(core::strval_error_of(fmt_fit_field('3', strval_of("123456"), 5)), core::err::kFormatFailure);
    core::err_clear();
}

TEST_F(FormatValueTest, ErrorValuesPassThrough) {
    EXPECT_EQ(core::strval_error_of(fmt_display('N', core::strval_error(150), 5)), 150);
    EXPECT_EQ(core::strval_error_of(fmt_store('D', core::strval_error(146), 8)), 146);
    EXPECT_EQ(core::strval_error_of(fmt_fit_field('A', core::strval_error(147), 3)), 147);
}

// The system variables at their start-up values, with _COMPAT bit 4 set.
std::int16_t compact_dates_on(int index) {
    // Returns the compact date bit for _COMPAT and the default values for the others, with 0 for
    // any other index.
    switch (index) {
        case sysvar::kCompat: return kCompatCompactDates;
        case sysvar::kPrecis: return kDefaultPrecis;
        case sysvar::kBaseYear: return kDefaultBaseYear;
        case sysvar::kBreakYear: return kDefaultBreakYear;
        default: return 0;
    }
}

TEST_F(FormatValueTest, CompactFDates) {
    struct Case {
        bool compat;
        bool display;
        char type;
        const char* text;
        int width;
        const char* expected;  // nullptr: fails with 168
    };
    const Case cases[] = {
        // Storing: a letter for 2000 to 2099, blanks for leading zeros.
        {true, false, 'F', "20050301", 6, "A5 3 1"},
        {true, false, 'F', "19991231", 6, "991231"},
        {true, false, 'F', "20991110", 6, "J91110"},
        {true, false, 'F', "010305", 6, "A5 3 1"},  // typed DDMMYY, century from _BYEAR
        {true, false, 'F', "", 6, "      "},
        {true, false, 'F', "18991231", 6, nullptr},
        {true, false, 'F', "20050301", 8, "20050301"},  // only a width of six is compact
        {true, false, 'D', "20050301", 6, "050301"},    // only F fields
        {false, false, 'F', "20050301", 6, "050301"},
        // Displaying: the compact text stands for its eight digits.
        {true, true, 'F', "A5 3 1", 8, "03-01-05"},
        {true, true, 'F', "991231", 10, "12-31-1999"},
        {true, true, 'F', "      ", 8, "        "},
    };
    // Every case sets format_context().sysvar itself, so the cases do not depend on their order.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.type) + " '" + c.text + "' " + std::to_string(c.width));
        // With compat false the reader is nullptr, so the compact bit is off and the F date stores
        // as six plain digits.
        format_context().sysvar = c.compat ? &compact_dates_on : nullptr;
        const core::StrVal v = c.display ? fmt_display(c.type, strval_of(c.text), c.width)
                                         : fmt_store(c.type, strval_of(c.text), c.width);
        if (c.expected == nullptr) {
            // A year outside the range the compact form can show, such as 1899, fails with
            // kDataOutBound.
            EXPECT_EQ(core::strval_error_of(v), core::err::kDataOutBound);
        } else {
            EXPECT_EQ(str(v), c.expected);
        }
        // Cleared after each case so one failure's pending error does not carry into the next
        // case.
        core::err_clear();
    }
}

}  // namespace
}  // namespace vtl::expr
