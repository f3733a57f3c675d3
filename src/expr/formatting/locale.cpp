/*
 * Keeps the current locale in the shared FormatContext. The locale text, from the settings or
 * kLocaleDefault, is copied into the context's buffer, and locale_parse splits it into views that
 * point into that copy. The views stay valid only until the next locale_take rewrites the buffer.
 * locale_current parses the default on first use, and locale_refresh rereads the settings. The
 * system variables come from the context's callback when one is set, and from fixed defaults
 * otherwise.
 */
#include "expr/formatting/locale.h"

#include <cstring>

#include "core/env_table.h"
#include "core/lists.h"
#include "core/strval.h"
#include "core/text_ops.h"
#include "expr/formatting/context.h"

namespace vtl::expr {

using core::StrVal;

namespace {

constexpr char kItemSeparator = ',';
constexpr std::size_t kFirstItem = 2;   // the items follow the two separator bytes

std::string_view unquoted_field(std::string_view list, int n) {
    const StrVal field = core::list_field(core::strval_of(list), kItemSeparator, n);
    return core::text_unquote(field).view();
}

// Splits the copy into the parsed views. Missing pieces are empty views; a
// text without its two separator bytes keeps the default separators.
void locale_parse(FormatContext& c) {
    // Numbers part up to the first NUL: decimal and thousands bytes, then a list of number
    // characters, logical letters and logical words. The dates part after it holds months and the
    // long date form.
    const std::string_view text(c.locale_text, c.locale_len);
    const std::size_t nul = text.find('\0');
    const std::string_view numbers_part = text.substr(0, nul);
    std::string_view dates_part;
    if (nul != std::string_view::npos) {
        dates_part = text.substr(nul + 1);
        dates_part = dates_part.substr(0, dates_part.find('\0'));
    }

    Locale l;
    if (numbers_part.size() >= kFirstItem) {
        l.decimal = numbers_part[0];
        l.thousands = numbers_part[1];
    }
    const std::string_view items = numbers_part.size() > kFirstItem ? numbers_part.substr(kFirstItem) : std::string_view();
    l.number_chars = unquoted_field(items, 1);
    l.logical_letters = unquoted_field(items, 2);
    const std::string_view words = unquoted_field(items, 3);
    // The words item is itself a list, and its field i + 1 is the word for Logical value i.
    for (int i = 0; i < kLogicalCount; ++i) l.logical_words[i] = unquoted_field(words, i + 1);

    const std::string_view months = unquoted_field(dates_part, 1);
    for (int i = 0; i < kMonthCount; ++i) l.months[i] = unquoted_field(months, i + 1);
    l.long_date = unquoted_field(dates_part, 2);

    c.locale = l;
    c.locale_parsed = true;
}

void locale_take(FormatContext& c, std::string_view text) {
    // Callers keep the text within kLocaleTextMax; locale_refresh checks the size before taking
    // it.
    std::memcpy(c.locale_text, text.data(), text.size());
    c.locale_len = text.size();
    locale_parse(c);
}

}  // namespace

core::ErrCode locale_refresh() {
    FormatContext& c = format_context();
    const StrVal stored = core::env_get(core::env::kSettings, core::env::kLocale);
    std::string_view text = stored.view();
    if (text.empty()) text = kLocaleDefault;
    if (text.size() > kLocaleTextMax) {
        // A setting that is too long keeps the locale already parsed, and falls back to the
        // default only when none has been parsed yet.
        if (!c.locale_parsed) locale_take(c, kLocaleDefault);
        return core::err::kStringTooLong;
    }
    locale_take(c, text);
    return core::err::kOk;
}

const Locale& locale_current() {
    FormatContext& c = format_context();
    if (!c.locale_parsed) locale_take(c, kLocaleDefault);
    return c.locale;
}

bool locale_day_first() {
    const StrVal code = core::env_get(core::env::kSettings, core::env::kLangCode);
    if (code.len == 0) return false;
    // Any positive index counts as found; an empty language code never counts as day first.
    return core::list_index(core::strval_of(kDayFirstLanguages), code, kItemSeparator) > 0;
}

std::int16_t format_sysvar(int index) {
    const FormatContext& c = format_context();
    if (c.sysvar != nullptr) return c.sysvar(index);
    switch (index) {
        case sysvar::kPrecis: return kDefaultPrecis;
        case sysvar::kBaseYear: return kDefaultBaseYear;
        case sysvar::kBreakYear: return kDefaultBreakYear;
        default: return 0;
    }
}

int format_precis() {
    const int p = format_sysvar(sysvar::kPrecis);
    // The value is clamped to the range 0 to kMaxPrecis, so a stored -3 reads as 0.
    if (p < 0) return 0;
    return p > kMaxPrecis ? kMaxPrecis : p;
}

}  // namespace vtl::expr
