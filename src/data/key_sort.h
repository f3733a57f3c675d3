// Key lists built at once from records met in record-number order (a
// reorganisation or a rebuild reading the data file from its start): the
// key values are kept as the records pass, and each key's list is then a
// stable sort of the record numbers by key value, so that equal keys keep
// the order of their record numbers. These are the very lists that
// inserting the records one at a time, in that order, would give, at
// O(N log N) instead of a search per record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/declarations.h"

namespace vtl::data {

class ListBuilder {
public:
    // For the keys of a declared file.
    explicit ListBuilder(int file);

    // A record's bytes (the whole record) under its number; numbers come
    // in ascending order.
    void add(std::uint32_t record, std::string_view bytes);

    bool empty() const { return records_.empty(); }

    // One list per key, in key order, equal keys by record number.
    std::vector<std::vector<std::uint32_t>> lists() const;

private:
    std::vector<const KeyDecl*> keys_;
    std::vector<std::string> values_;  // per key, the fixed-width values one after another
    std::vector<std::uint32_t> records_;
};

}  // namespace vtl::data
