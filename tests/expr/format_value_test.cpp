#include "expr/formatting/format_value.h"

#include <gtest/gtest.h>

#include "expr/cases.h"
#include "expr/format_fixture.h"

#include <string>

#include "core/env_table.h"
#include "core/pending_error.h"
#include "core/core_fixture.h"
#include "expr/formatting/locale.h"
#include "platform/os_clock.h"

namespace vtl::expr {
namespace {

using core::strval_of;
using test::str;

platform::LocalStamp fixed_clock() { return {20240611, 0}; }

class FormatValueTest : public test::FormatTest {
protected:
    void SetUp() override {
        test::FormatTest::SetUp();
        platform::os_set_local_clock(&fixed_clock);
    }
    void TearDown() override {
        platform::os_set_local_clock(nullptr);
        test::FormatTest::TearDown();
    }
};

// A case: the field's type, the text, the width ("none" for kNoWidth) and
// what the formatting gives, or "error N".
using Formatting = core::StrVal (*)(char type, core::StrVal text, int width);

std::string formatted(Formatting f, const test::TableCase& c) {
    const int width = c.inputs[2] == "none" ? kNoWidth : std::stoi(c.inputs[2]);
    const core::StrVal v = f(c.inputs[0].at(0), strval_of(c.inputs[1]), width);
    if (const core::ErrCode e = core::strval_error_of(v)) return "error " + std::to_string(e);
    return str(v);
}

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
    EXPECT_EQ(str(fmt_store('L', strval_of("y"), 1)), "1");
    EXPECT_EQ(str(fmt_store('L', strval_of("s"), 1)), " ");
    use_spanish_locale();
    EXPECT_EQ(str(fmt_store('L', strval_of("y"), 1)), " ");
}

// A number that does not fit its field is refused, never stored cut.
TEST_F(FormatValueTest, StoringANumberTooWideFails) {
    test::run_case_section("fields.cases", "too wide", 3, [](const test::TableCase& c) {
        core::err_clear();
        const std::string shown = stored(c);
        EXPECT_EQ(core::err_pending().code, core::err::kFormatFailure) << c.where;
        EXPECT_EQ(core::err_pending().origin, core::Origin::FormatStrings) << c.where;
        return shown;
    });
    core::err_clear();
}

TEST_F(FormatValueTest, FieldRules) {
    test::run_case_section("fields.cases", "field rules", 3,
                           [](const test::TableCase& c) { return formatted(&fmt_fit_field, c); });

    core::err_clear();
    EXPECT_EQ(core::strval_error_of(fmt_fit_field('N', strval_of("123456"), 5)), core::err::kDataOutBound);
    EXPECT_EQ(core::strval_error_of(fmt_fit_field('N', strval_of("123456.7"), 5)), core::err::kDataOutBound);
    EXPECT_EQ(core::strval_error_of(fmt_fit_field('3', strval_of("123456"), 5)), core::err::kFormatFailure);
    core::err_clear();
}

TEST_F(FormatValueTest, ErrorValuesPassThrough) {
    EXPECT_EQ(core::strval_error_of(fmt_display('N', core::strval_error(150), 5)), 150);
    EXPECT_EQ(core::strval_error_of(fmt_store('D', core::strval_error(146), 8)), 146);
    EXPECT_EQ(core::strval_error_of(fmt_fit_field('A', core::strval_error(147), 3)), 147);
}

}  // namespace
}  // namespace vtl::expr
