/*
 * Stores and fetches the hook functions kept in the runtime context's slot table.
 */
#include "core/hooks.h"

#include "core/context.h"

namespace vtl::core {

int hook_set(HookFn fn, int slot) {
    // Negative slots get the same kHookRefused answer as slots above the table.
    if (slot < 0 || slot >= kHookSlots) return kHookRefused;
    context().hooks.slots[slot] = fn;
    return slot;
}

HookFn hook_get(int slot) {
    if (slot < 0 || slot >= kHookSlots) return nullptr;
    return context().hooks.slots[slot];
}

}  // namespace vtl::core
