/*
 * Creates, frees and re-creates on demand the variable store held in the vars context. vars_ready
 * is the gate that store operations pass through. It returns the context when the store is live,
 * drops a registry whose blocks went with a stopped core without freeing it, and otherwise builds
 * a store with the system variables. vars_free releases the parts in dependency order and always
 * ends in drop.
 */
#include "expr/stores/var_lifecycle.h"

#include <new>

#include "core/blocks.h"
#include "core/context.h"
#include "core/env_table.h"
#include "expr/stores/arrays.h"
#include "expr/stores/sysvars.h"
#include "expr/stores/var_store.h"
#include "expr/stores/var_store_typed.h"

namespace vtl::expr {

namespace {

namespace err = core::err;
using core::ErrCode;

void drop(VarsContext& c) {
    c.registry = nullptr;
    c.template_depth = 0;
    vars_touch();
}

}  // namespace

VarsContext* vars_ready() {
    VarsContext& c = vars_context();
    if (vars_live(c)) return &c;
    // The core was stopped under the store: its blocks are gone already.
    if (c.registry != nullptr) drop(c);
    if (!core::context().started) return nullptr;
    sysvars_create();
    // Success is judged by vars_live rather than by the code sysvars_create returns, so any
    // failure yields nullptr.
    return vars_live(c) ? &c : nullptr;
}

ErrCode vars_create() {
    vars_free();
    VarsContext& c = vars_context();
    constexpr std::uint32_t bytes = kTypedSlots * sizeof(TypedArray);
    char* block = core::blk_alloc(core::BlockTag::TypedArrays, bytes, 0);
    if (block == nullptr) return err::kMemoryAllocError;
    const core::BlockTable& table = core::context().blocks;
    // Records which block-table entry holds the new block; if several match, the last one wins.
    for (std::size_t i = 0; i < table.entries.size(); ++i)
        if (table.entries[i].ptr == block) c.registry_entry = i;
    for (int slot = 0; slot < kTypedSlots; ++slot) new (block + slot * sizeof(TypedArray)) TypedArray{};
    c.registry = std::launder(reinterpret_cast<TypedArray*>(block));
    c.blocks = &table;
    core::env_truncate(kVarNamesSection, 0);
    core::env_truncate(kVarTextsSection, 0);
    vars_touch();
    return err::kOk;
}

ErrCode sysvars_create() {
    if (ErrCode e = vars_create()) return e;
    return sysvars_define();
}

void vars_free() {
    VarsContext& c = vars_context();
    if (vars_live(c)) {
        // Arrays go first, while typed array 6 still holds their descriptors. The registry goes
        // last because typed_free_all reads it.
        arrays_free_all();
        typed_free_all();
        core::blk_free(core::BlockTag::TypedArrays, reinterpret_cast<char*>(c.registry));
        core::env_truncate(kVarNamesSection, 0);
        core::env_truncate(kVarTextsSection, 0);
    }
    drop(c);
}

}  // namespace vtl::expr
