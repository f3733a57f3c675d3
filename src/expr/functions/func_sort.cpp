// SORT$: sorted lists kept in a table, and the sorting of a list text.
//
// A list is reached through a handle, a 24-byte text "SORT" followed by
// the table slot (4 hex digits), the slot's generation (8) and the current
// position (8). Every use checks the handle against the table, so a handle
// of a killed list, of a list killed and made again in the same slot, or
// any other text of 24 bytes is refused with 147; the items live in the
// table, so adding never invalidates a handle. Outcomes that are not
// failures (a refused duplicate, a move beyond either end) are left in
// _IER, and the call gives the handle.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/arena.h"
#include "core/lists.h"
#include "core/search.h"
#include "expr/functions/context.h"
#include "expr/functions/func_library.h"
#include "expr/stores/sysvars.h"
#include "expr/values/vars.h"

namespace vtl::expr::fn {

namespace {

namespace err = core::err;

// list_index gives the 1-based position of the first argument in this list, or 0 when it is not
// there. Action::Sort is 0, so any first argument that is not a keyword is taken as a list text to
// sort. For example, "ADD" gives 2, which is Add.
constexpr std::string_view kActions = "NEW,ADD,MOVE,GET,KILL";
enum class Action : int { Sort = 0, New = 1, Add = 2, Move = 3, Get = 4, Kill = 5 };
// Same scheme for the move names. A name that is not in the list gives None, which is refused.
constexpr std::string_view kMoves = "TOP,NXT,PRV,BOT";
enum class Move : int { None = 0, Top = 1, Next = 2, Previous = 3, Bottom = 4 };

constexpr std::string_view kHandleTag = "SORT";
constexpr std::size_t kSlotDigits = 4;
constexpr std::size_t kGenerationDigits = 8;
constexpr std::size_t kPositionDigits = 8;
// Layout: tag, then slot, generation and position, each as uppercase hex. For example, slot 3,
// generation 1, position 0 is "SORT" "0003" "00000001" "00000000".
constexpr std::size_t kHandleLen = kHandleTag.size() + kSlotDigits + kGenerationDigits + kPositionDigits;
static_assert(kHandleLen == 24);

// NEW flags.
constexpr std::int64_t kUnique = 1;
constexpr std::int64_t kDescending = 2;
// Flags of the sorting of a list text.
constexpr std::int64_t kDropDuplicates = 1;
constexpr std::int64_t kSortDescending = 2;
constexpr std::int64_t kNulFields = 64;
constexpr std::int64_t kTrimPadding = 128;

// Statuses left in _IER.
constexpr std::int16_t kStatusDuplicate = 5;
constexpr std::int16_t kStatusBeyond = 2;

constexpr char kPad = ' ';

// The decoded numbers of a handle. position is the index of the item that GET reads.
struct Handle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    std::uint32_t position = 0;
};

void put_hex(std::string& out, std::uint32_t v, std::size_t digits) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Writes exactly `digits` hex characters, most significant first. For example, v = 26 with 4
    // digits gives "001A". Bits above the last digit are dropped.
    for (std::size_t k = digits; k-- > 0;) out += kHex[(v >> (4 * k)) & 0xF];
}

// Accepts only 0-9 and uppercase A-F, so a lowercase handle is refused. Eight digits fill 32 bits
// exactly.
bool read_hex(std::string_view s, std::uint32_t* v) {
    std::uint32_t n = 0;
    for (const char c : s) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) return false;
        n = n << 4 | static_cast<std::uint32_t>(d);
    }
    *v = n;
    return true;
}

ErrCode push_handle(const Handle& h) {
    std::string text(kHandleTag);
    put_hex(text, h.slot, kSlotDigits);
    put_hex(text, h.generation, kGenerationDigits);
    put_hex(text, h.position, kPositionDigits);
    return push_text(core::strval_of(text));
}

// The list a handle names, or null for a handle that names none.
SortList* list_of(StrVal text, Handle* h) {
    const std::string_view s = text.view();
    if (s.size() != kHandleLen || s.substr(0, kHandleTag.size()) != kHandleTag) return nullptr;
    std::size_t at = kHandleTag.size();
    if (!read_hex(s.substr(at, kSlotDigits), &h->slot)) return nullptr;
    at += kSlotDigits;
    if (!read_hex(s.substr(at, kGenerationDigits), &h->generation)) return nullptr;
    at += kGenerationDigits;
    if (!read_hex(s.substr(at, kPositionDigits), &h->position)) return nullptr;
    // After the format checks, the slot must be in range, the slot must be in use and the
    // generation must match.
    if (h->slot >= static_cast<std::uint32_t>(kSortListsMax)) return nullptr;
    SortList& list = func_context().sort_lists[h->slot];
    if (!list.used || list.generation != h->generation) return nullptr;
    return &list;
}

// Items lie back to back in one byte vector, so item i starts at i × item_size.
const char* item_at(const SortList& list, std::uint32_t i) { return list.items.data() + std::size_t{i} * list.item_size; }

ErrCode make_list(const ExprArgs& a) {
    // Arguments are "NEW", the item size, an optional key length and optional flags.
    if (ErrCode e = check_count(a.count, 2, 4)) return e;
    std::int64_t flags = 0, size = 0, key = 0;
    if (ErrCode e = expr_arg_int(a, 4, 0, &flags)) return e;
    if (ErrCode e = expr_arg_int(a, 2, 0, &size)) return e;
    // Without a key length the whole item is the key.
    if (ErrCode e = expr_arg_int(a, 3, size, &key)) return e;
    const std::int64_t limit = static_cast<std::int64_t>(core::kMaxText);
    // Both lengths must lie in 1..kMaxText.
    if (size <= 0 || key <= 0 || size > limit || key > limit) return err::kSyntaxError;
    FuncContext& c = func_context();
    for (std::uint32_t slot = 0; slot < static_cast<std::uint32_t>(kSortListsMax); ++slot) {
        SortList& list = c.sort_lists[slot];
        if (list.used) continue;
        // The slot's generation goes up by one when it is taken, so a handle left from the slot's
        // earlier list no longer matches.
        const std::uint32_t generation = list.generation + 1;
        list = SortList{};
        list.used = true;
        list.generation = generation;
        // Items are as long as the larger length, and only the first min(size, key) bytes are
        // compared. For example, size 10 with key 4 stores 10-byte items compared on 4 bytes, and
        // key 12 with size 10 stores 12-byte items compared on 10 bytes.
        list.item_size = static_cast<std::uint16_t>(std::max(size, key));
        list.compared = static_cast<std::uint16_t>(std::min(size, key));
        list.unique = (flags & kUnique) != 0;
        list.descending = (flags & kDescending) != 0;
        return push_handle(Handle{slot, generation, 0});
    }
    // Every slot is in use.
    return err::kDataOutBound;
}

ErrCode add_item(SortList& list, const Handle& h, StrVal text) {
    // A text longer than an item is refused. A shorter one is padded with blanks to item_size.
    if (text.len > list.item_size) return err::kNotHandled;
    std::string item(text.view());
    item.resize(list.item_size, kPad);
    // After the items that sort before it, found by a linear scan.
    std::uint32_t i = 0;
    // Starting at 1 means that an empty list, where the loop never runs, is not taken for a
    // duplicate.
    int cmp = 1;
    for (; i < list.count; ++i) {
        cmp = std::memcmp(item_at(list, i), item.data(), list.compared);
        // Ascending order stops at the first item not less than the new one, so the new item goes
        // before its equals. Example: with "B","D", adding "C" compares "B" (less, go on), then
        // "D" (greater, stop), and inserts at 1.
        if (list.descending ? cmp <= 0 : cmp >= 0) break;
    }
    // A duplicate is caught only when the scan stopped on an equal key. The list is left
    // unchanged, and _IER is set to 5.
    if (list.unique && i < list.count && cmp == 0) {
        sysvar_set(SysVar::Ier, kStatusDuplicate);
        return push_handle(h);
    }
    const std::size_t bytes = (std::size_t{list.count} + 1) * list.item_size;
    // The list may not grow past kSortListBytesMax bytes.
    if (bytes > kSortListBytesMax) return err::kOutOfMemory;
    // Room grows by doubling.
    if (list.items.capacity() < bytes) list.items.reserve(std::max(bytes, list.items.capacity() * 2));
    list.items.insert(list.items.begin() + static_cast<std::ptrdiff_t>(std::size_t{i} * list.item_size), item.begin(),
                      item.end());
    ++list.count;
    sysvar_set(SysVar::Ier, 0);
    // The handle comes back with its position as it was. An insertion before that position shifts
    // which item the position names.
    return push_handle(h);
}

ErrCode move(const SortList& list, Handle h, StrVal action) {
    // The position lives only in the handle, so the caller must use the handle this returns. The
    // list itself is not changed.
    const Move m = static_cast<Move>(core::list_index(core::strval_of(kMoves), action, ','));
    if (m == Move::None) return err::kSyntaxError;
    std::int64_t p = h.position;
    switch (m) {
        case Move::Top: p = 0; break;
        case Move::Next: ++p; break;
        case Move::Previous: --p; break;
        case Move::Bottom: p = static_cast<std::int64_t>(list.count) - 1; break;
        case Move::None: break;
    }
    std::int16_t status = 0;
    // Out-of-range positions are clamped and flagged with status 2. For example, on 5 items, NXT
    // from position 4 gives 5, which is clamped to 4. An empty list always gives position 0.
    if (list.count == 0) {
        p = 0;
        status = kStatusBeyond;
    } else if (p < 0) {
        p = 0;
        status = kStatusBeyond;
    } else if (p >= list.count) {
        p = list.count - 1;
        status = kStatusBeyond;
    }
    // _IER is set on every move, 0 when the position is in range.
    sysvar_set(SysVar::Ier, status);
    h.position = static_cast<std::uint32_t>(p);
    return push_handle(h);
}

// The fields of a list text padded to the longest, sorted.
ErrCode sort_text(StrVal text, std::int64_t flags) {
    const bool nul = (flags & kNulFields) != 0;
    // Flag 64 picks the NUL separator over the list separator.
    const char sep = nul ? core::kNulSeparator : core::kListSeparator;
    std::vector<std::string> fields;
    std::size_t longest = 0;
    // An empty text yields no fields, and the result is the empty text.
    for (std::uint16_t from = 0; text.len != 0;) {
        std::uint16_t at = core::find_char(text, from, sep, nul);
        // When no separator is found, the last field runs to the end of the text.
        if (at == core::kNotFound || at > text.len) at = text.len;
        fields.emplace_back(text.ptr + from, at - from);
        longest = std::max(longest, fields.back().size());
        if (at >= text.len) break;
        from = static_cast<std::uint16_t>(at + 1);
    }
    // Every field is padded to the longest before sorting. For example, "B,AA" becomes "B " and
    // "AA", which sort to "AA","B ".
    for (std::string& f : fields) f.resize(longest, kPad);
    std::sort(fields.begin(), fields.end());
    // Duplicates are judged on the padded fields, so "A" and "A " count as equal.
    if ((flags & kDropDuplicates) != 0) fields.erase(std::unique(fields.begin(), fields.end()), fields.end());
    // Descending order is the ascending result reversed.
    if ((flags & kSortDescending) != 0) std::reverse(fields.begin(), fields.end());
    std::string out;
    for (std::string& f : fields) {
        // An all-blank field has no non-blank byte. find_last_not_of gives npos, npos + 1 is 0,
        // and the field is erased to empty.
        if ((flags & kTrimPadding) != 0) f.erase(f.find_last_not_of(kPad) + 1);
        if (&f != &fields.front()) out += sep;
        out += f;
        // The length limit is checked after each field is appended.
        if (out.size() > core::kMaxText) return err::kStringTooLong;
    }
    return push_text(core::strval_of(out));
}

}  // namespace

ErrCode sorted(const FuncCall& call) {
    const ExprArgs& a = call.args;
    StrVal first;
    if (ErrCode e = expr_arg_text(a, 1, core::strval_empty(), &first)) return e;
    const Action action = static_cast<Action>(core::list_index(core::strval_of(kActions), first, ','));
    switch (action) {
        case Action::Sort: {
            // Sorting takes the list text and optional flags.
            if (ErrCode e = check_count(a.count, 1, 2)) return e;
            std::int64_t flags = 0;
            if (ErrCode e = expr_arg_int(a, 2, 0, &flags)) return e;
            return sort_text(first, flags);
        }
        // NEW checks its own argument count.
        case Action::New: return make_list(a);
        case Action::Add:
        case Action::Move:
            if (ErrCode e = check_count(a.count, 3, 3)) return e;
            break;
        case Action::Get:
        case Action::Kill:
            if (ErrCode e = check_count(a.count, 2, 2)) return e;
            break;
    }
    StrVal third = core::strval_empty();
    // A third argument is read only for ADD and MOVE, which require exactly three.
    if (a.count == 3) {
        if (ErrCode e = expr_arg_text(a, 3, core::strval_empty(), &third)) return e;
    }
    StrVal handle_text;
    if (ErrCode e = expr_arg_text(a, 2, core::strval_empty(), &handle_text)) return e;
    Handle h;
    SortList* list = list_of(handle_text, &h);
    // A text that is not a handle of a live list is refused.
    if (list == nullptr) return err::kSyntaxError;
    switch (action) {
        case Action::Add: return add_item(*list, h, third);
        case Action::Move: return move(*list, h, third);
        case Action::Get:
            // A position at or past the end, for example on an empty list, gives the empty text.
            // Otherwise the full padded item is returned.
            if (h.position >= list->count) return push_text(core::strval_empty());
            return push_text(StrVal{item_at(*list, h.position), list->item_size});
        case Action::Kill: {
            // Resetting clears used and frees the items. Raising the generation makes every handle
            // of this list fail list_of, and a later NEW in this slot raises it again.
            const std::uint32_t generation = list->generation;
            *list = SortList{};
            list->generation = generation + 1;
            return push_text(core::strval_empty());
        }
        case Action::Sort:
        case Action::New: break;
    }
    // Sort and New have already returned above.
    return err::kSyntaxError;
}

}  // namespace vtl::expr::fn
