#include "core/context.h"

namespace vtl::core {

constinit CoreContext g_core_context;

void core_configure(std::uint16_t arena_entries, std::uint16_t block_capacity) {
    if (arena_entries != kKeepCapacity) context().arena.n = arena_entries;
    if (block_capacity != kKeepCapacity) context().block_capacity = block_capacity;
}

ErrCode core_start() {
    CoreContext& c = context();
    if (c.started) core_stop();
    blk_table_create(c.block_capacity);
    c.pending = PendingError{};
    c.hooks = HookTable{};
    if (ErrCode e = arena_create()) {
        blk_table_destroy();
        return e;
    }
    if (ErrCode e = env_create()) {
        arena_destroy();
        blk_table_destroy();
        return e;
    }
    c.started = true;
    return err::kOk;
}

std::uint16_t core_stop() {
    CoreContext& c = context();
    if (!c.started) return 0;
    // When the last live block is not the environment table's, someone still
    // holds a block: its tag is the answer, but everything is freed anyway.
    const std::uint16_t last = blk_last_live_tag();
    env_destroy();
    arena_destroy();
    const std::uint16_t leftover = blk_table_destroy();
    c.started = false;
    c.pending = PendingError{};
    c.hooks = HookTable{};
    if (last != static_cast<std::uint16_t>(BlockTag::EnvTable)) return last;
    return leftover;
}

}  // namespace vtl::core
