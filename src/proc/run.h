// One run of a procedure while it executes: the record, the flags seen by
// the stepping loop, the depth of the return stack when the run began (a
// RETURN at that depth ends the run), the arguments of the CALL that
// started it, and the value of its last expression statement.
#pragma once

#include <cstdint>

#include "proc/context.h"
#include "proc/expr_calls.h"
#include "proc/procedure.h"

namespace vtl::proc {

struct Run {
    Procedure& p;
    int flags = 0;
    std::uint16_t base_depth = 0;
    CallArguments* arguments = nullptr;
    calls::KeptValue last;
};

ErrCode run_execute(Run& run);
ErrCode run_step(Run& run);

// CALL and LOCALVARS (call.cpp).
ErrCode call_statement(Run& run, core::StrVal text);
ErrCode localvars_statement(Run& run, core::StrVal text);

// One line of "PrcLog.txt" for the statement about to run.
void trace_statement(const Procedure& p, Opcode opcode);

}  // namespace vtl::proc
