/*
 * Builds display texts from masks. Text masks fill their backslash and '?' positions from the
 * value, either in order or by matching position. fmt_mask picks number formatting or text filling
 * from the mask's first kind character and the look of the value. Default masks are built from a
 * field's type and width, and a field's own mask has its ",.n" decimals marker rewritten in place
 * into digits, a point and decimals.
 */
#include "expr/formatting/format_mask.h"

#include <cstring>

#include "core/arena.h"
#include "core/blocks.h"
#include "core/env_table.h"
#include "core/lists.h"
#include "core/number_text.h"
#include "core/search.h"
#include "expr/formatting/format_number.h"
#include "expr/formatting/locale.h"

namespace vtl::expr {

using core::StrVal;

namespace {

constexpr char kTextPosition = '\\';
constexpr char kSamePosition = '?';
constexpr std::string_view kDecimalsMarker = ",.";
constexpr int kThousandsGroup = 3;
constexpr int kMaxDecimalsCount = 9999;   // enough for any mask; keeps the count in range

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A fresh arena copy of the text, for the builders that change it in place.
char* arena_copy(std::string_view text) {
    // The copy is not initialised before the memcpy overwrites it; a null answer means the arena
    // is exhausted.
    char* p = core::arena_alloc_ptr(static_cast<std::uint32_t>(text.size()), core::kNoFill);
    if (p != nullptr && !text.empty()) std::memcpy(p, text.data(), text.size());
    return p;
}

// Rewrites the ",.n" of a mask in place (see fmt_mask_of_field).
void apply_decimals_marker(char* mask, std::size_t len) {
    const std::string_view m(mask, len);
    // The search starts at 1 because the character before the marker is read as the decimal digit
    // below.
    const std::size_t marker = m.find(kDecimalsMarker, 1);
    if (marker == std::string_view::npos) return;
    std::size_t end = marker + kDecimalsMarker.size();
    int count = 0;
    while (end < len && is_digit(m[end])) {
        // Digits are still consumed once the count passes kMaxDecimalsCount, but the count stops
        // growing.
        if (count <= kMaxDecimalsCount) count = count * 10 + (m[end] - '0');
        ++end;
    }
    if (end == marker + kDecimalsMarker.size()) return;   // no count
    // The numeric stretch starts at the first '#' or '0', which must come before the marker's end.
    const std::size_t first = m.find_first_of("#0");
    if (first == std::string_view::npos || first >= end) return;

    const StrVal parms = core::env_get(core::env::kSettings, core::env::kMaskParms);
    // A mask-parameter setting, when present, replaces the count with its field count + 1, so a
    // written count of 2 reads the third field.
    if (parms.len != 0) count = core::list_field_int(parms, ',', count + 1);
    if (count < 0) count = 0;

    // The decimals, the point and the units must fit in the stretch; a mask
    // too short for them is left as written rather than given a wrong scale.
    // With no decimals there is no point either: a mask ending in "." would
    // show it.
    const std::size_t needed = count > 0 ? static_cast<std::size_t>(count) + 2 : 1;
    // For example two decimals need four places: two decimals, the point and one unit.
    if (end - first < needed) return;

    const char decimal_char = m[marker - 1];
    const char digit_char = m[first];
    const bool grouped = m.substr(first, marker - first).find(',') != std::string_view::npos;

    std::size_t k = end;
    // The stretch is rewritten from its end leftwards: "###0,.2" becomes "###0.00", and "#,##0,.2"
    // becomes "#,##0.00".
    for (int decimals = 0; decimals < count; ++decimals) mask[--k] = decimal_char;
    if (count > 0) mask[--k] = '.';
    mask[--k] = decimal_char;   // the units
    int group = 1;
    while (k > first) {
        // A separator never opens the numeric part.
        if (grouped && group == kThousandsGroup && k - 1 > first) {
            mask[--k] = ',';
            group = 0;
        } else {
            mask[--k] = digit_char;
            ++group;
        }
    }
}

}  // namespace

StrVal fmt_text_mask(StrVal mask, StrVal value, char mode) {
    if (!mask.is_text()) return mask;
    if (!value.is_text()) return value;
    core::ScratchScope scope;
    char* m = arena_copy(mask.view());
    if (m == nullptr) return core::strval_error(core::err::kOutOfMemory);
    const std::size_t len = mask.len;

    for (std::size_t i = 0; i < len; ++i) {
        if (m[i] != kTextPosition) continue;
        std::size_t j = i + 1;
        while (j < len && m[j] == ' ') ++j;
        // A run of blanks between two backslashes becomes backslashes too, so backslash, two
        // blanks, backslash gives four text positions; i then resumes at the closing backslash.
        if (j < len && m[j] == kTextPosition) std::memset(m + i + 1, kTextPosition, j - i - 1);
        i = j - 1;
    }

    const std::string_view v = value.view();
    // Mode '?' or '0' makes '?' positions take the value's character at the same index rather than
    // the next one.
    const bool by_position = mode == kSamePosition || mode == '0';
    std::size_t next = 0;
    for (std::size_t k = 0; k < len; ++k) {
        const char c = m[k];
        if (c == kTextPosition || (c == kSamePosition && !by_position)) {
            // Past the end of the value, positions are filled with blanks.
            m[k] = next < v.size() ? v[next++] : ' ';
        } else if (c == kSamePosition) {
            m[k] = k < v.size() ? v[k] : ' ';
        }
    }
    return scope.copy_out(StrVal{m, mask.len});
}

StrVal fmt_mask(StrVal mask, StrVal value, int flags) {
    if (!mask.is_text()) return mask;
    if (!value.is_text()) return value;
    // A mask with none of the kind characters is copied as it stands.
    const std::uint16_t at = core::find_any(mask, kMaskKinds, false);
    if (at == core::kNotFound) return core::arena_text(mask.view());
    const char kind = mask.view()[at];
    const bool numeric_kind = kind == '#' || kind == '0';
    const bool looks_numeric = value.view().find_first_not_of(kNumericLooking) == std::string_view::npos;
    // Number formatting is used when the flags force it, or when they do not force text, the kind
    // is '#' or '0' and the value holds only number-looking characters.
    if (flags == kMaskNumericPlain || (flags != kMaskText && numeric_kind && looks_numeric))
        return fmt_number_mask(mask, value, flags == kMaskNumericPlain);
    // A numeric mask with a value that does not look numeric and no text positions comes back as
    // written.
    if (numeric_kind && mask.view().find_first_of("\\?") == std::string_view::npos)
        return core::arena_text(mask.view());
    // The kind is passed as the mode, so a mask whose first kind character is '?' or '0' fills by
    // position.
    return fmt_text_mask(mask, value, kind);
}

StrVal fmt_default_mask(char type, int width, bool plain) {
    const std::size_t at = kDefaultMaskTypes.find(type);
    // An unknown type or a width of 0 or less gives the empty text.
    if (at == std::string_view::npos || width <= 0) return core::arena_text({});
    if (static_cast<std::size_t>(width) > core::kMaxText) return core::strval_error(core::err::kStringTooLong);
    core::ScratchScope scope;
    char* m = core::arena_alloc_ptr(static_cast<std::uint32_t>(width), static_cast<std::uint8_t>(kDefaultMaskChars[at]));
    if (m == nullptr) return core::strval_error(core::err::kOutOfMemory);
    if (is_digit(type)) {
        // A digit type is its count of decimals: type '2' with width 8 puts the point at index 5,
        // five places before it and two after.
        const int point = width - ((type - '0') + 1);
        if (point >= 0) m[point] = plain ? '.' : locale_current().decimal;
    }
    return scope.copy_out(StrVal{m, static_cast<std::uint16_t>(width)});
}

StrVal fmt_mask_of_field(StrVal field) {
    if (!field.is_text()) return field;
    const std::string_view s = field.view();
    if (s.empty()) return core::arena_text({});
    if (s[0] != kTextPosition && s[0] != '#' && s[0] != '0') {
        // Any other first character is a type followed by its width, clamped to kMaxText, and gets
        // the plain default mask.
        std::int64_t width = core::text_leading_int(core::strval_of(s.substr(1)));
        if (width > static_cast<std::int64_t>(core::kMaxText)) width = core::kMaxText;
        return fmt_default_mask(s[0], static_cast<int>(width), true);
    }
    core::ScratchScope scope;
    char* m = arena_copy(s);
    if (m == nullptr) return core::strval_error(core::err::kOutOfMemory);
    apply_decimals_marker(m, s.size());
    return scope.copy_out(StrVal{m, field.len});
}

}  // namespace vtl::expr
