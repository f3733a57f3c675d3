/*
 * Runs the scratch arena over three blocks from the block table: the text region, an array of
 * entries recording each piece's start and length, and a small extra block. Allocation moves a top
 * pointer up in 4-byte steps and records the new piece as the next entry. Release goes back to an
 * entry number by moving the top to that entry's padded end. Copy-out releases and then copies in,
 * so a result moves down over the dropped pieces and becomes the entry just above the caller's
 * mark.
 */
#include "core/arena.h"

#include <cstring>

#include "core/blocks.h"
#include "core/context.h"

namespace vtl::core {

namespace {
ScratchArena& A() { return context().arena; }
}  // namespace

ErrCode arena_create() {
    ScratchArena& a = A();
    // With the default 128 entries the region is 128 x 1024 = 131072 bytes.
    const std::uint32_t bytes = std::uint32_t{a.n} * kArenaEntryBytes;
    a.base = blk_alloc(BlockTag::Arena, bytes, kNoFill);
    // The region starts filled with 0xFF, which is also the no-fill marker.
    if (a.base != nullptr) std::memset(a.base, 0xFF, bytes);
    a.entries = reinterpret_cast<StrVal*>(blk_alloc(BlockTag::Arena, std::uint32_t{a.n} * sizeof(StrVal), 0));
    a.scratch = blk_alloc(BlockTag::Arena, kArenaScratchBlock, 0);
    // All three allocations are tried before this check, and a zero capacity is tested only here.
    // On failure the blocks already taken stay in the block table.
    if (a.base == nullptr || a.entries == nullptr || a.scratch == nullptr || a.n == 0) return err::kOutOfMemory;
    a.size = static_cast<std::int32_t>(bytes);
    // Entry 0 is an empty piece at the base, so releasing to mark 0 puts the top back at the
    // start.
    a.entries[0] = StrVal{a.base, 0};
    a.current = 0;
    a.top = a.base;
    a.high_index = 0;
    a.high_bytes = 0;
    return err::kOk;
}

void arena_destroy() {
    ScratchArena& a = A();
    if (a.base) blk_free(BlockTag::Arena, a.base);
    if (a.entries) blk_free(BlockTag::Arena, reinterpret_cast<char*>(a.entries));
    if (a.scratch) blk_free(BlockTag::Arena, a.scratch);
    a.base = nullptr;
    a.entries = nullptr;
    a.scratch = nullptr;
    a.top = nullptr;
    a.current = 0;
    a.size = 0;
}

ScratchMark arena_push() { return A().current; }

std::uint16_t arena_release(ScratchMark mark) {
    ScratchArena& a = A();
    if (mark < a.n && a.entries != nullptr) {
        const StrVal& e = a.entries[mark];
        // The top becomes that entry's end, rounded up to 4, so the mark's own piece stays and
        // every later one is dropped. Example: an entry at base+8 with length 5 gives top =
        // base+16. A mark beyond capacity, or a call before creation, changes nothing.
        a.top = const_cast<char*>(e.ptr) + pad4(e.len);
        a.current = mark;
    }
    return a.current;
}

ErrCode arena_alloc(std::uint32_t n, std::uint8_t fill) {
    ScratchArena& a = A();
    if (n > kMaxText) return err::kStringTooLong;
    if (a.base == nullptr || a.current >= a.n) return err::kOutOfMemory;
    char* old_top = a.top;
    // Example: with the top at base+16 and n = 10, used = 16 + 12 = 28. Because used must stay
    // below size, the region is never filled to its last byte.
    const std::int64_t used = (old_top - a.base) + std::int64_t{pad4(n)};
    if (used < 0 || used >= a.size) return err::kOutOfMemory;
    a.top = a.base + used;
    // The high-water marks keep the largest byte use and entry number ever reached.
    if (used > a.high_bytes) a.high_bytes = static_cast<std::int32_t>(used);
    if (a.current > a.high_index) a.high_index = a.current;
    if (a.current >= a.n - 1) return err::kOutOfMemory;  // the top stays moved until the next release
    ++a.current;
    a.entries[a.current] = StrVal{old_top, static_cast<std::uint16_t>(n)};
    // A fill of 0xFF leaves the bytes as they are. A zero-length piece still takes an entry.
    if (fill != kNoFill && n != 0) std::memset(old_top, fill, n);
    return err::kOk;
}

char* arena_alloc_ptr(std::uint32_t n, std::uint8_t fill) {
    if (arena_alloc(n, fill) != err::kOk) return nullptr;
    return const_cast<char*>(A().entries[A().current].ptr);
}

StrVal arena_current() {
    ScratchArena& a = A();
    // Before creation or after destruction there are no entries, so the error value is answered
    // instead of reading entry 0.
    if (a.entries == nullptr) return strval_error(err::kOutOfMemory);
    return a.entries[a.current];
}

ErrCode arena_copy_in(StrVal v) {
    if (ErrCode e = strval_error_of(v)) return e;
    const char* source = v.ptr;
    if (ErrCode e = arena_alloc(v.len, kNoFill)) return e;
    // The source may lie just above the new entry (copy-out releases first);
    // the destination is then at or below it, so a forward move is safe.
    if (v.len != 0) std::memmove(const_cast<char*>(A().entries[A().current].ptr), source, v.len);
    return err::kOk;
}

StrVal arena_copy_out(ScratchMark mark, StrVal v) {
    // The result becomes entry mark+1, directly above the caller's strings. The value may lie
    // among the dropped pieces, which is why copy-in moves the bytes rather than copying them.
    arena_release(mark);
    if (ErrCode e = arena_copy_in(v)) return strval_error(e);
    return arena_current();
}

ErrCode arena_concat(StrVal a, StrVal b) {
    if (ErrCode e = strval_error_of(a)) return e;
    if (ErrCode e = strval_error_of(b)) return e;
    const std::uint32_t total = std::uint32_t{a.len} + b.len;
    if (total > kMaxText) return err::kStringTooLong;
    if (ErrCode e = arena_alloc(total, kNoFill)) return e;
    char* dest = const_cast<char*>(A().entries[A().current].ptr);
    // Bytes of a fill offsets 0 to a.len-1 and b follows at offset a.len. The total was checked
    // against kMaxText first because an entry length is 16 bits.
    strval_copy_bytes(dest, total, 0, a);
    strval_copy_bytes(dest, total, a.len, b);
    return err::kOk;
}

ErrCode arena_copy_out_many(ScratchMark mark, std::span<StrVal* const> refs) {
    // Each result is first copied above everything current, so none overlaps the place it goes to.
    // Only when the mark lies below the entry noted here does the arena release and copy each one
    // down in order. Example: with mark 3 and noted 7, two results become entries 8 and 9, then
    // entries 4 and 5.
    const std::uint16_t noted = A().current;
    for (StrVal* r : refs) {
        if (ErrCode e = arena_copy_in(*r)) return e;
        *r = arena_current();
    }
    if (mark < noted) {
        arena_release(mark);
        for (StrVal* r : refs) {
            if (ErrCode e = arena_copy_in(*r)) return e;
            *r = arena_current();
        }
    }
    return err::kOk;
}

std::int32_t arena_free_space() {
    ScratchArena& a = A();
    // Free bytes above the top, keeping 4 bytes back. The answer is negative when the top is
    // within 4 bytes of the end.
    return a.size - static_cast<std::int32_t>(a.top - a.base) - 4;
}

StrVal arena_free_region() {
    std::int32_t free = arena_free_space();
    if (free < 0) free = 0;
    // The length is clamped to 0..kMaxText to fit a 16-bit StrVal length. The region is not
    // recorded as an entry, so the next allocation may write over it.
    if (free > static_cast<std::int32_t>(kMaxText)) free = kMaxText;
    return StrVal{A().top, static_cast<std::uint16_t>(free)};
}

ErrCode arena_check_space(std::uint32_t n) {
    // This counts entries, not bytes: n more pieces fit while current + n stays within capacity.
    return std::uint32_t{A().current} + n <= A().n ? err::kOk : err::kOutOfMemory;
}

std::int64_t arena_current_number() {
    StrVal v = arena_current();
    if (v.len == 0) return 0;
    // An empty current entry reads as 0. Any length other than 8 answers -1, and the 8 bytes are
    // read in the machine's byte order.
    if (v.len != 8 || v.ptr == nullptr) return -1;
    std::int64_t n;
    std::memcpy(&n, v.ptr, 8);
    return n;
}

StrVal arena_text(std::string_view text) {
    if (text.size() > kMaxText) return strval_error(err::kStringTooLong);
    if (ErrCode e = arena_copy_in(strval_of(text))) return strval_error(e);
    return arena_current();
}

StrVal arena_join(StrVal a, StrVal b) {
    if (ErrCode e = arena_concat(a, b)) return strval_error(e);
    return arena_current();
}

}  // namespace vtl::core
