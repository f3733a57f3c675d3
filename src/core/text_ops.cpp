/*
 * Carries out the single-text operations on StrVal. Slices, trims, unquoting and bracket search
 * hand back views into the input; every builder opens a ScratchScope, reserves its bytes, fills
 * them and hands its one result to the caller's level with copy_out. Builders share reserve and
 * failure, so a length over kMaxText and an arena refusal give different error values. Case
 * mapping goes through two 256-entry tables built at compile time. An input that is not text is
 * handed back before any work; with two inputs, error_of_any picks the error to return.
 */
#include "core/text_ops.h"

#include <array>
#include <cstring>

#include "core/arena.h"
#include "core/blocks.h"
#include "core/pending_error.h"
#include "core/search.h"

namespace vtl::core {

namespace {

// Byte-indexed maps; an entry is the byte itself unless a pair changed it.
struct CaseTables {
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> lower{};
};

// Pairs of (lower, upper) outside the two regular ranges.
constexpr unsigned char kCp1252Pairs[][2] = {{0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};

// Every byte starts as its own image, then each pair is written both ways, so upper and lower undo
// each other on paired bytes: pair(0xE9, 0xC9) sets upper[0xE9] = 0xC9 and lower[0xC9] = 0xE9.
constexpr CaseTables make_case_tables() {
    CaseTables t;
    for (int c = 0; c < 256; ++c) {
        t.upper[c] = static_cast<unsigned char>(c);
        t.lower[c] = static_cast<unsigned char>(c);
    }
    auto pair = [&t](int low, int up) {
        t.upper[low] = static_cast<unsigned char>(up);
        t.lower[up] = static_cast<unsigned char>(low);
    };
    // ASCII: 'a' (0x61) pairs with 'A' (0x41), the same 0x20 distance used for the accented range
    // below.
    for (int c = 'a'; c <= 'z'; ++c) pair(c, c - 0x20);
    // Latin letters with accents: 0xE0-0xFE against 0xC0-0xDE; 0xF7 and 0xD7
    // are the division and multiplication signs.
    for (int c = 0xE0; c <= 0xFE; ++c)
        if (c != 0xF7) pair(c, c - 0x20);
    // These four do not follow the 0x20 distance, so they are paired one by one after the ranges.
    for (const auto& p : kCp1252Pairs) pair(p[0], p[1]);
    return t;
}

// Built at compile time, so the tables are ready before any caller uses them.
constexpr CaseTables kCase = make_case_tables();

// Called only when at least one side is not text: a is returned when it is the error, otherwise b,
// so the left input's error comes first.
StrVal error_of_any(StrVal a, StrVal b) { return a.is_text() ? b : a; }

// Reserves `n` bytes inside `scope`; null when the arena refuses them.
char* reserve(std::uint32_t n) {
    // Lengths above kMaxText are refused before the arena is asked, which lets failure tell the
    // two causes apart.
    if (n > kMaxText) return nullptr;
    return arena_alloc_ptr(n, kNoFill);
}

// Repeats reserve's test: over kMaxText means kStringTooLong; otherwise the arena refused, giving
// kOutOfMemory.
StrVal failure(std::uint32_t n) { return strval_error(n > kMaxText ? err::kStringTooLong : err::kOutOfMemory); }

// Returns the byte after what it wrote so calls chain; an empty value skips memcpy entirely.
char* put(char* out, StrVal v) {
    if (v.len != 0) std::memcpy(out, v.ptr, v.len);
    return out + v.len;
}

char* put(char* out, std::string_view v) {
    if (!v.empty()) std::memcpy(out, v.data(), v.size());
    return out + v.size();
}

// Always makes an arena copy of the same length, even when no byte changes.
StrVal change_case(StrVal text, const std::array<unsigned char, 256>& table) {
    if (!text.is_text()) return text;
    ScratchScope scope;
    char* out = reserve(text.len);
    if (out == nullptr) return failure(text.len);
    for (std::size_t i = 0; i < text.len; ++i) out[i] = static_cast<char>(table[static_cast<unsigned char>(text.ptr[i])]);
    return scope.copy_out(StrVal{out, text.len});
}

}  // namespace

// The cast to unsigned char makes bytes above 0x7F index entries 128 to 255 instead of a negative
// position.
char char_upper(char c) { return static_cast<char>(kCase.upper[static_cast<unsigned char>(c)]); }
char char_lower(char c) { return static_cast<char>(kCase.lower[static_cast<unsigned char>(c)]); }

// With length 5: start -2 gives start 3 and n 2 whatever n was; start -9 gives start 0 and n 5;
// start 7 is cut to 5 and n to 0.
StrVal text_sub(StrVal text, int start, int n) {
    if (!text.is_text()) return text;
    const int len = text.len;
    if (start < 0) {
        start = len + start < 0 ? 0 : len + start;
        n = len - start;
    }
    // Runs after the negative case so that len - start below is never negative.
    if (start > len) start = len;
    if (n < 0) n = 0;
    if (n > len - start) n = len - start;
    return StrVal{text.ptr + start, static_cast<std::uint16_t>(n)};
}

// Both ends move inward only; the trailing loop stops at begin, so an all-blank text gives an
// empty view and nothing is copied.
StrVal text_trim_set(StrVal text, int flags, std::string_view set) {
    if (!text.is_text()) return text;
    std::size_t begin = 0;
    std::size_t end = text.len;
    if (flags & kTrimLeading)
        while (begin < end && set.find(text.ptr[begin]) != std::string_view::npos) ++begin;
    if (flags & kTrimTrailing)
        while (end > begin && set.find(text.ptr[end - 1]) != std::string_view::npos) --end;
    return StrVal{text.ptr + begin, static_cast<std::uint16_t>(end - begin)};
}

StrVal text_trim(StrVal text, int flags) { return text_trim_set(text, flags, kBlanks); }

StrVal text_unquote(StrVal text) {
    // At least two bytes are needed so one quote byte is not taken as both ends; two quotes give
    // the empty view.
    if (!text.is_text() || text.len < 2) return text;
    const char first = text.ptr[0];
    if (!is_quote_char(first) || text.ptr[text.len - 1] != first) return text;
    return StrVal{text.ptr + 1, static_cast<std::uint16_t>(text.len - 2)};
}

// A length change after unquoting means quotes were stripped, and the inside is returned with its
// case kept. Otherwise an arena copy in capitals is made only when some byte differs from its
// capital, e.g. " ab " gives "AB" while " AB " gives the trimmed view.
StrVal text_literal(StrVal text) {
    if (!text.is_text()) return text;
    const StrVal trimmed = text_trim(text, kTrimBoth);
    const StrVal unquoted = text_unquote(trimmed);
    if (unquoted.len != trimmed.len) return unquoted;
    for (std::size_t i = 0; i < trimmed.len; ++i)
        if (char_upper(trimmed.ptr[i]) != trimmed.ptr[i]) return text_upper(trimmed);
    return trimmed;
}

StrVal text_upper(StrVal text) { return change_case(text, kCase.upper); }
StrVal text_lower(StrVal text) { return change_case(text, kCase.lower); }

int text_compare(StrVal a, StrVal b) {
    const std::size_t common = a.len < b.len ? a.len : b.len;
    // memcmp orders bytes as unsigned; an error value on either side skips it.
    const int c = common == 0 || !a.is_text() || !b.is_text() ? 0 : std::memcmp(a.ptr, b.ptr, common);
    if (c != 0) return c < 0 ? -1 : 1;
    // An error value counts as length 0, so it compares equal to the empty text.
    const std::size_t la = a.is_text() ? a.len : 0;
    const std::size_t lb = b.is_text() ? b.len : 0;
    return la == lb ? 0 : (la < lb ? -1 : 1);
}

StrVal text_concat(StrVal a, StrVal b) { return text_join(a, std::string_view(), b); }

StrVal text_join(StrVal a, std::string_view sep, StrVal b) {
    if (!a.is_text() || !b.is_text()) return error_of_any(a, b);
    // A separator next to an empty side is dropped: "a", ", ", "" gives "a".
    if (a.len == 0 || b.len == 0) sep = std::string_view();
    // Summed in 32 bits so two 65535-byte sides cannot wrap before reserve checks kMaxText.
    const std::uint32_t total = std::uint32_t{a.len} + static_cast<std::uint32_t>(sep.size()) + b.len;
    ScratchScope scope;
    char* out = reserve(total);
    if (out == nullptr) return failure(total);
    put(put(put(out, a), sep), b);
    return scope.copy_out(StrVal{out, static_cast<std::uint16_t>(total)});
}

StrVal text_key_value(StrVal key, StrVal value) {
    if (!key.is_text() || !value.is_text()) return error_of_any(key, value);
    if (key.len == 0 || value.len == 0) return strval_error(err::kNotHandled);
    return text_join(key, "=", value);
}

StrVal text_repeat(StrVal text, std::int32_t n) {
    if (!text.is_text()) return text;
    // A non-positive count or an empty text gives the empty text without touching the arena.
    if (n <= 0 || text.len == 0) return strval_empty();
    // A 64-bit product: 300 bytes times 300 is 90000, over kMaxText, refused before the arena is
    // asked.
    const std::uint64_t total = std::uint64_t{text.len} * static_cast<std::uint64_t>(n);
    if (total > kMaxText) return strval_error(err::kStringTooLong);
    ScratchScope scope;
    char* out = reserve(static_cast<std::uint32_t>(total));
    if (out == nullptr) return failure(static_cast<std::uint32_t>(total));
    // Counts n down to zero, each pass appending one copy at p.
    for (char* p = out; n > 0; --n) p = put(p, text);
    return scope.copy_out(StrVal{out, static_cast<std::uint16_t>(total)});
}

StrVal text_put(StrVal text, int position, StrVal piece) {
    if (!text.is_text() || !piece.is_text()) return error_of_any(text, piece);
    const int len = text.len;
    // Same rule as text_sub: length 5 and position -2 gives 3, position -9 gives 0.
    if (position < 0) position = len + position < 0 ? 0 : len + position;
    ScratchScope scope;
    char* out = reserve(text.len);
    if (out == nullptr) return failure(text.len);
    put(out, text);
    // The result always has the text's length: piece "xyz" at 3 of a 5-byte text writes only "xy";
    // a position at or past the end leaves an unchanged copy.
    if (position < len) {
        const int n = piece.len < len - position ? piece.len : len - position;
        if (n > 0) std::memcpy(out + position, piece.ptr, static_cast<std::size_t>(n));
    }
    return scope.copy_out(StrVal{out, text.len});
}

StrVal text_replace(StrVal text, StrVal pattern, StrVal replacement, bool plain) {
    if (!text.is_text()) return text;
    if (!pattern.is_text() || !replacement.is_text()) return error_of_any(pattern, replacement);
    const bool plain_search = plain || (pattern.len == 1 && is_quote_char(pattern.ptr[0]));
    // Counting first sizes the result exactly: 10 bytes with 3 hits of a 2-byte pattern replaced
    // by 5 bytes gives 10 + 3 * 3 = 19.
    const std::int64_t count = count_word(text, pattern, plain_search);
    const std::int64_t total = std::int64_t{text.len} + count * (std::int64_t{replacement.len} - pattern.len);
    if (total > static_cast<std::int64_t>(kMaxText))
        return err_raise_value(vtl::core::kRaiseIfFirst, Origin::StrConcat, kReplaceFailed, strval_empty());
    ScratchScope scope;
    char* out = reserve(static_cast<std::uint32_t>(total));
    if (out == nullptr) return err_raise_value(vtl::core::kRaiseIfFirst, Origin::StrConcat, kReplaceFailed, strval_empty());
    char* p = out;
    std::uint32_t from = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        // Searched with the same plain_search as count_word, so the loop meets the occurrences the
        // total was sized for; each search starts after the previous match, which keeps matches
        // from overlapping.
        const std::uint16_t at = find_word_from(text, static_cast<std::uint16_t>(from), pattern, plain_search);
        p = put(p, std::string_view(text.ptr + from, at - from));
        p = put(p, replacement);
        from = std::uint32_t{at} + pattern.len;
    }
    // The bytes after the last occurrence, or the whole text when count is 0.
    put(p, std::string_view(text.ptr + from, text.len - from));
    return scope.copy_out(StrVal{out, static_cast<std::uint16_t>(total)});
}

StrVal text_replace_chars(StrVal text, std::string_view from, std::string_view to) {
    if (!text.is_text()) return text;
    ScratchScope scope;
    char* out = reserve(text.len);
    if (out == nullptr) return failure(text.len);
    for (std::size_t i = 0; i < text.len; ++i) {
        // find gives the first position, so a byte repeated in `from` maps by its first place;
        // npos is never below to.size(), so bytes not in `from` stay as they are.
        const std::size_t k = from.find(text.ptr[i]);
        out[i] = k < to.size() ? to[k] : text.ptr[i];
    }
    return scope.copy_out(StrVal{out, text.len});
}

StrVal text_keep_chars(StrVal text, std::string_view set) {
    if (!text.is_text()) return text;
    ScratchScope scope;
    // The full length is reserved as an upper bound; only the n kept bytes become the result.
    char* out = reserve(text.len);
    if (out == nullptr) return failure(text.len);
    std::uint16_t n = 0;
    for (std::size_t i = 0; i < text.len; ++i)
        if (set.find(text.ptr[i]) != std::string_view::npos) out[n++] = text.ptr[i];
    return scope.copy_out(StrVal{out, n});
}

char bracket_partner(char open) {
    const std::size_t i = kBracketPairs.find(open);
    // Only even positions are openers: '(' gives ')', while ')' at an odd position gives ')'
    // itself.
    return i != std::string_view::npos && i % 2 == 0 ? kBracketPairs[i + 1] : open;
}

StrVal text_bracketed(StrVal text, char open, bool plain) {
    if (!text.is_text()) return text;
    const char close = bracket_partner(open);
    const std::uint16_t start = find_char(text, 0, open, plain);
    if (start == kNotFound) return strval_empty();
    const char both[2] = {open, close};
    // When open is its own partner only one character is searched, so the first later one closes
    // at once with both counts at 0.
    const std::string_view wanted(both, open == close ? 1 : 2);
    // Opens and closes seen since the start; the candidate ending at a close
    // is the answer when the two counts inside it are equal.
    int opens = 0;
    int closes = 0;
    for (std::uint16_t p = find_any_from(text, static_cast<std::uint16_t>(start + 1), wanted, plain); p != kNotFound;
         p = find_any_from(text, static_cast<std::uint16_t>(p + 1), wanted, plain)) {
        if (text.ptr[p] == close) {
            // For "a(b(c)d)e": start 1, '(' at 3 makes opens 1, ')' at 5 makes closes 1, ')' at 7
            // finds 1 = 1 and gives the view "b(c)d".
            if (opens == closes) return StrVal{text.ptr + start + 1, static_cast<std::uint16_t>(p - start - 1)};
            ++closes;
        } else {
            ++opens;
        }
    }
    // An open with no matching close gives the same empty text as no open at all.
    return strval_empty();
}

StrVal text_wrap(StrVal text, char open) {
    if (!text.is_text()) return text;
    // A byte outside kBracketPairs wraps with itself: '*' gives "*text*".
    const char ends[2] = {open, bracket_partner(open)};
    const std::uint32_t total = std::uint32_t{text.len} + 2;
    ScratchScope scope;
    char* out = reserve(total);
    if (out == nullptr) return failure(total);
    put(put(put(out, std::string_view(ends, 1)), text), std::string_view(ends + 1, 1));
    return scope.copy_out(StrVal{out, static_cast<std::uint16_t>(total)});
}

StrVal text_quote(StrVal text, char quote) {
    if (!text.is_text()) return text;
    const std::string_view v = text.view();
    if (v.find(quote) != std::string_view::npos) {
        // Any quote other than '"' switches to '"'; asked for '"' on it"s, the result uses single
        // quotes.
        const char other = quote == '"' ? '\'' : '"';
        if (v.find(other) != std::string_view::npos) return strval_error(err::kNotHandled);
        quote = other;
    }
    const std::uint32_t total = std::uint32_t{text.len} + 2;
    ScratchScope scope;
    char* out = reserve(total);
    if (out == nullptr) return failure(total);
    // Both quotes fill the two extra bytes counted in total.
    out[0] = quote;
    put(out + 1, text);
    out[total - 1] = quote;
    return scope.copy_out(StrVal{out, static_cast<std::uint16_t>(total)});
}

}  // namespace vtl::core
