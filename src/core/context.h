// The runtime context of the core: the block table, the scratch arena, the
// pending error, the environment table, the hook table and the file
// service's handles, one of each per process. Everything runs on the user-interface thread; nothing here is
// synchronised.
#pragma once

#include <cstdint>

#include "core/arena.h"
#include "core/blocks.h"
#include "core/env_table.h"
#include "core/file_service_state.h"
#include "core/hooks.h"
#include "core/pending_error.h"

namespace vtl::core {

struct CoreContext {
    std::uint16_t block_capacity = kDefaultBlockCapacity;
    BlockTable blocks;
    ScratchArena arena;
    PendingError pending;
    EnvTable env;
    HookTable hooks;
    FileServiceState files;
    bool started = false;
};

// The one core context of the process. Constant-initialised, so it is ready
// before any other static object might use it.
extern CoreContext g_core_context;
inline CoreContext& context() { return g_core_context; }

// Sets the arena's capacity (entries) and the block table's capacity before
// the core starts; 0xFFFF keeps the current value.
void core_configure(std::uint16_t arena_entries, std::uint16_t block_capacity);

// Creates the block table, the arena and the environment table.
ErrCode core_start();

// Frees the environment table, the arena and every block still live.
// Answers 0, or the tag of the block that was last still live.
std::uint16_t core_stop();

}  // namespace vtl::core
