#include "expr/formatting/dates.h"

#include <gtest/gtest.h>

#include "expr/format_fixture.h"

#include <string>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/core_fixture.h"
#include "expr/formatting/locale.h"
#include "platform/os_clock.h"

namespace vtl::expr {
namespace {

using core::strval_of;
using test::str;

constexpr std::int32_t kToday = 20240611;

platform::LocalStamp fixed_clock() { return {kToday, 0}; }

// The system variables a test sets; the others keep their start-up values.
std::int16_t g_auxstat = 0;
std::int16_t g_base_year = kDefaultBaseYear;
std::int16_t g_break_year = kDefaultBreakYear;

std::int16_t test_sysvars(int index) {
    switch (index) {
        case sysvar::kAuxStat: return g_auxstat;
        case sysvar::kBaseYear: return g_base_year;
        case sysvar::kBreakYear: return g_break_year;
        case sysvar::kPrecis: return kDefaultPrecis;
        default: return 0;
    }
}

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
        ASSERT_EQ(core::env_set(0, 0, strval_of(kSpanish)), 0);
        ASSERT_EQ(locale_refresh(), 0);
        language("ES");
    }
    void TearDown() override {
        format_context().sysvar = nullptr;
        platform::os_set_local_clock(nullptr);
        test::CoreTest::TearDown();
    }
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

struct ParseCase {
    const char* language;
    const char* typed;
    const char* date;
};

TEST_F(DatesTest, TypedDatesInTheLanguagesOrder) {
    const ParseCase cases[] = {
        {"ES", "5/3/24", "20240305"},
        {"EN", "5/3/24", "20240503"},
        {"ES", "5/3/85", "19850305"},
        {"ES", "050324", "20240305"},
        {"EN", "050324", "20240305"},     // DDMMYY in every language
        {"ES", "05-03-2024", "20240305"},
        {"ES", "5.3.2024", "20240305"},
        {"ES", "5-3/2024", ""},           // the first separator splits all fields
        {"ES", " 5/3/24 ", "20240305"},   // blanks around a field do not count
        {"ES", "31/02/2024", ""},
        {"ES", "29/02/1900", "19000229"}, // every fourth year is a leap year
        {"ES", "29/02/2023", ""},
        {"ES", "0/3/24", ""},
        {"ES", "5/0/24", ""},
        {"ES", "5/3/", ""},
        {"ES", "5//24", ""},
        {"ES", "5/3/0", "00000305"},      // a year of 0 counts; only an empty year does not
        {"ES", "5/3/024", "00240305"},    // only two characters go through the century rule
        {"ES", "5/13/24", ""},
        {"ES", "20240305", "20240305"},   // no separator: taken as stored already
        {"ES", "abc", "abc"},
        {"FR", "1/2/03", "20030201"},
        {"IT", "1/2/03", "20030201"},
    };
    for (const ParseCase& c : cases) {
        language(c.language);
        EXPECT_EQ(parse(c.typed), c.date) << c.language << " " << c.typed;
    }
}

TEST_F(DatesTest, EmptyTypedDateIsTodayUnlessSwitchedOff) {
    EXPECT_EQ(parse(""), "20240611");
    g_auxstat = kAuxEmptyDateStaysEmpty;
    EXPECT_EQ(parse(""), "        ");
}

TEST_F(DatesTest, CenturyRuleFollowsTheBaseAndBreakYears) {
    const struct {
        int yy;
        int year;
    } defaults[] = {{0, 2000}, {79, 2079}, {80, 1980}, {99, 1999}};
    for (const auto& c : defaults) EXPECT_EQ(year_from_two_digits(c.yy), c.year) << c.yy;

    g_base_year = 1900;
    g_break_year = 50;
    EXPECT_EQ(year_from_two_digits(49), 1949);
    EXPECT_EQ(year_from_two_digits(50), 1850);
    EXPECT_EQ(parse("1/1/49"), "19490101");
}

struct FormatCase {
    const char* language;
    const char* date;
    int style;
    const char* shown;
};

TEST_F(DatesTest, DisplayStyles) {
    const FormatCase cases[] = {
        {"ES", "20240305", date_style::kAsStored, "20240305"},
        {"ES", "20240305", date_style::kShort, "05-03-24"},
        {"EN", "20240305", date_style::kShort, "03-05-24"},
        {"ES", "20240305", date_style::kLong, "05-03-2024"},
        {"EN", "20240305", date_style::kLong, "03-05-2024"},
        {"ES", "20240305", date_style::kMonthYear, "Mar 2024"},
        {"ES", "20240305", date_style::kWords, "05 de Marzo de 2024"},
        {"ES", "20241201", date_style::kWords, "01 de Diciembre de 2024"},
        {"ES", "00050101", date_style::kLong, "01-01-0005"},
        {"ES", "20240305", 5, ""},
        {"ES", "20240230", date_style::kShort, "        "},
        {"ES", "20240230", date_style::kLong, "          "},
        {"ES", "20240230", date_style::kWords, ""},
        {"ES", "20240230", date_style::kAsStored, ""},
        {"ES", "2024", date_style::kShort, "        "},     // too short to be a date
        {"ES", "       1", date_style::kLong, "          "},
        {"ES", "", date_style::kLong, "11-06-2024"},      // empty is today
    };
    for (const FormatCase& c : cases) {
        language(c.language);
        EXPECT_EQ(format(c.date, c.style), c.shown) << c.language << " " << c.date << " " << c.style;
    }
}

TEST_F(DatesTest, EmptyDateStaysBlankWhenSwitchedOff) {
    g_auxstat = kAuxEmptyDateStaysEmpty;
    EXPECT_EQ(format("", date_style::kShort), "        ");
    EXPECT_EQ(format("", date_style::kWords), "");
}

TEST_F(DatesTest, FunctionValueParsesTypedDatesFirst) {
    EXPECT_EQ(str(date_format_value(strval_of("20240305"), 2)), "05-03-2024");
    EXPECT_EQ(str(date_format_value(strval_of("5/3/24"), 2 | 128)), "05-03-2024");   // style from bits 0 to 6
    // An impossible typed date shows today, as an empty date does.
    EXPECT_EQ(str(date_format_value(strval_of("31/02/2024"), 1)), "11-06-24");
    g_auxstat = kAuxEmptyDateStaysEmpty;
    EXPECT_EQ(str(date_format_value(strval_of("31/02/2024"), 1)), "        ");
}

TEST_F(DatesTest, DateTextsAndNumbers) {
    const struct {
        std::int64_t number;
        const char* text;
    } texts[] = {{20240229, "20240229"}, {20230229, ""}, {19000229, "19000229"}, {50101, "00050101"},
                 {-20240101, ""},        {100000101, ""}, {20241301, ""},        {20240100, ""}};
    for (const auto& c : texts) EXPECT_EQ(str(date_text(c.number)), c.text) << c.number;

    const auto date = strval_of("20240305");
    EXPECT_EQ(date_number(date, DateUnit::Day), 5);
    EXPECT_EQ(date_number(date, DateUnit::Month), 3);
    EXPECT_EQ(date_number(date, DateUnit::Year), 2024);
    EXPECT_EQ(date_number(date, DateUnit::Whole), 20240305);
    EXPECT_EQ(date_number(strval_of("2024030"), DateUnit::Whole), 0);
}

struct ShiftCase {
    const char* date;
    std::int64_t amount;
    DateUnit unit;
    std::int64_t result;
};

TEST_F(DatesTest, AddingToDates) {
    const ShiftCase cases[] = {
        {"20240131", 1, DateUnit::Month, 20240229},   // the day is cut to the new month
        {"20240331", 1, DateUnit::Month, 20240430},
        {"20240315", -3, DateUnit::Month, 20231215},
        {"20240115", 25, DateUnit::Month, 20260215},
        {"20241231", 1, DateUnit::Day, 20250101},
        {"20240301", -1, DateUnit::Day, 20240229},
        {"19000228", 1, DateUnit::Day, 19000229},
        {"20240229", 1, DateUnit::Year, 20250301},    // carried, not cut
        {"20240229", 4, DateUnit::Year, 20280229},
        {"20240305", 0, DateUnit::Whole, 20240305},
        {"20240231", 0, DateUnit::Whole, 20240302},   // normalised
        {"20240305", 10000, DateUnit::Day, 20510722},
        {"2024", 5, DateUnit::Day, 0},
    };
    for (const ShiftCase& c : cases)
        EXPECT_EQ(date_shift(strval_of(c.date), c.amount, c.unit), c.result) << c.date << " " << c.amount;
}

TEST_F(DatesTest, DifferencesBetweenDates) {
    const ShiftCase cases[] = {
        {"20240310", 20240301, DateUnit::Day, 9},
        {"20240301", 20240215, DateUnit::Day, 15},
        {"20240215", 20240301, DateUnit::Day, -15},
        {"20241231", 20240101, DateUnit::Day, 365},
        // Whole years count 365 days: the real calendar says 380 and 366.
        {"20250301", 20240215, DateUnit::Day, 379},
        {"20250101", 20240101, DateUnit::Day, 365},
        {"20240305", 20230305, DateUnit::Year, 1},
        {"20240305", 20221105, DateUnit::Month, 16},
        {"20240305", 20221105, DateUnit::Whole, 0},
        {"20240305", 10001, DateUnit::Year, 2023},    // 10001 is already a date number
    };
    for (const ShiftCase& c : cases)
        EXPECT_EQ(date_shift(strval_of(c.date), c.amount, c.unit), c.result) << c.date << " " << c.amount;
}

// An independent count of days from the year 0 with this calendar's leap
// rule (every fourth year, no century exception).
std::int64_t day_index(std::int64_t y, std::int64_t m, std::int64_t d) {
    static constexpr int kCumulative[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leap = y % 4 == 0;
    return y * 365 + (y + 3) / 4 + kCumulative[m - 1] + (leap && m > 2 ? 1 : 0) + d;
}

// The date number of a day index, found by the same independent count.
std::int64_t date_of_index(std::int64_t index) {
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

std::int64_t shift(std::int64_t date, std::int64_t amount) {
    core::ScratchScope scope;
    return date_shift(strval_of(text_of(date)), amount, DateUnit::Day);
}

TEST_F(DatesTest, DayArithmeticAgreesWithAnIndependentCalendar) {
    const std::int64_t amounts[] = {-5000, -1461, -400, -366, -31, -1, 1, 28, 29, 365, 366, 1461, 9999};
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
                EXPECT_EQ(shift(date_of_index(a), date_of_index(b)), a - b)
                    << date_of_index(a) << " - " << date_of_index(b);
            }
        }
    }
}

TEST_F(DatesTest, TodayComesFromTheClock) {
    EXPECT_EQ(date_today(), kToday);
    platform::os_set_local_clock(nullptr);
    const std::int32_t today = date_today();
    EXPECT_TRUE(date_valid(today / 10000, today / 100 % 100, today % 100)) << today;
}

TEST_F(DatesTest, ErrorValuesPassThrough) {
    EXPECT_EQ(core::strval_error_of(date_parse(core::strval_error(146))), 146);
    EXPECT_EQ(core::strval_error_of(date_format(core::strval_error(150), 1)), 150);
    EXPECT_EQ(date_shift(core::strval_error(150), 1, DateUnit::Day), 0);
}

}  // namespace
}  // namespace vtl::expr
