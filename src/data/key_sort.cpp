/*
 * Collects each key's fixed-width value for every record in add, then lists sorts the record
 * positions per key by those values. values_[k] is one flat string in which record i's value of
 * key k sits at offset i*width, so add must see every record before lists is called. lists
 * stable-sorts the positions 0..N-1 by memcmp of these slices and maps them back to record
 * numbers.
 */
#include "data/key_sort.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "data/key_value.h"

namespace vtl::data {

ListBuilder::ListBuilder(int file) {
    const FileDecl* d = decl_file(file);
    // An undeclared file gives no keys, so add keeps only record numbers and lists returns an
    // empty vector.
    const int count = d == nullptr ? 0 : d->key_count;
    for (int k = 1; k <= count; ++k) keys_.push_back(decl_key(file, k));
    values_.resize(keys_.size());
}

void ListBuilder::add(std::uint32_t record, std::string_view bytes) {
    std::string value;
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        // A key number with no declaration keeps an empty value string, and lists leaves that
        // key's list in the order the records were added.
        if (keys_[k] == nullptr) continue;
        key_value_of(*keys_[k], bytes, value);
        // Padding or cutting to the key's length keeps every slot the same width, which the offset
        // i*width in lists relies on.
        value.resize(keys_[k]->length(), ' ');
        values_[k] += value;
    }
    records_.push_back(record);
}

std::vector<std::vector<std::uint32_t>> ListBuilder::lists() const {
    std::vector<std::vector<std::uint32_t>> out(keys_.size());
    std::vector<std::uint32_t> order(records_.size());
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        // The positions are reset for each key, because the previous key's sort left them
        // permuted.
        std::iota(order.begin(), order.end(), 0u);
        if (keys_[k] != nullptr) {
            const std::size_t width = keys_[k]->length();
            const char* v = values_[k].data();
            std::stable_sort(order.begin(), order.end(), [v, width](std::uint32_t a, std::uint32_t b) {
                return std::memcmp(v + std::size_t{a} * width, v + std::size_t{b} * width, width) < 0;
            });
        }
        out[k].reserve(order.size());
        for (std::uint32_t i : order) out[k].push_back(records_[i]);
    }
    return out;
}

}  // namespace vtl::data
