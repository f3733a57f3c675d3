// Dates: date numbers (year x 10000 + month x 100 + day) and date texts
// (the eight digits YYYYMMDD), typed dates read with the century rule,
// dates shown in their display styles with the locale's month names, date
// arithmetic, and today's date. The calendar has a leap day in every year
// divisible by 4 (no century exception): stored files rely on it. A text
// shorter than eight characters is never a valid date. Texts built here are
// arena results at the caller's level; an error value given as input passes
// through.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/strval.h"

namespace vtl::expr {

inline constexpr std::int64_t kDateYear = 10000;    // the key constant .datey
inline constexpr std::int64_t kDateMonth = 100;     // the key constant .datem
inline constexpr std::size_t kDateTextLen = 8;
inline constexpr int kMaxYear = 9999;

// Units of date arithmetic and parts of a date number, as FN#VALN's kinds
// "DMYV" number them.
enum class DateUnit : int { Day = 1, Month = 2, Year = 4, Whole = 15 };

// Display styles of date_format; any other style gives the empty text.
namespace date_style {
inline constexpr int kAsStored = 0;    // the date text as it came
inline constexpr int kShort = 1;       // 05-03-24 (month first outside ES, FR, IT)
inline constexpr int kLong = 2;        // 05-03-2024
inline constexpr int kMonthYear = 3;   // Mar 2024
inline constexpr int kWords = 4;       // the locale's long date: 05 de Marzo de 2024
}  // namespace date_style

// FN$DATE reads the style from these bits of its format argument.
inline constexpr int kDateStyleBits = 0x7F;

// A second date number rather than an amount in date_shift.
inline constexpr std::int64_t kFirstDateNumber = 10001;

int date_month_length(std::int64_t year, std::int64_t month);
bool date_valid(std::int64_t year, std::int64_t month, std::int64_t day);

// YYYYMMDD, or the empty text when the number is not a valid date.
core::StrVal date_text(std::int64_t number);

// The day, month or year of a date text (day from its last two characters,
// month from the two before, year from its first four), or the whole date
// number; 0 for a text shorter than eight characters.
std::int64_t date_number(core::StrVal date, DateUnit part);

// _BYEAR + yy when yy < _BKYEAR, else _BYEAR + yy - 100.
int year_from_two_digits(int yy);

// A typed date as YYYYMMDD, or the empty text when it is not a date. The
// first of "-", "." or "/" (outside quotes) separates all three fields, day
// first in ES, FR and IT and month first elsewhere; a two-character year goes
// through the century rule; blanks around a field do not count. Six
// characters without a separator are DDMMYY. Any other text without a
// separator is taken as YYYYMMDD already and comes back unchanged; the empty
// text gives today (unless _AUXSTAT bit 64), else eight blanks.
core::StrVal date_parse(core::StrVal typed);

// The display text of a date text in a style. The empty date is today unless
// _AUXSTAT bit 64 is set. An invalid date gives 8 blanks in style 1, 10 in
// style 2 and the empty text in the others.
core::StrVal date_format(core::StrVal date, int style);

// FN$DATE: a value holding "-", "." or "/" is a typed date and is parsed
// first (so an impossible typed date shows today unless _AUXSTAT bit 64);
// the style is the low seven bits of `format`. Numbers come as their
// canonical text.
core::StrVal date_format_value(core::StrVal value, int format);

// Date arithmetic on a date text. An amount of kFirstDateNumber or more is a
// second date number and the result is the difference date - amount in the
// unit: years, months (years x 12 plus months), or days (the days within the
// date's year exactly, plus 365 for each whole year: leap days of whole years
// are not counted); Whole gives 0. A smaller amount is added to the day, the
// month (the day then cut to the new month's length) or the year, and the
// date is normalised (months carry into years, days into months, both ways);
// the result is the date number. 0 for a text shorter than eight characters.
std::int64_t date_shift(core::StrVal date, std::int64_t amount, DateUnit unit);

// Today's local date as a date number, from the context's clock.
std::int32_t date_today();

}  // namespace vtl::expr
