#include "expr/formatting/format_value.h"

#include <gtest/gtest.h>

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

struct Case {
    char type;
    const char* text;
    int width;
    const char* result;
};

// Default locale, month-first language.
TEST_F(FormatValueTest, DisplayFormsByType) {
    const Case cases[] = {
        {'N', "  1234", 6, "  1234"},
        {'N', "12.5", 4, "  13"},
        {'2', "1234.5", 9, "  1234.50"},
        {'2', "", 6, "      "},               // nothing stored shows nothing
        {'0', "7", 3, "  7"},                  // below "A" counts as N
        {'N', "123456", 4, "****"},           // never a number with digits missing
        {'2', "1234.5", kNoWidth, "1234.5"},   // the stored width: the point moves to make room
        {'D', "20240305", 8, "03-05-24"},
        {'D', "20240305", 10, "03-05-2024"},
        {'D', "20240305", 6, "      "},
        {'D', "", 8, "06-11-24"},             // an empty date is today
        {'D', "        ", 10, "06-11-2024"},
        {'F', "        ", 8, "        "},     // an empty optional date stays blank
        {'F', "20240305", 8, "03-05-24"},
        {'D', "20240231", 8, "        "},
        {'L', "1", 3, "YES"},
        {'L', "0", 3, "NO "},
        {'L', "", 3, "   "},
        {'L', "x", 2, "NO"},                   // anything else reads as no
        {'L', "1", 1, "YES"},                  // a word is padded, never cut
        {'A', "abc", 5, "abc  "},
        {'A', "abcdef", 3, "abc"},
        {'A', "abc", kNoWidth, "abc"},
        {'X', "abc", 4, "abc "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(fmt_display(c.type, strval_of(c.text), c.width)), c.result)
            << c.type << " '" << c.text << "' " << c.width;
}

TEST_F(FormatValueTest, DisplayInSpanish) {
    use_spanish_locale();
    const Case cases[] = {
        {'2', "1234.5", 9, "  1234,50"},
        {'L', "1", 2, "SI"},
        {'D', "20240305", 8, "05-03-24"},
        {'D', "20240305", 10, "05-03-2024"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(fmt_display(c.type, strval_of(c.text), c.width)), c.result)
            << c.type << " '" << c.text << "' " << c.width;
}

TEST_F(FormatValueTest, StoredFormsByType) {
    use_spanish_locale();
    const Case cases[] = {
        {'L', "s", 1, "1"},
        {'L', "Si", 1, "1"},
        {'L', "n", 1, "0"},
        {'L', "x", 1, " "},
        {'L', "", 1, " "},
        {'N', "1234", 6, "  1234"},
        {'N', "0012", 6, "    12"},
        {'2', "1234,5", 9, "  1234.50"},
        {'2', "-3,256", 6, " -3.26"},
        {'2', "12.5", 6, " 12.50"},           // "." is always a point
        {'N', "1234", kNoWidth, "1234"},
        {'B', "12-34 x", 6, "1234  "},
        {'C', " 12 3", 6, "01203 "},          // blanks before the last digit become zeros
        {'C', "   ", 3, "   "},
        {'D', "5/3/24", 8, "20240305"},
        {'D', "5/3/24", 10, "20240305"},       // a date field stores eight characters
        {'D', "", 8, "20240611"},
        {'D', "31/02/24", 8, "        "},
        {'F', "", 8, "        "},
        {'F', "  ", kNoWidth, "        "},
        {'F', "5/3/24", 6, "240305"},          // YYYYMMDD in six keeps YYMMDD
        {'A', "abc", 5, "abc  "},
        {'P', "secret", 3, "sec"},
        {'V', "abc", 3, "   "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(fmt_store(c.type, strval_of(c.text), c.width)), c.result)
            << c.type << " '" << c.text << "' " << c.width;
}

TEST_F(FormatValueTest, LogicalLettersFollowTheLocale) {
    EXPECT_EQ(str(fmt_store('L', strval_of("y"), 1)), "1");
    EXPECT_EQ(str(fmt_store('L', strval_of("s"), 1)), " ");
    use_spanish_locale();
    EXPECT_EQ(str(fmt_store('L', strval_of("y"), 1)), " ");
}

// A number that does not fit its field is refused, never stored cut.
TEST_F(FormatValueTest, StoringANumberTooWideFails) {
    const Case cases[] = {
        {'N', "1234567", 5, ""},
        {'2', "1234567", 6, ""},
        {'N', "-12345", 5, ""},
    };
    for (const Case& c : cases) {
        core::err_clear();
        const auto stored = fmt_store(c.type, strval_of(c.text), c.width);
        EXPECT_EQ(core::strval_error_of(stored), core::err::kFormatFailure) << c.type << " " << c.text;
        EXPECT_EQ(core::err_pending().code, core::err::kFormatFailure);
        EXPECT_EQ(core::err_pending().origin, core::Origin::FormatStrings);
    }
    core::err_clear();
}

TEST_F(FormatValueTest, FieldRules) {
    const Case cases[] = {
        {'N', "  12  ", 5, "   12"},
        {'N', "123.456", 5, "123.5"},        // a longer number keeps the decimals that fit
        {'N', "12345.6", 5, "12346"},
        {'L', "1", 1, "1"},
        {'2', "1.5", 6, "  1.50"},
        {'D', "20240305", 6, "240305"},
        {'D', "20240305", 10, "20240305  "},
        {'A', "abc", 2, "ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(fmt_fit_field(c.type, strval_of(c.text), c.width)), c.result)
            << c.type << " '" << c.text << "' " << c.width;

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
