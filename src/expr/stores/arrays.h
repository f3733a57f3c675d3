// Arrays of the expression language, and the application functions that
// share their written form. An operand "name(i;j...)" whose name is not a
// built-in function is an element of the array "name(" (its kind from the
// name without the "(": "A$(" texts, "T#(" numbers, "N(" 16-bit integers),
// unless the name begins with "_": then it is an application function,
// answered by hook slot 2 with the first index.
//
// An array is created by the first read of one of its elements, with one
// dimension per index and extents index + 1 (at most 4 dimensions, at most
// 65535 bytes of data, sizes reckoned in 32 bits). Its descriptor is element
// `index` of typed array 6, where `index` is the array's place in the name
// list of arrays; its data is a block of tag 10. Stores need an existing
// array, except the accumulator array "_#(" which an assignment creates
// with 257 elements.
//
// Elements are addressed row-major: offset = sum of index_k x (product of
// the extents after k). Only the offset is checked against the size, so an
// index beyond its own extent reaches into the next row; a negative index
// is 168 like an offset past the end.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errcode.h"
#include "core/strval.h"
#include "expr/values/vars.h"

namespace vtl::expr {

inline constexpr int kArrayDimsMax = 4;
inline constexpr std::uint32_t kArrayBytesMax = 65535;
inline constexpr std::string_view kAccumulatorArray = "_#(";
// The last index of the accumulator array an assignment creates.
inline constexpr std::int32_t kAccumulatorLast = 256;

// Descriptor of one array (typed array 6). A text array's data block holds
// its template after the last element, for re-initialising elements.
struct ArrayDesc {
    char* data = nullptr;
    std::uint32_t total = 0;          // elements
    std::uint16_t element_size = 0;   // 2, 8 or the template's length
    VarKind kind = VarKind::None;     // Integer, Number or Text
    std::uint8_t dims = 0;
    std::uint16_t extents[kArrayDimsMax] = {};
};

// Hook slot 2: the application function "_name(i)" receives the name
// without its "(" and the first index, and answers a text (read by the
// name's kind) or an error value.
using AppFunctionHook = StrVal(StrVal name, std::int32_t index);

// The descriptor index of an array ("name(" with its parenthesis), or -1.
int array_find(StrVal name);
bool array_desc(int index, ArrayDesc* out);

// Creates the array with extents index + 1 unless it exists. 149 for more
// than 4 indices or more than 65535 bytes; 147 for a name that is no array
// of integers, numbers or texts, for one element only (all indices 0), or
// for a text array without a supplied template; 168 for a negative index.
ErrCode array_create(StrVal name, std::span<const std::int32_t> indices);

// The bytes of an element (a view into the array's block, valid until the
// array is freed), or the error value 168 (149 for no such descriptor).
StrVal array_element(int desc, std::span<const std::int32_t> indices);

// Add to, or set, element `index` (counted over the whole array) of an
// existing number array: 149 when it is missing, 147 for another kind, 168
// outside it, 155 when the sum passes 64 bits.
ErrCode array_add(StrVal name, std::int32_t index, std::int64_t n);
ErrCode array_set(StrVal name, std::int32_t index, std::int64_t n);

// Elements from..to (counted over the whole array, both included, held to
// the array) back to zero or to the template. 149 when the array is missing.
ErrCode array_clear(StrVal name, std::int32_t from, std::int32_t to);

// The template of the next text array created: pushed on the argument stack
// (section 35) and taken from there by a creation only while it is still
// the top of the stack, so that a function call's own arguments are never
// mistaken for it. array_template_drop removes one that was not taken.
ErrCode array_template_supply(StrVal text);
void array_template_drop();

// Frees the data of every array created at or after descriptor `keep` and
// forgets their descriptors (not their names).
void arrays_truncate(std::uint16_t keep);
void arrays_free_all();

}  // namespace vtl::expr
