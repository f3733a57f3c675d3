// The block table: every long-lived heap block of the runtime (the
// environment table, the scratch arena, array data) is recorded here with
// the tag of its owner and a guard pattern after its last byte, so that an
// overrun or a block freed by the wrong owner is caught, and blocks left
// over at shutdown are found.
#pragma once

#include <cstdint>
#include <vector>

#include "core/errcode.h"

namespace vtl::core {

inline constexpr std::uint16_t kDefaultBlockCapacity = 64;
inline constexpr std::uint16_t kKeepCapacity = 0xFFFF;
inline constexpr std::uint8_t kNoFill = 0xFF;

enum class BlockTag : std::uint16_t {
    EnvTable = 1,
    Arena = 9,
    ArrayData = 10,
    TypedArrays = 15,
};

struct BlockEntry {
    std::uint16_t tag = 0;
    std::uint32_t size = 0;
    char* ptr = nullptr;
};

struct BlockTable {
    std::vector<BlockEntry> entries;
    std::int16_t live = 0;
};

void blk_table_create(std::uint16_t capacity);

// A block of `size` bytes, filled with `fill` unless it is 0xFF; null when
// the table is full or the heap refuses.
char* blk_alloc(BlockTag tag, std::uint32_t size, std::uint8_t fill);

// 154 when the pointer is not in the table; 180 when the guard was
// overwritten and 141 when the tag differs (the block then stays).
ErrCode blk_free(BlockTag tag, char* ptr);

// Copies `source` at offset `used` when the block's size allows, else 168.
ErrCode blk_append(BlockTag tag, char* block, std::uint32_t used, const char* source, std::uint32_t len);

// A new block of `new_size` receiving the first `used` bytes; the old one is
// freed. Null when the new block cannot be had (the old one then stays).
char* blk_resize(BlockTag tag, char* block, std::uint32_t used, std::uint32_t new_size);

// Number of blocks currently allocated.
int blk_live_count();

// The tag of the live block with the highest table index, or 0.
std::uint16_t blk_last_live_tag();

// Frees every block still live and the table itself; answers the tag of the
// last block that was still live, or 0.
std::uint16_t blk_table_destroy();

}  // namespace vtl::core
