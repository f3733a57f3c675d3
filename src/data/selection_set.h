// A selection set: the record numbers a walk over a key collected, in the
// order it met them, owned by the file that built it. The data context
// holds a table of eight; a file's control record names its active set and
// up to two saved beneath it (slot numbers from 1, 0 for none).
#pragma once

#include <cstdint>
#include <vector>

namespace vtl::data {

inline constexpr int kMaxSelections = 8;

struct SelectionSet {
    int file = 0;   // 0: the slot is free
    std::vector<std::uint32_t> records;
};

}  // namespace vtl::data
