// The key index of an open record file, held whole in memory: for each key
// the record numbers of the live records in key order, and the free record
// numbers (the last freed is reused first). Lists are sized in blocks of 64
// entries; when one is full the index is written out and read back, which
// gives it new room.
//
// On disk (the index file) all numbers are 32-bit little-endian: F, N, the
// F free numbers oldest first, then the N numbers of each key's list in key
// declaration order. A file that ends before the counts reads as empty;
// bytes after the last list are ignored. The index is written whole, as
// exactly 8 + 4F + 4NK bytes, to a temporary file that replaces the old one.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/file_service.h"

namespace vtl::data {

inline constexpr std::uint32_t kListBlock = 64;
// Index transfers go in pieces of this many numbers.
inline constexpr std::uint32_t kIndexPiece = 8192;

// The room of a list holding n entries: always 1 to 64 entries to spare.
constexpr std::uint32_t list_room(std::uint32_t n) { return (n / kListBlock + 1) * kListBlock; }

struct KeyIndex {
    core::FileHandle index_handle = core::kNoHandle;
    // K lists one after another, each `room` entries long, the first N used.
    std::vector<std::uint32_t> lists;
    std::vector<std::uint32_t> free_list;  // F used
    std::uint32_t n = 0;          // live records: entries per key list
    std::uint32_t f = 0;          // free record numbers
    std::uint32_t position = 0;   // in the current key's list, from 0
    std::uint32_t room = 0;       // entries per key list (N + spare)
    std::uint32_t free_room = 0;  // entries of the free list (F + free spare)
    std::uint16_t keys = 0;       // K as loaded
    bool dirty = false;
    bool loaded = false;

    std::uint32_t spare() const { return room - n; }
    std::uint32_t free_spare() const { return free_room - f; }
    // List of key k (1 to K), its N used entries.
    std::span<std::uint32_t> list(int k) {
        return std::span<std::uint32_t>(lists.data() + static_cast<std::size_t>(k - 1) * room, n);
    }
    std::span<const std::uint32_t> list(int k) const {
        return std::span<const std::uint32_t>(lists.data() + static_cast<std::size_t>(k - 1) * room, n);
    }
};

}  // namespace vtl::data
