/*
 * Packs dates into the six-character compact form and reads them back as eight digits. Packing
 * trims the value, accepts only six or eight digits, takes the century from the value or the
 * century rule, then shifts the tens digit of 2000s years and blanks leading zeros of month and
 * day. Unpacking rebuilds the century from the first stored character and turns every blank back
 * into '0'.
 */
#include "expr/formatting/compact_dates.h"

#include <algorithm>

#include "expr/formatting/dates.h"
#include "expr/formatting/locale.h"

namespace vtl::expr {

namespace {

// The stored tens digit of 2000 to 2099 is this much above its digit.
constexpr int kCenturyLetterShift = 17;
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2099;
constexpr int kSecondCentury = 2000;
constexpr int kCenturyYears = 100;
// Offsets of the month and the day within the stored YYMMDD.
constexpr std::size_t kMonthAt = 2;
constexpr std::size_t kDayAt = 4;

std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool all_digits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects two digit characters; the callers check all_digits first.
int two_digits(std::string_view s) { return (s[0] - '0') * 10 + (s[1] - '0'); }

}  // namespace

bool compact_date_applies(char type, int width) {
    return type == 'F' && width == static_cast<int>(kCompactDateWidth) &&
           (format_sysvar(sysvar::kCompat) & kCompatCompactDates) != 0;
}

bool compact_date_pack(std::string_view value, CompactDate& out) {
    const std::string_view v = trim(value);
    if (v.empty()) {
        out.fill(' ');
        return true;
    }
    if (!all_digits(v) || (v.size() != kCompactDateDigits && v.size() != kCompactDateWidth)) return false;
    // Both accepted forms end in YYMMDD, the part that is stored.
    const std::string_view yymmdd = v.substr(v.size() - kCompactDateWidth);
    // For example "20240305" gives 20 x 100 + 24 = 2024, while "240305" passes 24 through
    // year_from_two_digits.
    const int year = v.size() == kCompactDateDigits ? two_digits(v) * kCenturyYears + two_digits(v.substr(2))
                                                    : year_from_two_digits(two_digits(v));
    if (year < kFirstYear || year > kLastYear) return false;
    std::copy(yymmdd.begin(), yymmdd.end(), out.begin());
    // For example 2024 stores its '2' as '2' + 17 = 'C', so "240305" becomes "C40305".
    if (year >= kSecondCentury) out[0] = static_cast<char>(out[0] + kCenturyLetterShift);
    if (out[kMonthAt] == '0') out[kMonthAt] = ' ';
    if (out[kDayAt] == '0') out[kDayAt] = ' ';
    return true;
}

ExpandedDate compact_date_unpack(std::string_view stored) {
    ExpandedDate out;
    out.fill(' ');
    if (trim(stored).empty()) return out;
    // A letter means 20xx and is shifted back to its digit, a digit means 19xx; any other
    // character is kept as the tens digit with a blank century that becomes "00".
    const char first = stored[0];
    if (first >= 'A' && first <= 'Z') {
        out[0] = '2';
        out[1] = '0';
        out[2] = static_cast<char>(first - kCenturyLetterShift);
    } else if (first >= '0' && first <= '9') {
        out[0] = '1';
        out[1] = '9';
        out[2] = first;
    } else {
        out[2] = first;
    }
    // At most five characters follow the first; any shorter stored text leaves blanks that the
    // loop below turns into zeros.
    const std::size_t rest = std::min(stored.size() - 1, kCompactDateDigits - 3);
    std::copy_n(stored.begin() + 1, rest, out.begin() + 3);
    // Blanks here, such as the blanked leading zeros, become '0': "C4 3 5" reads back as
    // "20240305".
    for (char& c : out)
        if (c == ' ') c = '0';
    return out;
}

}  // namespace vtl::expr
