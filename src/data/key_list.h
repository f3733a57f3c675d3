// One key's list of record numbers in key order, as the key index holds it
// in memory: blocks of at most kBlockMax entries, the blocks' sizes in a
// tree of partial sums (so the position where a block starts and the block
// holding a position are found in a logarithmic number of steps), and for
// every record number the block that holds it. An insert or a removal moves
// the entries of one block and updates a logarithmic number of sums, never
// the whole list; the position of a record number is found by its block,
// without looking at the rest of the list.
//
// A list loaded from a file may name a record number twice or a number far
// beyond the others; then the list keeps working but finds the position of
// a record by looking through it from the start (the first entry that
// holds the number, as a scan would).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vtl::data {

class KeyList {
public:
    static constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
    static constexpr std::uint32_t kBlockMax = 1024;

    std::uint32_t size() const { return size_; }
    // The record number at a position (below size()).
    std::uint32_t at(std::uint32_t position) const;
    // The block holding a position (below size()): its entries, and in
    // `first` the position of its first entry.
    std::span<const std::uint32_t> block_of(std::uint32_t position, std::uint32_t& first) const {
        const std::uint32_t slot = locate(position, first);
        return blocks_[order_[slot]];
    }
    // Puts a record number at a position (0 to size()): later entries move up.
    void insert(std::uint32_t position, std::uint32_t record);
    // Takes the entry at a position out: later entries move down.
    void erase(std::uint32_t position);
    // The position of a record number's first entry, or kNoEntry.
    std::uint32_t entry_of(std::uint32_t record) const;
    // The whole list at once, and the whole list out, in order.
    void assign(std::span<const std::uint32_t> records);
    void copy_to(std::vector<std::uint32_t>& out) const;
    // Calls f(block) for each block in order, as spans of record numbers.
    template <class F>
    void for_each_block(F&& f) const {
        for (std::uint32_t id : order_) f(std::span<const std::uint32_t>(blocks_[id]));
    }
    void clear();

private:
    static constexpr std::uint32_t kNoBlock = 0xFFFFFFFF;

    // The slot (index in order_) of the block holding a position, and in
    // `first` the position of its first entry.
    std::uint32_t locate(std::uint32_t position, std::uint32_t& first) const;
    std::uint32_t start_of(std::uint32_t slot) const;  // position of a block's first entry
    void grow_start(std::uint32_t slot, int delta);  // the block at slot grew (or shrank) by delta
    void rebuild_starts();                            // after blocks came or went
    std::uint32_t new_block();
    void place(std::uint32_t record, std::uint32_t id);
    void renumber_from(std::uint32_t slot);
    void split(std::uint32_t slot);
    void merge_next(std::uint32_t slot);
    void drop(std::uint32_t slot);

    std::vector<std::vector<std::uint32_t>> blocks_;  // by block id
    std::vector<std::uint32_t> spare_ids_;            // ids of dropped blocks
    std::vector<std::uint32_t> order_;                // block ids in list order
    std::vector<std::uint32_t> sums_;                 // partial sums of block sizes by slot (a Fenwick tree, 1-based)
    std::vector<std::uint32_t> slot_;                 // block id -> its index in order_
    std::vector<std::uint32_t> where_;                // record number -> block id
    std::uint32_t size_ = 0;
    bool scan_ = false;  // some number is listed twice or too far out for where_
};

}  // namespace vtl::data
