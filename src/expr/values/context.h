// The process-wide state of the values: the variable store's registry,
// read on every numeric step for _PRECIS, and the check that the store is
// still there. The store's blocks come from the core's block table, which a
// stop of the core frees; the store keeps the place of its registry block in
// that table and counts as live only while the same block is still there,
// so that nothing ever touches a block the core has taken back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/blocks.h"

namespace vtl::expr {

// The registry's slots, and one typed array (expr/stores/var_store_typed.h).
inline constexpr int kTypedSlots = 24;

// Slots with a fixed owner.
inline constexpr int kTypedDataFiles = 0;     // 0 and 1: the data files
inline constexpr int kTypedArrayDescs = 6;    // one descriptor per array
inline constexpr int kTypedIntegers = 7;      // integer variables, 2 bytes each
inline constexpr int kTypedNumbers = 8;       // number variables, 8 bytes each


struct TypedArray {
    char* data = nullptr;
    std::uint16_t element_size = 0;
    std::uint16_t count = 0;
    std::uint16_t capacity = 0;   // elements the block holds; the rest are zero
};

struct VarsContext {
    TypedArray* registry = nullptr;          // kTypedSlots records in a block of tag 15
    const core::BlockTable* blocks = nullptr;
    std::size_t registry_entry = 0;          // the registry's place in the block table
    std::uint32_t generation = 1;            // never reset: handles outlive a restart
    int template_depth = 0;                  // section 35 count holding a supplied template
};

// The one variable-store context of the process. Constant-initialised, so
// it is ready before any other static object might use it.
extern VarsContext g_vars_context;
inline VarsContext& vars_context() { return g_vars_context; }

// Every variable handle becomes stale (a place may have moved).
inline void vars_touch() { ++vars_context().generation; }

// True when the store exists and its blocks are still the core's.
inline bool vars_live(const VarsContext& c) {
    if (c.registry == nullptr) return false;
    const auto& entries = c.blocks->entries;
    return c.registry_entry < entries.size() &&
           entries[c.registry_entry].ptr == reinterpret_cast<const char*>(c.registry) &&
           entries[c.registry_entry].tag == static_cast<std::uint16_t>(core::BlockTag::TypedArrays);
}

// The live store, created with the system variables when the core is
// started and it is missing (a store the core took back is dropped first);
// null without a started core.
VarsContext* vars_ready();

}  // namespace vtl::expr
