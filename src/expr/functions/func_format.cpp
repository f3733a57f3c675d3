// Formatting functions: FN#VALN (typed numbers and date arithmetic),
// FN$DATE, FN$MASK and TIME$. The formatting itself lives in the format_*,
// locale and dates modules; these read the arguments and choose.
#include <string_view>


#include "core/arena.h"
#include "core/file_service_names.h"
#include "core/lists.h"
#include "core/number_text.h"
#include "core/text_ops.h"
#include "expr/formatting/dates.h"
#include "expr/formatting/format_mask.h"
#include "expr/formatting/format_number.h"
#include "expr/functions/context.h"
#include "expr/functions/func_library.h"
#include "platform/os_clock.h"
#include "expr/values/numbers.h"

namespace vtl::expr::fn {

namespace {

namespace err = core::err;

// FN#VALN kinds: a typed number, or a date part by its unit.
constexpr std::string_view kValueKinds = "N,D,M,Y,V";
constexpr DateUnit kKindUnits[] = {DateUnit::Day, DateUnit::Day, DateUnit::Month, DateUnit::Year, DateUnit::Whole};
constexpr int kKindNumber = 1;

constexpr std::string_view kTypedDateSeparators = "-./";
// A date no calendar holds: shown as blanks, never as today.
constexpr std::string_view kNoDateText = "00000000";

// FN$DATE and TIME$ flag: the text names a file whose date or time is wanted.
constexpr std::int64_t kFromFile = 128;
constexpr std::int64_t kDefaultMaskFlags = kMaskAuto;

// TIME$ flags.
constexpr std::int64_t kTimeColons = 1;
constexpr std::int64_t kTimeSeconds = 2;
constexpr std::int64_t kTimeMillis = 4;
constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::int64_t kMinutesPerHour = 60;
constexpr int kMillisDigits = 3;
constexpr int kTimeFieldsMax = 3;
// Hours are shown with two digits at least and held below this.
constexpr std::int64_t kHoursMax = 9999;

std::int32_t time_of_day() { return platform::os_local_now().ms_of_day; }

// A typed time "h:m:s.fff" (one field is seconds, two minutes and seconds,
// three hours, minutes and seconds) in milliseconds. The fraction is read
// as the fraction of a second it is: ".5" is 500 milliseconds.
std::int64_t parse_time(std::string_view t) {
    std::int64_t fields[kTimeFieldsMax] = {};
    int count = 0;
    std::int64_t millis = 0;
    std::size_t at = 0;
    while (at <= t.size() && count < kTimeFieldsMax) {
        std::size_t end = t.find(':', at);
        if (end == std::string_view::npos) end = t.size();
        std::string_view field = t.substr(at, end - at);
        const std::size_t dot = field.find('.');
        if (dot != std::string_view::npos) {
            std::int64_t scale = 100;
            for (std::size_t i = dot + 1; i < field.size() && scale > 0; ++i, scale /= 10) {
                if (field[i] < '0' || field[i] > '9') break;
                millis += (field[i] - '0') * scale;
            }
            field = field.substr(0, dot);
        }
        fields[count++] = core::text_leading_int(core::strval_of(field));
        if (end == t.size()) break;
        at = end + 1;
    }
    std::int64_t seconds = 0;
    for (int i = 0; i < count; ++i) seconds = seconds * kSecondsPerMinute + fields[i];
    const std::int64_t total = seconds * kMsPerSecond + millis;
    return total < 0 ? 0 : total;
}

void put_number(std::string& out, std::int64_t v, int width) {
    std::string digits = std::to_string(v);
    while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), '0');
    out += digits;
}

}  // namespace

ErrCode value_of(const FuncCall& call) {
    const ExprArgs& a = call.args;
    Value amount;
    if (ErrCode e = arg_any_or(a, 3, 0, &amount)) return e;
    StrVal kind, text;
    if (ErrCode e = expr_arg_text(a, 2, core::strval_of("N"), &kind)) return e;
    if (ErrCode e = expr_arg_text(a, 1, core::strval_empty(), &text)) return e;
    const int k = core::list_index(core::strval_of(kValueKinds), kind, ',');
    if (k == 0) return err::kSyntaxError;
    if (k == kKindNumber) {
        std::int64_t n = 0;
        if (ErrCode e = num_from_text(fmt_unformat(text), &n)) return e;
        return push_number(n);
    }
    // A date part: date arithmetic by the kind's unit. A text amount is a
    // second date (YYYYMMDD) and gives a difference; without an amount the
    // result is the date's own number. A typed date is read first.
    const std::int64_t b = amount.text ? core::text_leading_int(amount.s) : num_div_rounded(amount.n, num_unit());
    StrVal date = text;
    if (text.view().find_first_of(kTypedDateSeparators) != std::string_view::npos) date = date_parse(text);
    return push_integer(date_shift(date, b, kKindUnits[k - 1]));
}

ErrCode date_text_of(const FuncCall& call) {
    const ExprArgs& a = call.args;
    std::int64_t format = 0;
    if (ErrCode e = expr_arg_int(a, 2, 0, &format)) return e;
    StrVal value;
    if (ErrCode e = arg_as_text(a, 1, &value)) return e;
    if ((format & kFromFile) != 0) {
        const std::int32_t day = core::file_date(value, core::FileTime::Written, core::FileDateForm::Date);
        value = day == core::kNoDate ? core::strval_of(kNoDateText) : date_text(day);
        if (ErrCode e = core::strval_error_of(value)) return e;
        if (value.len == 0) value = core::strval_of(kNoDateText);
    }
    return push_text(date_format_value(value, static_cast<int>(format & 0xFFFF)));
}

ErrCode masked(const FuncCall& call) {
    const ExprArgs& a = call.args;
    std::int64_t flags = kDefaultMaskFlags;
    if (ErrCode e = expr_arg_int(a, 3, kDefaultMaskFlags, &flags)) return e;
    StrVal value, mask;
    if (ErrCode e = arg_as_text(a, 2, &value)) return e;
    if (ErrCode e = expr_arg_text(a, 1, core::strval_empty(), &mask)) return e;
    return push_text(fmt_mask(mask, value, static_cast<int>(flags)));
}

ErrCode time_text(const FuncCall& call) {
    const ExprArgs& a = call.args;
    std::int64_t flags = 0;
    if (ErrCode e = expr_arg_int(a, 2, 0, &flags)) return e;
    StrVal time;
    if (ErrCode e = expr_arg_text(a, 1, core::strval_empty(), &time)) return e;
    std::int64_t ms = 0;
    if ((flags & kFromFile) != 0) {
        const std::int32_t t = core::file_date(time, core::FileTime::Written, core::FileDateForm::TimeOfDay);
        if (t == core::kNoDate) return push_text(core::strval_empty());
        ms = t;
    } else {
        const StrVal trimmed = core::text_trim(time, core::kTrimBoth);
        ms = trimmed.len == 0 ? time_of_day() : parse_time(trimmed.view());
    }
    const std::int64_t seconds = ms / kMsPerSecond;
    std::int64_t hours = seconds / (kSecondsPerMinute * kMinutesPerHour);
    if (hours > kHoursMax) hours = kHoursMax;
    const std::string_view sep = (flags & kTimeColons) != 0 ? ":" : "";
    std::string out;
    put_number(out, hours, 2);
    out += sep;
    put_number(out, seconds / kSecondsPerMinute % kMinutesPerHour, 2);
    if ((flags & kTimeSeconds) != 0) {
        out += sep;
        put_number(out, seconds % kSecondsPerMinute, 2);
    }
    if ((flags & kTimeMillis) != 0) {
        out += '.';
        put_number(out, ms % kMsPerSecond, kMillisDigits);
    }
    return push_text(core::strval_of(out));
}

}  // namespace vtl::expr::fn
