/*
 * Converts between date numbers, date texts, typed dates and display texts, and does date
 * arithmetic. Texts are read by position (year from the first four characters, month and day from
 * the last four) into a year, month and day triple, checked with date_valid and written back with
 * zero-padded digits. Typed dates are split on their first separator in the locale's field order
 * and completed with the century rule. Shifts add to one unit of the triple and then normalise it,
 * stepping through months with date_month_length. Every text result is built in a scratch scope
 * and copied out to the caller's level.
 */
#include "expr/formatting/dates.h"

#include "platform/os_clock.h"

#include <cstring>

#include "core/arena.h"
#include "core/blocks.h"
#include "core/lists.h"
#include "core/number_text.h"
#include "core/search.h"
#include "core/text_ops.h"
#include "expr/formatting/locale.h"

namespace vtl::expr {

using core::StrVal;

namespace {

constexpr std::string_view kDateSeparators = "-./";
constexpr std::size_t kDdmmyyLen = 6;
constexpr std::size_t kShortDisplayLen = 8;    // blanks for an invalid date in style 1
constexpr std::size_t kLongDisplayLen = 10;    // and in style 2
constexpr std::size_t kShortMonthName = 3;
constexpr std::string_view kMonthYearTemplate = "[M] [Y]";
constexpr std::size_t kTokenLen = 3;           // "[D]", "[M]", "[Y]"
// Subtracted in the century rule to fall back into the previous century.
constexpr int kFirstYearOfPreviousCentury = 100;

// Four years hold exactly one leap day: 1461 days bring a date to the same
// day four years on. Shifting by whole cycles keeps the arithmetic short.
constexpr std::int64_t kDaysPerCycle = 4 * 365 + 1;
constexpr int kYearsPerCycle = 4;
constexpr int kDaysPerYear = 365;

// Amounts beyond this land far outside the years 0 to 9999 either way; the
// bound only keeps the arithmetic in range.
constexpr std::int64_t kMaxShiftAmount = 100'000'000;

// Rounds toward minus infinity, unlike plain division: floor_div(-1, 12) is -1, where -1 / 12 is
// 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if (a % b != 0 && a < 0) --q;
    return q;
}

std::int64_t read_int(std::string_view t) { return core::text_leading_int(core::strval_of(t)); }

// Fills from the right with zero padding; a value wider than `width` keeps only its low digits.
void put_digits(char* out, std::int64_t value, int width) {
    for (int k = width; k-- > 0;) {
        out[k] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

struct Ymd {
    std::int64_t year = 0;
    std::int64_t month = 0;
    std::int64_t day = 0;
};

// A date text read by position; false for a text too short to be a date.
bool read_date(std::string_view t, Ymd& out) {
    if (t.size() < kDateTextLen) return false;
    out.year = read_int(t.substr(0, 4));
    out.month = read_int(t.substr(t.size() - 4, 2));
    out.day = read_int(t.substr(t.size() - 2, 2));
    return true;
}

// For example year 2024, month 3 and day 5 give 20240305.
std::int64_t number_of(const Ymd& d) { return d.year * kDateYear + d.month * kDateMonth + d.day; }

StrVal blanks(std::size_t n) {
    core::ScratchScope scope;
    char* p = core::arena_alloc_ptr(static_cast<std::uint32_t>(n), ' ');
    if (p == nullptr) return core::strval_error(core::err::kOutOfMemory);
    return scope.copy_out(StrVal{p, static_cast<std::uint16_t>(n)});
}

// With the _AUXSTAT bit clear an empty date stands for today.
bool today_for_empty() { return (format_sysvar(sysvar::kAuxStat) & kAuxEmptyDateStaysEmpty) == 0; }

// Every "[D]", "[M]" and "[Y]" of the template replaced; answers the length
// and writes into out when it is given.
std::size_t fill_template(std::string_view tpl, std::string_view day, std::string_view month,
                          std::string_view year, char* out) {
    std::size_t n = 0;
    auto put = [&](std::string_view piece) {
        // Called first with a null `out` to measure the length, then again to write it: "[M] [Y]"
        // with "Mar" and "2024" gives 8.
        if (out != nullptr && !piece.empty()) std::memcpy(out + n, piece.data(), piece.size());
        n += piece.size();
    };
    for (std::size_t k = 0; k < tpl.size();) {
        const std::string_view token = tpl.substr(k, kTokenLen);
        if (token == "[D]") put(day);
        else if (token == "[M]") put(month);
        else if (token == "[Y]") put(year);
        else {
            put(tpl.substr(k, 1));
            ++k;
            continue;
        }
        k += kTokenLen;
    }
    return n;
}

std::int64_t month_difference_days(std::int64_t year, std::int64_t from, std::int64_t to) {
    // Days of the months stepped over while bringing month `from` to `to`
    // within `year`: positive going down, negative going up.
    std::int64_t days = 0;
    // For example from 3 to 1 in 2024 adds January and February: 31 + 29 = 60.
    for (std::int64_t m = to; m < from; ++m) days += date_month_length(year, m);
    for (std::int64_t m = from; m < to; ++m) days -= date_month_length(year, m);
    return days;
}

// Months below 1 or above 12 borrow from or carry into the year.
void normalise_month(Ymd& d) {
    // For example month 14 gives floor_div(13, 12) = 1, so one year on and month 2; month 0 gives
    // -1, so one year back and month 12.
    const std::int64_t years = floor_div(d.month - 1, 12);
    d.year += years;
    d.month -= 12 * years;
}

// Then days carry into the following months, or borrow from the previous.
void normalise(Ymd& d) {
    normalise_month(d);
    // Whole four-year cycles move the day into 1 to 1461 first, so the loop below steps at most
    // about 48 months. Day 0 of March 2024 becomes day 1461 of March 2020, which the loop walks to
    // 29 February 2024.
    const std::int64_t cycles = floor_div(d.day - 1, kDaysPerCycle);
    d.year += kYearsPerCycle * cycles;
    d.day -= kDaysPerCycle * cycles;
    while (d.day > date_month_length(d.year, d.month)) {
        d.day -= date_month_length(d.year, d.month);
        if (++d.month > 12) {
            d.month = 1;
            ++d.year;
        }
    }
}


}  // namespace

int date_month_length(std::int64_t year, std::int64_t month) {
    switch (month) {
        case 2: return year % 4 == 0 ? 29 : 28;
        case 4:
        case 6:
        case 9:
        case 11: return 30;
        // Any other month number, out-of-range ones included, gives 31.
        default: return 31;
    }
}

bool date_valid(std::int64_t year, std::int64_t month, std::int64_t day) {
    return year >= 0 && year <= kMaxYear && month >= 1 && month <= 12 && day >= 1 &&
           day <= date_month_length(year, month);
}

StrVal date_text(std::int64_t number) {
    // Negative numbers, like invalid dates, give the empty text.
    if (number < 0) return core::arena_text({});
    // For example 20240305 splits into year 2024, month 3 and day 5.
    const Ymd d{number / kDateYear, number / kDateMonth % 100, number % 100};
    if (!date_valid(d.year, d.month, d.day)) return core::arena_text({});
    char out[kDateTextLen];
    put_digits(out, d.year, 4);
    put_digits(out + 4, d.month, 2);
    put_digits(out + 6, d.day, 2);
    return core::arena_text(std::string_view(out, kDateTextLen));
}

std::int64_t date_number(StrVal date, DateUnit part) {
    Ymd d;
    if (!read_date(date.view(), d)) return 0;
    switch (part) {
        case DateUnit::Day: return d.day;
        case DateUnit::Month: return d.month;
        case DateUnit::Year: return d.year;
        case DateUnit::Whole: return number_of(d);
    }
    // Reached only for a part outside the four named values.
    return number_of(d);
}

int year_from_two_digits(int yy) {
    const int base = format_sysvar(sysvar::kBaseYear);
    // For example, with _BYEAR 2000 and _BKYEAR 50, 24 gives 2024 and 75 gives 1975.
    return yy < format_sysvar(sysvar::kBreakYear) ? base + yy : base + yy - kFirstYearOfPreviousCentury;
}

StrVal date_parse(StrVal typed) {
    if (!typed.is_text()) return typed;
    core::ScratchScope scope;
    std::string_view t = typed.view();
    // `at` is the position of the first separator, the one that splits every field below.
    std::uint16_t at = core::find_any(typed, kDateSeparators, false);
    char rewritten[kDateTextLen];
    if (at == core::kNotFound) {
        if (t.size() == kDdmmyyLen) {
            // DDMMYY, put in the language's order for the fields below.
            const bool day_first = locale_day_first();
            // "050324" becomes "05-03-24" when the day comes first and "03-05-24" otherwise, so
            // either field order below reads day 05 and month 03.
            const std::string_view first = day_first ? t.substr(0, 2) : t.substr(2, 2);
            const std::string_view second = day_first ? t.substr(2, 2) : t.substr(0, 2);
            std::memcpy(rewritten, first.data(), 2);
            rewritten[2] = '-';
            std::memcpy(rewritten + 3, second.data(), 2);
            rewritten[5] = '-';
            std::memcpy(rewritten + 6, t.data() + 4, 2);
            t = std::string_view(rewritten, kDateTextLen);
            // Points at the '-' just written, the separator of the rewritten text.
            at = 2;
        } else if (!t.empty()) {
            return scope.copy_out(typed);
        } else {
            // A today that is not a valid date, like an empty text kept empty, turns into eight
            // blanks.
            StrVal today = today_for_empty() ? date_text(date_today()) : core::strval_empty();
            if (today.len == 0) today = blanks(kDateTextLen);
            return scope.copy_out(today);
        }
    }
    const char sep = t[at];
    const StrVal text = core::strval_of(t);
    // Field n of the text split on the separator, blanks trimmed from both ends.
    auto field = [&](int n) { return core::text_trim(core::list_field(text, sep, n), core::kTrimBoth).view(); };
    const bool day_first = locale_day_first();
    const std::string_view day_field = field(day_first ? 1 : 2);
    const std::string_view month_field = field(day_first ? 2 : 1);
    const std::string_view year_field = field(3);
    Ymd d{read_int(year_field), read_int(month_field), read_int(day_field)};
    // A missing field, or a day or month of 0, gives the empty text.
    if (day_field.empty() || month_field.empty() || year_field.empty() || d.day == 0 || d.month == 0)
        return scope.copy_out(core::strval_empty());
    // Only a year of exactly two characters goes through the century rule; a year of any other
    // length is taken as written.
    if (year_field.size() == 2) d.year = year_from_two_digits(static_cast<int>(d.year));
    if (!date_valid(d.year, d.month, d.day)) return scope.copy_out(core::strval_empty());
    return scope.copy_out(date_text(number_of(d)));
}

StrVal date_format(StrVal date, int style) {
    if (!date.is_text()) return date;
    core::ScratchScope scope;
    std::string_view t = date.view();
    if (t.empty() && today_for_empty()) {
        const StrVal today = date_text(date_today());
        // An error from building today's text passes out unchanged.
        if (!today.is_text()) return scope.copy_out(today);
        t = today.view();
    }
    Ymd d;
    // An empty date still here (the _AUXSTAT bit set) fails read_date, so it gets the blanks or
    // the empty text.
    if (!read_date(t, d) || !date_valid(d.year, d.month, d.day)) {
        if (style == date_style::kShort) return scope.copy_out(blanks(kShortDisplayLen));
        if (style == date_style::kLong) return scope.copy_out(blanks(kLongDisplayLen));
        return scope.copy_out(core::strval_empty());
    }
    char day[2];
    char month[2];
    char year[4];
    put_digits(day, d.day, 2);
    put_digits(month, d.month, 2);
    put_digits(year, d.year, 4);
    const std::string_view day_text(day, 2);
    const std::string_view month_text(month, 2);

    switch (style) {
        // Gives back the text read, which is today's text when the input was empty.
        case date_style::kAsStored: return scope.copy_out(core::strval_of(t));
        case date_style::kShort:
        case date_style::kLong: {
            const bool day_first = locale_day_first();
            // 5 March 2024 with the day first gives "05-03-24" in the short style and "05-03-2024"
            // in the long one.
            const std::string_view year_text = style == date_style::kShort ? std::string_view(year + 2, 2)
                                                                           : std::string_view(year, 4);
            char out[kLongDisplayLen];
            std::size_t n = 0;
            for (const std::string_view piece : {day_first ? day_text : month_text, day_first ? month_text : day_text,
                                                 year_text}) {
                if (n != 0) out[n++] = '-';
                std::memcpy(out + n, piece.data(), piece.size());
                n += piece.size();
            }
            return scope.copy_out(core::strval_make(out, n));
        }
        case date_style::kMonthYear:
        case date_style::kWords: {
            const Locale& l = locale_current();
            // Month lies in 1 to 12 here, since date_valid has passed.
            std::string_view name = l.months[d.month - 1];
            if (style == date_style::kMonthYear) name = name.substr(0, kShortMonthName);
            const std::string_view tpl = style == date_style::kMonthYear ? kMonthYearTemplate : l.long_date;
            const std::string_view year_text(year, 4);
            // Measured first so that an oversized result is refused before any arena space is
            // taken.
            const std::size_t len = fill_template(tpl, day_text, name, year_text, nullptr);
            if (len > core::kMaxText) return core::strval_error(core::err::kStringTooLong);
            char* out = core::arena_alloc_ptr(static_cast<std::uint32_t>(len), core::kNoFill);
            if (out == nullptr) return core::strval_error(core::err::kOutOfMemory);
            fill_template(tpl, day_text, name, year_text, out);
            return scope.copy_out(StrVal{out, static_cast<std::uint16_t>(len)});
        }
        default: return scope.copy_out(core::strval_empty());
    }
}

StrVal date_format_value(StrVal value, int format) {
    if (!value.is_text()) return value;
    // For example format 0x83 gives style 3.
    const int style = format & kDateStyleBits;
    if (value.view().find_first_of(kDateSeparators) == std::string_view::npos) return date_format(value, style);
    core::ScratchScope scope;
    return scope.copy_out(date_format(date_parse(value), style));
}

std::int64_t date_shift(StrVal date, std::int64_t amount, DateUnit unit) {
    Ymd d;
    if (!read_date(date.view(), d)) return 0;
    // Amounts of 10001 or more are second date numbers, and the result is a difference.
    if (amount >= kFirstDateNumber) {
        const Ymd other{amount / kDateYear, amount / kDateMonth % 100, amount % 100};
        const std::int64_t years = d.year - other.year;
        switch (unit) {
            case DateUnit::Year: return years;
            case DateUnit::Month: return years * 12 + (d.month - other.month);
            case DateUnit::Day:
                // For example 20240305 against 20230110 gives (5 - 10) + (31 + 29) + 365 = 420
                // days; the month lengths are those of the date's year.
                return (d.day - other.day) + month_difference_days(d.year, d.month, other.month) +
                       kDaysPerYear * years;
            case DateUnit::Whole: return 0;
        }
        return 0;
    }
    // Only negative amounts need the bound, since positive ones this large took the branch above.
    if (amount < -kMaxShiftAmount) amount = -kMaxShiftAmount;
    switch (unit) {
        case DateUnit::Day: d.day += amount; break;
        case DateUnit::Month: {
            d.month += amount;
            normalise_month(d);
            const std::int64_t length = date_month_length(d.year, d.month);
            // For example 20240131 plus one month gives February 2024, with the day cut to 29.
            if (d.day > length) d.day = length;
            break;
        }
        case DateUnit::Year: d.year += amount; break;
        case DateUnit::Whole: break;
    }
    // Normalising also settles a year shift: 20240229 plus one year has day 29 of a 28-day
    // February and becomes 20250301.
    normalise(d);
    return number_of(d);
}

std::int32_t date_today() { return platform::os_local_now().date; }

}  // namespace vtl::expr
