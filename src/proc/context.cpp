/*
 * Defines the process's one procedure context and lookups over its loaded procedures: by index,
 * with null when out of range, and from a record back to its index, with -1 when absent.
 */
#include "proc/context.h"

namespace vtl::proc {

constinit ProcContext g_proc_context;

std::vector<std::unique_ptr<Procedure>>& procedures() { return proc_context().loaded; }

Procedure* procedure_at(int index) {
    auto& all = procedures();
    if (index < 0 || index >= static_cast<int>(all.size())) return nullptr;
    return all[static_cast<std::size_t>(index)].get();
}

int procedure_index(const Procedure* p) {
    auto& all = procedures();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].get() == p) return static_cast<int>(i);
    return -1;
}

}  // namespace vtl::proc
