/*
 * Checks how the dates module parses, shows, shifts and compares dates, using the case tables in
 * dates.cases and a small calendar written here for comparison. Each test starts with the same
 * SetUp. It points format_context().sysvar at test_sysvars, pins the local clock to fixed_clock,
 * stores the Spanish locale at (0, 0), refreshes it and selects "ES". TearDown removes both hooks.
 * The globals that test_sysvars answers from are reset in every SetUp, so a test may change them
 * freely. Each helper opens a ScratchScope and copies its result into a std::string before the
 * arena entry is let go.
 */
#include "expr/formatting/dates.h"

#include <gtest/gtest.h>

#include "expr/cases.h"
#include "expr/format_fixture.h"

#include <string>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/core_fixture.h"
#include "expr/formatting/context.h"
#include "expr/formatting/locale.h"
#include "platform/os_clock.h"

namespace vtl::expr {
namespace {

using core::strval_of;
using test::str;

// The day the fixed clock reports, in the same eight-digit year, month, day number that date_today
// and date_number(…, Whole) give.
constexpr std::int32_t kToday = 20240611;

// Installed through os_set_local_clock, so every "today" the dates code works out is kToday.
platform::LocalStamp fixed_clock() { return {kToday, 0}; }

// The system variables a test sets; the others keep their start-up values.
std::int16_t g_auxstat = 0;
// This and g_break_year start at the module's defaults and are restored by SetUp before each test.
std::int16_t g_base_year = kDefaultBaseYear;
std::int16_t g_break_year = kDefaultBreakYear;

// The reader installed as format_context().sysvar. Three indices answer the globals, precision
// answers kDefaultPrecis and any other index answers 0.
std::int16_t test_sysvars(int index) {
    switch (index) {
        case sysvar::kAuxStat: return g_auxstat;
        case sysvar::kBaseYear: return g_base_year;
        case sysvar::kBreakYear: return g_break_year;
        case sysvar::kPrecis: return kDefaultPrecis;
        default: return 0;
    }
}

// A reference to the shared locale text, so the fixture and this file use the same bytes.
const std::string& kSpanish = test::kSpanishLocale;

class DatesTest : public test::CoreTest {
protected:
    void SetUp() override {
        test::CoreTest::SetUp();
        g_auxstat = 0;
        g_base_year = kDefaultBaseYear;
        g_break_year = kDefaultBreakYear;
        format_context().sysvar = &test_sysvars;
        platform::os_set_local_clock(&fixed_clock);
        // locale_refresh reads the copy stored at (0, 0), so it has to come after this env_set.
        ASSERT_EQ(core::env_set(0, 0, strval_of(kSpanish)), 0);
        ASSERT_EQ(locale_refresh(), 0);
        language("ES");
    }
    void TearDown() override {
        format_context().sysvar = nullptr;
        platform::os_set_local_clock(nullptr);
        test::CoreTest::TearDown();
    }
    // An ASSERT failing here returns only from this helper, not from the test that called it.
    static void language(const char* code) {
        ASSERT_EQ(core::env_set(core::env::kSettings, core::env::kLangCode, strval_of(code)), 0);
    }
};

std::string parse(std::string_view typed) {
    core::ScratchScope scope;
    return str(date_parse(strval_of(typed)));
}

std::string format(std::string_view date, int style) {
    core::ScratchScope scope;
    return str(date_format(strval_of(date), style));
}

TEST_F(DatesTest, TypedDatesInTheLanguagesOrder) {
    // The language, the date as typed, the date stored.
    test::run_case_section("dates.cases", "typed", 2, [](const test::TableCase& c) {
        language(c.inputs[0].c_str());
        return parse(c.inputs[1]);
    });
}

TEST_F(DatesTest, EmptyTypedDateIsTodayUnlessSwitchedOff) {
    EXPECT_EQ(parse(""), "20240611");
    // With this bit set, an empty entry stays blank: eight spaces, the width of a stored date.
    g_auxstat = kAuxEmptyDateStaysEmpty;
    EXPECT_EQ(parse(""), "        ");
}

TEST_F(DatesTest, CenturyRuleFollowsTheBaseAndBreakYears) {
    test::run_case_section("dates.cases", "century", 1, [](const test::TableCase& c) {
        return std::to_string(year_from_two_digits(std::stoi(c.inputs[0])));
    });

    g_base_year = 1900;
    g_break_year = 50;
    // With base 1900 and break 50, 49 gives 1949 but 50 gives 1850. Two-digit years at or above
    // the break fall one century before the base.
    EXPECT_EQ(year_from_two_digits(49), 1949);
    EXPECT_EQ(year_from_two_digits(50), 1850);
    EXPECT_EQ(parse("1/1/49"), "19490101");
}

// A style by its name in dates.cases, or its number.
int style_of(const std::string& word) {
    // Any word that is not one of these names goes to std::stoi, which throws on non-numeric text
    // and so fails the case.
    if (word == "stored") return date_style::kAsStored;
    if (word == "short") return date_style::kShort;
    if (word == "long") return date_style::kLong;
    if (word == "month-year") return date_style::kMonthYear;
    if (word == "words") return date_style::kWords;
    return std::stoi(word);
}

TEST_F(DatesTest, DisplayStyles) {
    // The language, the date, the style and what is shown.
    test::run_case_section("dates.cases", "styles", 3, [](const test::TableCase& c) {
        language(c.inputs[0].c_str());
        return format(c.inputs[1], style_of(c.inputs[2]));
    });
}

TEST_F(DatesTest, EmptyDateStaysBlankWhenSwitchedOff) {
    g_auxstat = kAuxEmptyDateStaysEmpty;
    EXPECT_EQ(format("", date_style::kShort), "        ");
    // The blank has the width of the short style, while the words style gives no text at all.
    EXPECT_EQ(format("", date_style::kWords), "");
}

TEST_F(DatesTest, FunctionValueParsesTypedDatesFirst) {
    EXPECT_EQ(str(date_format_value(strval_of("20240305"), 2)), "05-03-2024");
    // 2|128 is 130, and only bits 0 to 6 (130 & 127 = 2) choose the style.
    EXPECT_EQ(str(date_format_value(strval_of("5/3/24"), 2 | 128)), "05-03-2024");   // style from bits 0 to 6
    // An impossible typed date shows today, as an empty date does.
    EXPECT_EQ(str(date_format_value(strval_of("31/02/2024"), 1)), "11-06-24");
    g_auxstat = kAuxEmptyDateStaysEmpty;
    EXPECT_EQ(str(date_format_value(strval_of("31/02/2024"), 1)), "        ");
}

TEST_F(DatesTest, DateTextsAndNumbers) {
    test::run_case_section("dates.cases", "date texts", 1, [](const test::TableCase& c) {
        return str(date_text(std::stoll(c.inputs[0])));
    });

    const auto date = strval_of("20240305");
    EXPECT_EQ(date_number(date, DateUnit::Day), 5);
    EXPECT_EQ(date_number(date, DateUnit::Month), 3);
    EXPECT_EQ(date_number(date, DateUnit::Year), 2024);
    EXPECT_EQ(date_number(date, DateUnit::Whole), 20240305);
    // Seven digits are not a stored date, so the whole number is 0.
    EXPECT_EQ(date_number(strval_of("2024030"), DateUnit::Whole), 0);
}

// A case: the date, the amount (or a second date for a difference), the
// unit ("day", "month", "year", "whole") and the result.
std::string shifted(const test::TableCase& c) {
    const std::string& u = c.inputs[2];
    // An unknown unit falls back to Whole, and the EXPECT_TRUE after this line reports it with the
    // case's location.
    const DateUnit unit = u == "day" ? DateUnit::Day : u == "month" ? DateUnit::Month : u == "year" ? DateUnit::Year : DateUnit::Whole;
    EXPECT_TRUE(u == "day" || u == "month" || u == "year" || u == "whole") << c.where;
    return std::to_string(date_shift(strval_of(c.inputs[0]), std::stoll(c.inputs[1]), unit));
}

TEST_F(DatesTest, AddingToDates) {
    test::run_case_section("dates.cases", "adding", 3, shifted);
}

TEST_F(DatesTest, DifferencesBetweenDates) {
    test::run_case_section("dates.cases", "differences", 3, shifted);
}

// An independent count of days from the year 0 with this calendar's leap
// rule (every fourth year, no century exception).
std::int64_t day_index(std::int64_t y, std::int64_t m, std::int64_t d) {
    // Days before each month in a year of 365 days; the leap day is added after February.
    static constexpr int kCumulative[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leap = y % 4 == 0;
    // (y+3)/4 counts the leap years 0, 4, 8, … before y. For y=5 it gives 8/4=2 (years 0 and 4),
    // and for y=4 it gives 7/4=1.
    return y * 365 + (y + 3) / 4 + kCumulative[m - 1] + (leap && m > 2 ? 1 : 0) + d;
}

// The date number of a day index, found by the same independent count.
std::int64_t date_of_index(std::int64_t index) {
    // 1461 is the number of days in four years, so this guesses the year. The two loops that
    // follow correct the guess, then the month is searched downward from December.
    std::int64_t y = index * 4 / 1461;
    while (day_index(y + 1, 1, 1) <= index) ++y;
    while (day_index(y, 1, 1) > index) --y;
    std::int64_t m = 12;
    while (day_index(y, m, 1) > index) --m;
    return y * 10000 + m * 100 + (index - day_index(y, m, 1) + 1);
}

// Each helper releases what it built, so long loops never fill the arena.
std::string text_of(std::int64_t number) {
    core::ScratchScope scope;
    return str(date_text(number));
}

// The date is first turned back into text, because date_shift takes a StrVal.
std::int64_t shift(std::int64_t date, std::int64_t amount) {
    core::ScratchScope scope;
    return date_shift(strval_of(text_of(date)), amount, DateUnit::Day);
}

TEST_F(DatesTest, DayArithmeticAgreesWithAnIndependentCalendar) {
    // The amounts cross month ends, leap days and whole four-year spans in both directions.
    const std::int64_t amounts[] = {-5000, -1461, -400, -366, -31, -1, 1, 28, 29, 365, 366, 1461, 9999};
    // Starts every 37 days from 1895 to 1904, crossing 1900, which is a leap year in this
    // calendar.
    for (std::int64_t start = day_index(1895, 1, 1); start < day_index(1905, 1, 1); start += 37) {
        const std::int64_t date = date_of_index(start);
        ASSERT_FALSE(text_of(date).empty()) << date;
        for (std::int64_t k : amounts)
            EXPECT_EQ(shift(date, k), date_of_index(start + k))
                << date << " + " << k;
    }
}

TEST_F(DatesTest, DayDifferencesWithinAYearAgreeWithAnIndependentCalendar) {
    for (int year : {1900, 2023, 2024}) {
        for (std::int64_t a = day_index(year, 1, 1); a < day_index(year + 1, 1, 1); a += 11) {
            for (std::int64_t b = day_index(year, 1, 1); b < day_index(year + 1, 1, 1); b += 29) {
                // Passing a second date number as the amount makes date_shift give the difference
                // in days, here checked against the difference of the two day indices.
                EXPECT_EQ(shift(date_of_index(a), date_of_index(b)), a - b)
                    << date_of_index(a) << " - " << date_of_index(b);
            }
        }
    }
}

TEST_F(DatesTest, TodayComesFromTheClock) {
    EXPECT_EQ(date_today(), kToday);
    // With the hook removed the real clock is read, so only the validity of its date can be
    // checked.
    platform::os_set_local_clock(nullptr);
    const std::int32_t today = date_today();
    EXPECT_TRUE(date_valid(today / 10000, today / 100 % 100, today % 100)) << today;
}

TEST_F(DatesTest, ErrorValuesPassThrough) {
    EXPECT_EQ(core::strval_error_of(date_parse(core::strval_error(146))), 146);
    EXPECT_EQ(core::strval_error_of(date_format(core::strval_error(150), 1)), 150);
    // Unlike parse and format, which pass the error value through, a shift of an error value
    // answers 0.
    EXPECT_EQ(date_shift(core::strval_error(150), 1, DateUnit::Day), 0);
}

}  // namespace
}  // namespace vtl::expr
