// Typed arrays: the store underneath the variables and several other
// runtime tables. A registry of 24 slots, each empty or holding one array of
// fixed-size elements in a heap block of the block table (tag 15). Integer
// and number variables live here (slots 7 and 8), as do the array
// descriptors (slot 6) and the data files' tables (slots 0 and 1).
//
// Sizes are reckoned in 32 bits and no array passes 65535 bytes: a write
// that would need more is refused, never allocated short. Element pointers
// are valid until the next write, removal or truncation of the same array;
// each change that may move elements also changes vars_generation().
#pragma once

#include <cstdint>

#include "core/errcode.h"
#include "expr/values/context.h"

namespace vtl::expr {

using core::ErrCode;

inline constexpr std::uint32_t kTypedBytesMax = 65535;


// Element i of the array in `slot`, or null when there is none.
char* typed_at(int slot, std::uint32_t i);

// Writes element i from `bytes` (element_size of them), growing the array
// to exactly i + 1 elements when it has fewer; elements between are zero.
// An empty slot takes the element size of its first write; another size is
// 141. 157 when the array would pass 65535 bytes, 154 when the block table
// or the heap refuses the block.
ErrCode typed_write(int slot, std::uint32_t i, const void* bytes, std::uint16_t element_size);

// The number of elements (0 for an empty slot or one out of range).
std::uint16_t typed_count(int slot);
std::uint16_t typed_element_size(int slot);

// Removes element i; later elements move down. The array is freed when it
// becomes empty.
ErrCode typed_remove(int slot, std::uint32_t i);

// Keeps the first n elements (n at or above the count changes nothing); an
// array cut to none is freed.
void typed_truncate(int slot, std::uint32_t n);

// Frees the array in one slot, or every array of the registry.
void typed_free(int slot);
void typed_free_all();

}  // namespace vtl::expr
