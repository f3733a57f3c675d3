/*
 * Records and restores how far the variable store reached. Names are only appended to their lists,
 * and values to their typed arrays and text slots. So lengths and counts alone identify what
 * existed at snapshot time, and cutting back to them removes exactly the variables created later.
 */
#include "expr/stores/var_snapshot.h"

#include "core/arena.h"
#include "core/env_table.h"
#include "expr/stores/arrays.h"
#include "expr/stores/var_store.h"

namespace vtl::expr {

namespace err = core::err;

VarsSnapshot vars_snapshot() {
    VarsSnapshot s;
    // With no store the snapshot stays all zeros.
    if (vars_ready() == nullptr) return s;
    for (int slot = 0; slot < kVarLists; ++slot) s.list_bytes[slot] = core::env_get(kVarNamesSection, slot).len;
    s.arrays = typed_count(kTypedArrayDescs);
    s.integers = typed_count(kTypedIntegers);
    s.numbers = typed_count(kTypedNumbers);
    s.texts = static_cast<std::uint16_t>(core::env_count(kVarTextsSection));
    return s;
}

core::ErrCode vars_restore(const VarsSnapshot& s) {
    if (vars_ready() == nullptr) return err::kInternal;
    // Every list is checked before any is changed, so a failing restore leaves the store
    // untouched.
    for (int slot = 0; slot < kVarLists; ++slot)
        if (core::env_get(kVarNamesSection, slot).len < s.list_bytes[slot]) return err::kInternal;
    for (int slot = 0; slot < kVarLists; ++slot) {
        const core::StrVal list = core::env_get(kVarNamesSection, slot);
        if (list.len == s.list_bytes[slot]) continue;
        const core::ScratchScope scope;
        // Example: a list recorded as "A,B" (3 bytes) that now reads "A,B,C" is cut back to its
        // first 3 bytes, "A,B".
        if (core::ErrCode e = core::arena_copy_in(core::StrVal{list.ptr, s.list_bytes[slot]})) return e;
        if (core::ErrCode e = core::env_set(kVarNamesSection, slot, core::arena_current())) return e;
    }
    arrays_truncate(s.arrays);
    typed_truncate(kTypedIntegers, s.integers);
    typed_truncate(kTypedNumbers, s.numbers);
    core::env_truncate(kVarTextsSection, s.texts);
    vars_touch();
    return err::kOk;
}

}  // namespace vtl::expr
