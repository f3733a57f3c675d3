// The scratch arena: one fixed region where every operation builds its
// temporary text. An operation pushes a mark on entry, builds what it needs
// (each new piece becomes the current entry) and on exit copies its one
// result down to just above its caller's strings, dropping everything else
// in one step. A StrVal into the arena is valid until its owner releases to
// a mark at or below its own.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::core {

using ScratchMark = std::uint16_t;

inline constexpr std::uint16_t kDefaultArenaEntries = 128;
inline constexpr std::uint32_t kArenaEntryBytes = 1024;  // region bytes per entry
inline constexpr std::uint32_t kArenaScratchBlock = 240;
inline constexpr ScratchMark kNoMark = 0xFFFF;

struct ScratchArena {
    std::uint16_t n = kDefaultArenaEntries;  // capacity parameter
    char* base = nullptr;                    // N x 1024 bytes
    StrVal* entries = nullptr;               // N entries
    char* scratch = nullptr;                 // the 240-byte block
    std::uint16_t current = 0;
    char* top = nullptr;
    std::int32_t size = 0;
    std::uint16_t high_index = 0;
    std::int32_t high_bytes = 0;
};

// Rounds a length up to a multiple of 4 (0 stays 0).
constexpr std::uint32_t pad4(std::uint32_t n) { return n == 0 ? 0 : ((n - 1) / 4) * 4 + 4; }

ErrCode arena_create();   // takes its blocks from the block table
void arena_destroy();

ScratchMark arena_push();
std::uint16_t arena_release(ScratchMark mark);
ErrCode arena_alloc(std::uint32_t n, std::uint8_t fill);
char* arena_alloc_ptr(std::uint32_t n, std::uint8_t fill);
StrVal arena_current();
ErrCode arena_copy_in(StrVal v);
StrVal arena_copy_out(ScratchMark mark, StrVal v);
ErrCode arena_concat(StrVal a, StrVal b);
ErrCode arena_copy_out_many(ScratchMark mark, std::span<StrVal* const> refs);
std::int32_t arena_free_space();
StrVal arena_free_region();
ErrCode arena_check_space(std::uint32_t n);
std::int64_t arena_current_number();

// Copies a text in and answers it (or the error value of the failure).
StrVal arena_text(std::string_view text);
// Concatenates and answers the result (or the error value).
StrVal arena_join(StrVal a, StrVal b);

// Holds a mark for the length of a scope and releases to it on every path
// that does not hand a result out through copy_out.
class ScratchScope {
public:
    ScratchScope() : mark_(arena_push()) {}
    ~ScratchScope() {
        if (!handed_out_) arena_release(mark_);
    }
    ScratchScope(const ScratchScope&) = delete;
    ScratchScope& operator=(const ScratchScope&) = delete;

    ScratchMark mark() const { return mark_; }
    StrVal copy_out(StrVal v) {
        handed_out_ = true;
        return arena_copy_out(mark_, v);
    }
    ErrCode copy_out_many(std::initializer_list<StrVal*> refs) {
        handed_out_ = true;
        return arena_copy_out_many(mark_, std::span<StrVal* const>(refs.begin(), refs.size()));
    }

private:
    ScratchMark mark_;
    bool handed_out_ = false;
};

}  // namespace vtl::core
