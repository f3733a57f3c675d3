// The procedure language's share of the runtime context: the loaded
// procedures, the arguments a CALL hands to the run it starts, the command
// handler slots and the clean-up's hooks into the record-file layer. One per
// process, used on the user-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "proc/commands.h"
#include "proc/procedure.h"
#include "proc/run_cleanup.h"

namespace vtl::proc {

// The values one CALL pushed on the argument stack (environment section
// 35, from `base`), with their types; LOCALVARS takes them from the last.
struct CallArguments {
    int base = 0;
    int remaining = 0;                      // values not yet taken
    std::array<std::uint16_t, 16> types{};  // the expression layer's argument type words
};

struct ProcContext {
    std::vector<std::unique_ptr<Procedure>> loaded;
    // Set by CALL just before it starts its run; the run takes it over, so
    // that runs started from inside the run (EXEC$) see none.
    CallArguments* call_arguments = nullptr;
    int runs = 0;   // runs under way, one inside the other
    std::array<CommandHandler, kCommandSlots> handlers{};
    CleanupHooks cleanup;
};

// The one procedure context of the process. Constant-initialised, so it is
// ready before any other static object might use it.
extern ProcContext g_proc_context;
inline ProcContext& proc_context() { return g_proc_context; }

}  // namespace vtl::proc
