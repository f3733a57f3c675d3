/*
 * Keeps one key's record numbers as an ordered list cut into blocks. order_ gives block ids in
 * list order, sums_ is a 1-based Fenwick tree of block sizes by slot, slot_ maps an id back to its
 * slot, and where_ maps a record number to its block id. locate turns a position into a slot and
 * offset, and start_of gives a block's first position. grow_start repairs the tree after a
 * one-entry change; any change to order_ needs renumber_from and rebuild_starts. A duplicate or
 * far-out record number sets scan_ and empties where_, and only clear or assign resets it.
 */
#include "data/key_list.h"

#include <algorithm>

namespace vtl::data {

namespace {

// Record numbers up to this far beyond the list's length keep a place in
// the record-to-block table; a farther one makes the list look records up
// by scanning instead of allocating room for every number below it.
constexpr std::uint64_t kFarSlack = 1u << 20;

}  // namespace

// Descends the tree from the largest power of two not above the block count, taking a node when
// the total stays at or below position. Example: sizes [3,2] give sums_[1]=3 and sums_[2]=5.
// Position 3 skips node 2 (5>3) and takes node 1, giving slot 1 with first 3. Needs at least one
// block.
std::uint32_t KeyList::locate(std::uint32_t position, std::uint32_t& first) const {
    // The last slot whose blocks before it hold at most `position` entries:
    // the largest prefix of blocks not past the position, in tree steps.
    const std::size_t n = order_.size();
    std::size_t at = 0;
    std::uint32_t before = 0;
    std::size_t step = 1;
    while (step * 2 <= n) step *= 2;
    for (; step > 0; step /= 2) {
        if (at + step <= n && before + sums_[at + step] <= position) {
            at += step;
            before += sums_[at];
        }
    }
    // `at` blocks hold `before` entries, all before the position.
    if (at >= n) {
        // The position is the end of the list: the last block.
        at = n - 1;
        // In that example position 5 takes node 2, so at=2=n. The fallback gives slot 1 with first
        // 5-2=3, which lets insert append to the last block.
        before -= static_cast<std::uint32_t>(blocks_[order_[at]].size());
    }
    first = before;
    return static_cast<std::uint32_t>(at);
}

std::uint32_t KeyList::start_of(std::uint32_t slot) const {
    std::uint32_t sum = 0;
    // Clears the lowest set bit each step, so slot 3 adds sums_[3] and sums_[2], the sizes of
    // slots 0 to 2.
    for (std::size_t i = slot; i > 0; i &= i - 1) sum += sums_[i];
    return sum;
}

void KeyList::grow_start(std::uint32_t slot, int delta) {
    // The tree index is slot+1 and climbs by its lowest set bit, since ~i+1 is its two's
    // complement. A negative delta wraps in uint32, which subtracts.
    for (std::size_t i = slot + 1; i < sums_.size(); i += i & (~i + 1))
        sums_[i] = static_cast<std::uint32_t>(static_cast<int>(sums_[i]) + delta);
}

void KeyList::rebuild_starts() {
    const std::size_t n = order_.size();
    // Each node gets its own block's size and then passes its total to its parent i+lowbit. A node
    // is therefore complete before its parent is read. Index 0 stays unused.
    sums_.assign(n + 1, 0);
    for (std::size_t i = 1; i <= n; ++i) {
        sums_[i] += static_cast<std::uint32_t>(blocks_[order_[i - 1]].size());
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= n) sums_[parent] += sums_[i];
    }
}

std::uint32_t KeyList::at(std::uint32_t position) const {
    std::uint32_t first = 0;
    const std::uint32_t slot = locate(position, first);
    return blocks_[order_[slot]][position - first];
}

std::uint32_t KeyList::new_block() {
    // Reused ids were emptied by drop; their slot_ entry is stale until the caller sets it.
    if (!spare_ids_.empty()) {
        const std::uint32_t id = spare_ids_.back();
        spare_ids_.pop_back();
        return id;
    }
    // slot_ grows with blocks_ so that any id can index it.
    blocks_.emplace_back();
    slot_.push_back(0);
    return static_cast<std::uint32_t>(blocks_.size() - 1);
}

void KeyList::place(std::uint32_t record, std::uint32_t id) {
    if (scan_) return;
    if (record >= where_.size()) {
        // With 1000 entries the bound is 16*1000 + 2^20 = 1,064,576; a larger number switches to
        // scanning instead of growing where_. The 64-bit math keeps 16*size_ from overflowing.
        if (static_cast<std::uint64_t>(record) > 16ull * size_ + kFarSlack) {
            scan_ = true;
            where_ = {};
            return;
        }
        // Gaps read kNoBlock, meaning unlisted.
        where_.resize(static_cast<std::size_t>(record) + 1, kNoBlock);
    }
    where_[record] = id;
}

void KeyList::renumber_from(std::uint32_t slot) {
    // Inserting or erasing in order_ shifts every later slot by one.
    for (std::uint32_t s = slot; s < order_.size(); ++s) slot_[order_[s]] = s;
}

void KeyList::split(std::uint32_t slot) {
    const std::uint32_t id = order_[slot];
    // new_block may reallocate blocks_, so references into it are taken only afterwards. Example:
    // 1025 entries keep 512 and move 513.
    const std::uint32_t other = new_block();
    std::vector<std::uint32_t>& from = blocks_[id];
    const std::size_t half = from.size() / 2;
    std::vector<std::uint32_t>& to = blocks_[other];
    to.assign(from.begin() + static_cast<std::ptrdiff_t>(half), from.end());
    from.resize(half);
    for (std::uint32_t r : to) place(r, other);
    order_.insert(order_.begin() + slot + 1, other);
    renumber_from(slot + 1);
    // The slot count changed, shifting every later tree node, which grow_start cannot fix.
    rebuild_starts();
}

void KeyList::drop(std::uint32_t slot) {
    const std::uint32_t id = order_[slot];
    // The entries are freed and the id recycled; its slot_ entry is left stale.
    blocks_[id] = {};
    spare_ids_.push_back(id);
    order_.erase(order_.begin() + slot);
    renumber_from(slot);
    rebuild_starts();
}

void KeyList::merge_next(std::uint32_t slot) {
    const std::uint32_t id = order_[slot];
    std::vector<std::uint32_t>& next = blocks_[order_[slot + 1]];
    // `next` stays valid because appending to blocks_[id] does not resize the outer vector.
    for (std::uint32_t r : next) place(r, id);
    blocks_[id].insert(blocks_[id].end(), next.begin(), next.end());
    drop(slot + 1);
}

void KeyList::insert(std::uint32_t position, std::uint32_t record) {
    // An empty list gets one empty block so locate has a last block to land in.
    if (order_.empty()) {
        const std::uint32_t id = new_block();
        order_.push_back(id);
        slot_[id] = 0;
        rebuild_starts();
    }
    // The end of the list belongs to the last block.
    std::uint32_t first = 0;
    const std::uint32_t slot = locate(std::min(position, size_), first);
    const std::uint32_t id = order_[slot];
    std::vector<std::uint32_t>& block = blocks_[id];
    block.insert(block.begin() + (position - first), record);
    ++size_;
    // The split below rebuilds the tree anyway, so this update must come first.
    grow_start(slot, 1);
    // Checked before place, which would overwrite the old block id and hide the duplicate.
    if (!scan_ && record < where_.size() && where_[record] != kNoBlock) {
        // Listed twice: positions are found by scanning from now on.
        scan_ = true;
        where_ = {};
    }
    place(record, id);
    if (block.size() > kBlockMax) split(slot);
}

void KeyList::erase(std::uint32_t position) {
    std::uint32_t first = 0;
    const std::uint32_t slot = locate(position, first);
    const std::uint32_t id = order_[slot];
    std::vector<std::uint32_t>& block = blocks_[id];
    const auto it = block.begin() + (position - first);
    // Cleared before the erase, since `it` is invalid afterwards.
    if (!scan_ && *it < where_.size()) where_[*it] = kNoBlock;
    block.erase(it);
    --size_;
    grow_start(slot, -1);
    // A block under 256 entries merges with the following block when together they hold at most
    // 512, e.g. 200+300. The last block never merges.
    if (block.empty()) {
        drop(slot);
    } else if (block.size() < kBlockMax / 4 && slot + 1 < order_.size() &&
               block.size() + blocks_[order_[slot + 1]].size() <= kBlockMax / 2) {
        merge_next(slot);
    }
}

std::uint32_t KeyList::entry_of(std::uint32_t record) const {
    if (scan_) {
        std::uint32_t base = 0;
        for (std::uint32_t id : order_) {
            const std::vector<std::uint32_t>& block = blocks_[id];
            const auto it = std::find(block.begin(), block.end(), record);
            if (it != block.end()) return base + static_cast<std::uint32_t>(it - block.begin());
            base += static_cast<std::uint32_t>(block.size());
        }
        return kNoEntry;
    }
    if (record >= where_.size() || where_[record] == kNoBlock) return kNoEntry;
    const std::uint32_t id = where_[record];
    const std::vector<std::uint32_t>& block = blocks_[id];
    const auto it = std::find(block.begin(), block.end(), record);
    // Outside scan mode each number is listed once, so find hits its only entry.
    return start_of(slot_[id]) + static_cast<std::uint32_t>(it - block.begin());
}

// Also resets scan_, which no other member clears.
void KeyList::clear() { *this = KeyList{}; }

void KeyList::assign(std::span<const std::uint32_t> records) {
    clear();
    size_ = static_cast<std::uint32_t>(records.size());
    // Half-full blocks take up to 512 inserts before a split.
    constexpr std::uint32_t kFill = kBlockMax / 2;
    std::uint32_t max = 0;
    for (std::uint32_t r : records) max = std::max(max, r);
    // Uses the full count, because size_ was set above.
    if (!records.empty() && static_cast<std::uint64_t>(max) > 16ull * size_ + kFarSlack) scan_ = true;
    if (!scan_ && !records.empty()) where_.assign(static_cast<std::size_t>(max) + 1, kNoBlock);
    for (std::size_t from = 0; from < records.size(); from += kFill) {
        const std::size_t to = std::min(records.size(), from + kFill);
        const std::uint32_t id = new_block();
        blocks_[id].assign(records.begin() + static_cast<std::ptrdiff_t>(from),
                           records.begin() + static_cast<std::ptrdiff_t>(to));
        slot_[id] = static_cast<std::uint32_t>(order_.size());
        order_.push_back(id);
        if (scan_) continue;
        for (std::size_t i = from; i < to; ++i) {
            // For [5, 900, 5] the second 5 sets scan mode; later blocks are still built, but
            // where_ is no longer filled.
            if (where_[records[i]] != kNoBlock) {
                scan_ = true;
                where_ = {};
                break;
            }
            where_[records[i]] = id;
        }
    }
    // With no records order_ stays empty and sums_ holds only the unused node.
    rebuild_starts();
}

void KeyList::copy_to(std::vector<std::uint32_t>& out) const {
    out.clear();
    // copy_to concatenates the blocks in slot order.
    out.reserve(size_);
    for (std::uint32_t id : order_) out.insert(out.end(), blocks_[id].begin(), blocks_[id].end());
}

}  // namespace vtl::data
