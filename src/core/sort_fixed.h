// Sorting of fixed-size items packed one after another in a buffer, in
// place and ascending by the unsigned order of their bytes (the order of
// text_compare for texts of one length). Uses no memory beyond the buffer.
#pragma once

#include <cstddef>
#include <span>

namespace vtl::core {

// Sorts the first `count` items of `item_size` bytes; items that would lie
// beyond the buffer are left out of the sort rather than read.
void sort_fixed(std::span<char> buffer, std::size_t item_size, std::size_t count);

}  // namespace vtl::core
