/*
 * Finds named values in parameter strings. param_find tries each suffix in kParamSuffixes through
 * find_key. find_key scans candidate positions until one is followed by the suffix and preceded by
 * the start of the string or a separator. The span after that key, up to the next separator, is
 * the raw value. param_value and param_copy hand that value back raw, unquoted or as a literal.
 */
#include "core/params.h"

#include "core/arena.h"
#include "core/search.h"
#include "core/text_ops.h"

namespace vtl::core {

namespace {

constexpr ParamSpan kAbsent{0, 0, false};

constexpr std::int32_t kNoKey = -1;

// The position just after the first counted "name" + suffix, or kNoKey.
std::int32_t find_key(StrVal params, std::string_view name, char suffix, int flags) {
    const bool nul = (flags & kParamNulSeparated) != 0;
    const StrVal word = strval_of(name);
    // The key is the name plus its one-byte suffix. With an empty name the search looks for the
    // suffix byte itself.
    const std::uint32_t key_len = std::uint32_t{word.len} + 1;
    std::uint16_t at = 0;
    for (;;) {
        const std::uint16_t p = word.len == 0 ? find_char(params, at, suffix, nul) : find_word_from(params, at, word, nul);
        if (p == kNotFound) return kNoKey;
        const std::uint32_t after = p + key_len;
        // whole_key checks the byte right after the name, so NAMEX: does not count as NAME:.
        const bool whole_key = after <= params.len && params.ptr[after - 1] == suffix;
        const bool at_boundary = p == 0 || (nul ? params.ptr[p - 1] == '\0'
                                                : kParamSeparators.find(params.ptr[p - 1]) != std::string_view::npos);
        if (whole_key && at_boundary) return static_cast<std::int32_t>(after);
        // A rejected hit resumes one byte later, and the scan stops when no byte is left. Example:
        // in XNAME:1 NAME:2 the hit at 1 follows X and is skipped; the hit at 8 follows a space
        // and gives 13, where the value 2 starts.
        if (p + 1u >= params.len) return kNoKey;
        at = static_cast<std::uint16_t>(p + 1);
    }
}

}  // namespace

ParamSpan param_find(StrVal params, std::string_view name, int flags) {
    if (!params.is_text() || name.size() >= kMaxText) return kAbsent;
    std::int32_t key_end = kNoKey;
    for (char suffix : kParamSuffixes) {
        key_end = find_key(params, name, suffix, flags);
        if (key_end != kNoKey) break;
    }
    if (key_end == kNoKey) return kAbsent;
    // A key that ends the string is found with an empty value placed at the end, as for EDIT:
    // alone.
    if (key_end >= params.len) return ParamSpan{params.len, 0, true};
    const auto start = static_cast<std::uint16_t>(key_end);
    const bool nul = (flags & kParamNulSeparated) != 0;
    // In byte-0 separated strings the value runs to the next byte 0; otherwise it runs to the next
    // of kParamSeparators.
    const std::uint16_t end = nul ? find_char(params, start, '\0', true) : find_any_from(params, start, kParamSeparators, false);
    const std::uint16_t stop = end == kNotFound ? params.len : end;
    return ParamSpan{start, static_cast<std::uint16_t>(stop - start), true};
}

StrVal param_value(StrVal params, std::string_view name, int flags) {
    if (!params.is_text()) return params;
    const ParamSpan span = param_find(params, name, flags);
    if (!span.found) return strval_empty();
    const StrVal raw{params.ptr + span.pos, span.len};
    // The literal case is tested by comparing both bits, so flags holding only kParamUnquote,
    // whose bit is part of kParamLiteral, fall through to plain unquoting.
    if ((flags & kParamLiteral) == kParamLiteral) return text_literal(raw);
    if (flags & kParamUnquote) return text_unquote(raw);
    return raw;
}

StrVal param_copy(StrVal params, std::string_view name) {
    if (!params.is_text()) return params;
    const ParamSpan span = param_find(params, name, 0);
    // Unlike in param_value, an absent name here gives an error value, not the empty text.
    if (!span.found) return strval_error(err::kNullValue);
    const StrVal raw{params.ptr + span.pos, span.len};
    const StrVal value = name.find('%') != std::string_view::npos ? raw : text_unquote(raw);
    ScratchScope scope;
    return scope.copy_out(value);
}

}  // namespace vtl::core
