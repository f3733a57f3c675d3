/*
 * Keeps the process's block table as a fixed-size vector of slots. Allocation takes the lowest
 * empty slot, so a full table refuses even when the heap has room. Each block gets four extra
 * bytes holding a guard pattern, which freeing compares before the memory goes back. Every lookup
 * compares the pointer with each slot in turn.
 */
#include "core/blocks.h"

#include <cstdlib>
#include <cstring>

#include "core/context.h"

namespace vtl::core {

namespace {

constexpr unsigned char kGuard[4] = {0x00, 0x21, 0x21, 0x00};

BlockTable& table() { return context().blocks; }

BlockEntry* find(const char* ptr) {
    for (auto& e : table().entries)
        if (e.ptr != nullptr && e.ptr == ptr) return &e;
    return nullptr;
}

}  // namespace

void blk_table_create(std::uint16_t capacity) {
    table().entries.assign(capacity, BlockEntry{});
    table().live = 0;
}

char* blk_alloc(BlockTag tag, std::uint32_t size, std::uint8_t fill) {
    BlockEntry* slot = nullptr;
    for (auto& e : table().entries) {
        if (e.ptr == nullptr) {
            slot = &e;
            break;
        }
    }
    if (slot == nullptr) return nullptr;
    // The heap block is size + 4 bytes, with the guard right after the last usable byte. A size of
    // 0 still takes a heap block and a slot.
    auto* p = static_cast<char*>(std::malloc(std::size_t{size} + sizeof kGuard));
    if (p == nullptr) return nullptr;
    std::memcpy(p + size, kGuard, sizeof kGuard);
    if (fill != kNoFill) std::memset(p, fill, size);
    *slot = BlockEntry{static_cast<std::uint16_t>(tag), size, p};
    ++table().live;
    return p;
}

ErrCode blk_free(BlockTag tag, char* ptr) {
    BlockEntry* e = find(ptr);
    if (e == nullptr) return err::kMemoryAllocError;
    // The guard is compared before the tag, so an overrun is reported even when the wrong owner
    // frees. In either case the block and its slot stay.
    if (std::memcmp(e->ptr + e->size, kGuard, sizeof kGuard) != 0) return err::kMemoryOverflow;
    if (e->tag != static_cast<std::uint16_t>(tag)) return err::kInternal;
    std::free(e->ptr);
    *e = BlockEntry{};
    --table().live;
    return err::kOk;
}

ErrCode blk_append(BlockTag tag, char* block, std::uint32_t used, const char* source, std::uint32_t len) {
    BlockEntry* e = find(block);
    if (e == nullptr || e->tag != static_cast<std::uint16_t>(tag)) return err::kMemoryAllocError;
    // The sum is taken in 64 bits so used + len cannot wrap past the block's size. `used` is the
    // caller's count of bytes already written; the table does not record it.
    if (std::uint64_t{used} + len > e->size) return err::kDataOutBound;
    if (len != 0) std::memmove(block + used, source, len);
    return err::kOk;
}

char* blk_resize(BlockTag tag, char* block, std::uint32_t used, std::uint32_t new_size) {
    // The new block is taken while the old one still holds its slot, so a resize needs a free
    // slot. The copy takes the smaller of used and new_size, so shrinking cuts the tail.
    char* fresh = blk_alloc(tag, new_size, kNoFill);
    if (fresh == nullptr) return nullptr;
    if (block != nullptr) {
        std::memcpy(fresh, block, used < new_size ? used : new_size);
        blk_free(tag, block);
    }
    return fresh;
}

int blk_live_count() { return table().live; }

std::uint16_t blk_last_live_tag() {
    auto& entries = table().entries;
    // Scans from the highest index down. Allocation fills the lowest empty slot, so this finds the
    // highest occupied slot, not necessarily the newest block.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->ptr != nullptr) return it->tag;
    return 0;
}

std::uint16_t blk_table_destroy() {
    // The tag is read before anything is freed, because the loop below clears every slot.
    std::uint16_t last = blk_last_live_tag();
    for (auto& e : table().entries) {
        if (e.ptr != nullptr) std::free(e.ptr);
        e = BlockEntry{};
    }
    table().entries.clear();
    table().entries.shrink_to_fit();
    table().live = 0;
    return last;
}

}  // namespace vtl::core
