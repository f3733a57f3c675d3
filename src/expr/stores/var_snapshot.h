// Snapshots of the variable set, for procedures with local variables: a
// snapshot records how far each name list, typed array and the text slots
// reached, and a restore forgets every variable created after it. Variables
// that existed at the snapshot keep whatever was assigned to them since.
#pragma once

#include <cstdint>

#include "core/errcode.h"

namespace vtl::expr {

inline constexpr int kVarLists = 4;

struct VarsSnapshot {
    std::uint16_t list_bytes[kVarLists] = {};   // name lists: integers, numbers, texts, arrays
    std::uint16_t arrays = 0;                   // descriptors (typed array 6)
    std::uint16_t integers = 0;                 // typed array 7
    std::uint16_t numbers = 0;                  // typed array 8
    std::uint16_t texts = 0;                    // slots of section 13
};

VarsSnapshot vars_snapshot();

// Cuts the name lists back, frees the arrays created since, cuts typed
// arrays 7 and 8 and removes the text slots above the recorded count. 141
// when a name list has become shorter than recorded (nothing is changed
// then).
core::ErrCode vars_restore(const VarsSnapshot& snapshot);

}  // namespace vtl::expr
