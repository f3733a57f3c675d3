/*
 * Splits, searches and rebuilds delimited lists. Every operation goes through walk_fields, which
 * steps from field to field with field_end and hands each span to a visitor lambda. Fields come
 * back as views made by view, so nothing is copied while reading. New lists come from build_list,
 * which assembles slices of the old list, a run of separators and the new text. list_to_array
 * places its array of views in the arena.
 */
#include "core/lists.h"

#include <cstring>

#include "core/arena.h"
#include "core/blocks.h"
#include "core/number_text.h"
#include "core/search.h"
#include "core/text_ops.h"

namespace vtl::core {

namespace {

// End of the field that starts at `pos`: the next separator outside quotes
// (any separator when it is the byte 0), or the end of the text.
std::uint32_t field_end(StrVal text, std::uint32_t pos, char sep) {
    // A start at or past the end is an empty field ending at the end of the text, which is how a
    // trailing separator yields its empty last field.
    if (pos >= text.len) return text.len;
    // The last argument asks for a plain search when the separator is the byte 0.
    const std::uint16_t at = find_char(text, static_cast<std::uint16_t>(pos), sep, sep == kNulSeparator);
    return at == kNotFound ? text.len : at;
}

struct FieldSpan {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
};

// Calls visit(number, span) for every field in order until it answers true;
// answers the number of fields visited. A final separator hidden by an
// unclosed quote still makes an empty last field, so that the walk always
// agrees with list_count.
template <class Visit>
int walk_fields(StrVal text, char sep, Visit visit) {
    // Error values and the empty text both have no fields, so list_count gives 0 for them.
    if (!text.is_text() || text.len == 0) return 0;
    int n = 0;
    std::uint32_t pos = 0;
    for (;;) {
        const std::uint32_t end = field_end(text, pos, sep);
        // Trace of "a,b,": the fields are {0,1} and {2,3}, then pos 4 gives the empty {4,4} and
        // the loop ends with three fields.
        if (visit(++n, FieldSpan{pos, end})) return n;
        if (end >= text.len) break;
        pos = end + 1;
    }
    // Only an unclosed quote leaves pos short of the end here. In a,"b, the second field runs to
    // the end (5), and the final comma then adds the empty field {5,5}.
    if (text.ptr[text.len - 1] == sep && pos != text.len) visit(++n, FieldSpan{text.len, text.len});
    return n;
}

StrVal view(StrVal text, FieldSpan f) { return StrVal{text.ptr + f.begin, static_cast<std::uint16_t>(f.end - f.begin)}; }

bool equal_bytes(StrVal field, StrVal word) {
    // Lengths are compared first, so fields of other lengths cost no byte comparison, and with
    // length 0 memcmp is not reached.
    return field.len == word.len && (word.len == 0 || std::memcmp(field.ptr, word.ptr, word.len) == 0);
}

// Writes a list assembled from up to three pieces and a run of separators
// placed between the first piece and the second.
StrVal build_list(std::string_view head, std::uint64_t seps, char sep, std::string_view middle, std::string_view tail) {
    // The sum is taken in 64 bits so that a long run of separators cannot wrap before the limit
    // check.
    const std::uint64_t total = head.size() + seps + middle.size() + tail.size();
    if (total > kMaxText) return strval_error(err::kStringTooLong);
    // Head, middle and tail are often slices of the list being rebuilt, so they are copied into
    // the new block rather than referenced. copy_out then hands the finished text out of the
    // scratch scope.
    ScratchScope scope;
    char* out = arena_alloc_ptr(static_cast<std::uint32_t>(total), kNoFill);
    if (out == nullptr) return strval_error(err::kOutOfMemory);
    char* p = out;
    if (!head.empty()) std::memcpy(p, head.data(), head.size());
    p += head.size();
    std::memset(p, sep, seps);
    p += seps;
    if (!middle.empty()) std::memcpy(p, middle.data(), middle.size());
    p += middle.size();
    if (!tail.empty()) std::memcpy(p, tail.data(), tail.size());
    return scope.copy_out(StrVal{out, static_cast<std::uint16_t>(total)});
}

}  // namespace

StrVal list_field(StrVal text, char sep, int n) {
    if (!text.is_text()) return text;
    StrVal found = strval_empty();
    // Field 0 and negative numbers give the empty text. A number past the last field also leaves
    // found empty, because no visit matches it.
    if (n <= 0) return found;
    walk_fields(text, sep, [&](int i, FieldSpan f) {
        if (i != n) return false;
        found = view(text, f);
        return true;
    });
    return found;
}

int list_count(StrVal text, char sep) {
    return walk_fields(text, sep, [](int, FieldSpan) { return false; });
}

int list_index(StrVal list, StrVal word, char sep) {
    // A list shorter than the word cannot hold a field equal to it, so the walk is skipped.
    if (!list.is_text() || !word.is_text() || list.len < word.len) return 0;
    int index = 0;
    walk_fields(list, sep, [&](int i, FieldSpan f) {
        if (!equal_bytes(view(list, f), word)) return false;
        index = i;
        return true;
    });
    return index;
}

int list_index_case(StrVal list, StrVal word, int case_mode) {
    // An exact match wins. The retry changes the case of the word only, never of the fields, so it
    // finds a field already written in that case: the word abc in mode kRetryCapitals finds the
    // field ABC.
    if (const int i = list_index(list, word, kNulSeparator)) return i;
    if (!list.is_text() || !word.is_text()) return 0;
    char (*change)(char) = case_mode == kRetryCapitals ? char_upper : char_lower;
    int index = 0;
    walk_fields(list, kNulSeparator, [&](int i, FieldSpan f) {
        const StrVal field = view(list, f);
        if (field.len != word.len) return false;
        for (std::size_t k = 0; k < word.len; ++k)
            if (field.ptr[k] != change(word.ptr[k])) return false;
        index = i;
        return true;
    });
    return index;
}

StrVal list_set_field(StrVal list, StrVal text, char sep, int n) {
    if (!list.is_text()) return list;
    if (!text.is_text()) return text;
    const std::string_view whole = list.view();
    FieldSpan target;
    const int count = walk_fields(list, sep, [&](int i, FieldSpan f) {
        // The negation is done in 64 bits so that the lowest int does not overflow. For n = 0 no
        // field matches and target stays {0,0}.
        if (i == (n < 0 ? -static_cast<std::int64_t>(n) : n)) target = f;
        return false;
    });
    if (n < 0) {
        const std::int64_t k = -static_cast<std::int64_t>(n);
        // Deleting past the last field returns a copy of the list unchanged, which includes any
        // deletion from an empty list. Deleting the only field gives the empty text.
        if (k > count) return build_list(whole, 0, sep, {}, {});
        if (count == 1) return build_list({}, 0, sep, {}, {});
        // The separator after the field, or before it when it is the last.
        const std::uint32_t cut_begin = target.end < list.len ? target.begin : target.begin - 1;
        // In a,b,c, deleting field 2 cuts [2,4) to give a,c, and deleting field 3 cuts [3,5) to
        // give a,b.
        const std::uint32_t cut_end = target.end < list.len ? target.end + 1 : target.end;
        return build_list(whole.substr(0, cut_begin), 0, sep, {}, whole.substr(cut_end));
    }
    // Appending is setting the field after the last one.
    const std::int64_t wanted = n == 0 ? std::int64_t{count} + 1 : n;
    // Replacing keeps everything outside the field: setting field 2 of a,b,c to x gives a,x,c.
    if (wanted <= count)
        return build_list(whole.substr(0, target.begin), 0, sep, text.view(), whole.substr(target.end));
    // Past the end the gap is filled with separators. Setting field 4 of a,b (count 2) adds two to
    // give a,b,,x. On an empty list, field 3 needs wanted - 1 = 2 separators, giving ,,x. n = 0 on
    // a,b gives a,b,x.
    const std::uint64_t seps = static_cast<std::uint64_t>(count == 0 ? wanted - 1 : wanted - count);
    return build_list(whole, seps, sep, text.view(), {});
}

int list_to_array(StrVal list, char sep, std::span<StrVal>& out) {
    // out is cleared first so that every failure path leaves it empty.
    out = {};
    if (!list.is_text()) return -static_cast<int>(strval_error_of(list));
    const int count = list_count(list, sep);
    // Room for the array and for aligning its start: arena entries are only
    // 4-byte aligned.
    const std::uint64_t bytes = std::uint64_t{sizeof(StrVal)} * static_cast<std::uint64_t>(count) + alignof(StrVal);
    if (bytes > kMaxText) return -static_cast<int>(err::kStringTooLong);
    // arena_release(mark) is called only when the allocation fails; a successful array is returned
    // without releasing the mark.
    const ScratchMark mark = arena_push();
    char* raw = arena_alloc_ptr(static_cast<std::uint32_t>(bytes), 0);
    if (raw == nullptr) {
        arena_release(mark);
        return -static_cast<int>(err::kOutOfMemory);
    }
    // The start moves forward to the next multiple of alignof(StrVal), at most alignof(StrVal) - 1
    // bytes, which the extra alignof(StrVal) counted in bytes always covers.
    const std::uintptr_t misalign = reinterpret_cast<std::uintptr_t>(raw) % alignof(StrVal);
    StrVal* items = reinterpret_cast<StrVal*>(raw + (misalign == 0 ? 0 : alignof(StrVal) - misalign));
    walk_fields(list, sep, [&](int i, FieldSpan f) {
        // Fields are numbered from 1, so field i lands at index i - 1. The views still point into
        // list, which must outlive the array.
        items[i - 1] = view(list, f);
        return false;
    });
    out = std::span<StrVal>(items, static_cast<std::size_t>(count));
    return count;
}

StrVal list_array_get(std::span<const StrVal> array, int n) {
    if (n < 1 || static_cast<std::size_t>(n) > array.size()) return strval_empty();
    return array[static_cast<std::size_t>(n) - 1];
}

int list_min_len(StrVal list, char sep) {
    int shortest = 0;
    walk_fields(list, sep, [&](int i, FieldSpan f) {
        const int len = text_unquote(view(list, f)).len;
        // The first field seeds the minimum, so a list with no fields gives 0, while a list whose
        // fields are all longer does not stay at 0.
        if (i == 1 || len < shortest) shortest = len;
        return false;
    });
    return shortest;
}

int list_max_len(StrVal list, char sep) {
    int longest = 0;
    walk_fields(list, sep, [&](int, FieldSpan f) {
        const int len = text_unquote(view(list, f)).len;
        if (len > longest) longest = len;
        return false;
    });
    return longest;
}

std::int16_t list_field_int(StrVal list, char sep, int n) {
    // The literal text made for the conversion lives only within this scope; just the 16-bit
    // number leaves it.
    ScratchScope scope;
    return text_to_int(text_literal(list_field(list, sep, n)));
}

int list_range_index(StrVal list, std::int64_t value) {
    int index = 0;
    walk_fields(list, kListSeparator, [&](int i, FieldSpan f) {
        const StrVal field = view(list, f);
        // An empty field holds no range.
        if (text_trim(field, kTrimBoth).len == 0) return false;
        const std::string_view v = field.view();
        // Example: "1-5,10,20-30" with value 25 fails 1 to 5, fails 10 alone and gives 3 for 20 to
        // 30. With no "-", npos makes low read the whole field and high equal to low.
        const std::size_t first = v.find(kRangeJoiner);
        const std::size_t last = v.rfind(kRangeJoiner);
        const std::int64_t low = text_leading_int(strval_of(v.substr(0, first)));
        const std::int64_t high = first == std::string_view::npos ? low : text_leading_int(strval_of(v.substr(last + 1)));
        if (low > value || value > high) return false;
        index = i;
        return true;
    });
    return index;
}

}  // namespace vtl::core
