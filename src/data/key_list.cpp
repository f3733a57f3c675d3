#include "data/key_list.h"

#include <algorithm>

namespace vtl::data {

namespace {

// Record numbers up to this far beyond the list's length keep a place in
// the record-to-block table; a farther one makes the list look records up
// by scanning instead of allocating room for every number below it.
constexpr std::uint64_t kFarSlack = 1u << 20;

}  // namespace

std::uint32_t KeyList::block_at(std::uint32_t position) const {
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), position);
    return static_cast<std::uint32_t>(it - starts_.begin()) - 1;
}

std::uint32_t KeyList::at(std::uint32_t position) const {
    const std::uint32_t slot = block_at(position);
    return blocks_[order_[slot]][position - starts_[slot]];
}

std::uint32_t KeyList::new_block() {
    if (!spare_ids_.empty()) {
        const std::uint32_t id = spare_ids_.back();
        spare_ids_.pop_back();
        return id;
    }
    blocks_.emplace_back();
    slot_.push_back(0);
    return static_cast<std::uint32_t>(blocks_.size() - 1);
}

void KeyList::place(std::uint32_t record, std::uint32_t id) {
    if (scan_) return;
    if (record >= where_.size()) {
        if (static_cast<std::uint64_t>(record) > 16ull * size_ + kFarSlack) {
            scan_ = true;
            where_ = {};
            return;
        }
        where_.resize(static_cast<std::size_t>(record) + 1, kNoBlock);
    }
    where_[record] = id;
}

void KeyList::renumber_from(std::uint32_t slot) {
    for (std::uint32_t s = slot; s < order_.size(); ++s) slot_[order_[s]] = s;
}

void KeyList::split(std::uint32_t slot) {
    const std::uint32_t id = order_[slot];
    const std::uint32_t other = new_block();
    std::vector<std::uint32_t>& from = blocks_[id];
    const std::size_t half = from.size() / 2;
    std::vector<std::uint32_t>& to = blocks_[other];
    to.assign(from.begin() + static_cast<std::ptrdiff_t>(half), from.end());
    from.resize(half);
    for (std::uint32_t r : to) place(r, other);
    order_.insert(order_.begin() + slot + 1, other);
    starts_.insert(starts_.begin() + slot + 1, starts_[slot] + static_cast<std::uint32_t>(half));
    renumber_from(slot + 1);
}

void KeyList::drop(std::uint32_t slot) {
    const std::uint32_t id = order_[slot];
    blocks_[id] = {};
    spare_ids_.push_back(id);
    order_.erase(order_.begin() + slot);
    starts_.erase(starts_.begin() + slot);
    renumber_from(slot);
}

void KeyList::merge_next(std::uint32_t slot) {
    const std::uint32_t id = order_[slot];
    std::vector<std::uint32_t>& next = blocks_[order_[slot + 1]];
    for (std::uint32_t r : next) place(r, id);
    blocks_[id].insert(blocks_[id].end(), next.begin(), next.end());
    drop(slot + 1);
}

void KeyList::insert(std::uint32_t position, std::uint32_t record) {
    if (order_.empty()) {
        const std::uint32_t id = new_block();
        order_.push_back(id);
        starts_.push_back(0);
        slot_[id] = 0;
    }
    // The end of the list belongs to the last block.
    const std::uint32_t slot = position >= size_ ? static_cast<std::uint32_t>(order_.size() - 1) : block_at(position);
    const std::uint32_t id = order_[slot];
    std::vector<std::uint32_t>& block = blocks_[id];
    block.insert(block.begin() + (position - starts_[slot]), record);
    ++size_;
    for (std::size_t s = slot + 1; s < starts_.size(); ++s) ++starts_[s];
    if (!scan_ && record < where_.size() && where_[record] != kNoBlock) {
        // Listed twice: positions are found by scanning from now on.
        scan_ = true;
        where_ = {};
    }
    place(record, id);
    if (block.size() > kBlockMax) split(slot);
}

void KeyList::erase(std::uint32_t position) {
    const std::uint32_t slot = block_at(position);
    const std::uint32_t id = order_[slot];
    std::vector<std::uint32_t>& block = blocks_[id];
    const auto it = block.begin() + (position - starts_[slot]);
    if (!scan_ && *it < where_.size()) where_[*it] = kNoBlock;
    block.erase(it);
    --size_;
    for (std::size_t s = slot + 1; s < starts_.size(); ++s) --starts_[s];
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
    return starts_[slot_[id]] + static_cast<std::uint32_t>(it - block.begin());
}

void KeyList::clear() { *this = KeyList{}; }

void KeyList::assign(std::span<const std::uint32_t> records) {
    clear();
    size_ = static_cast<std::uint32_t>(records.size());
    constexpr std::uint32_t kFill = kBlockMax / 2;
    std::uint32_t max = 0;
    for (std::uint32_t r : records) max = std::max(max, r);
    if (!records.empty() && static_cast<std::uint64_t>(max) > 16ull * size_ + kFarSlack) scan_ = true;
    if (!scan_ && !records.empty()) where_.assign(static_cast<std::size_t>(max) + 1, kNoBlock);
    for (std::size_t from = 0; from < records.size(); from += kFill) {
        const std::size_t to = std::min(records.size(), from + kFill);
        const std::uint32_t id = new_block();
        blocks_[id].assign(records.begin() + static_cast<std::ptrdiff_t>(from),
                           records.begin() + static_cast<std::ptrdiff_t>(to));
        slot_[id] = static_cast<std::uint32_t>(order_.size());
        order_.push_back(id);
        starts_.push_back(static_cast<std::uint32_t>(from));
        if (scan_) continue;
        for (std::size_t i = from; i < to; ++i) {
            if (where_[records[i]] != kNoBlock) {
                scan_ = true;
                where_ = {};
                break;
            }
            where_[records[i]] = id;
        }
    }
}

void KeyList::copy_to(std::vector<std::uint32_t>& out) const {
    out.clear();
    out.reserve(size_);
    for (std::uint32_t id : order_) out.insert(out.end(), blocks_[id].begin(), blocks_[id].end());
}

}  // namespace vtl::data
