/*
 * Keeps window runtimes in the screens context's fixed slot table; a runtime's handle is its slot
 * index. Adding takes the first free slot and marks it used. Removing resets the slot to its
 * defaults, which frees the index for reuse.
 */
#include "screens/window_runtime.h"

#include "screens/context.h"

namespace vtl::screens {

int runtime_add(const WindowRuntime& runtime) {
    auto& table = screens_context().runtimes;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].used) continue;
        // The copy's own used flag is ignored and set afterwards, so a caller need not set it.
        table[i] = runtime;
        table[i].used = true;
        return static_cast<int>(i);
    }
    return kNoRuntime;
}

void runtime_remove(int index) {
    if (WindowRuntime* r = runtime_at(index)) *r = WindowRuntime{};
}

WindowRuntime* runtime_at(int index) {
    auto& table = screens_context().runtimes;
    if (index < 0 || index >= static_cast<int>(table.size()) || !table[static_cast<std::size_t>(index)].used)
        return nullptr;
    return &table[static_cast<std::size_t>(index)];
}

}  // namespace vtl::screens
