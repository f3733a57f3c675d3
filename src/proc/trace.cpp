// The procedure trace: with bit 8 of _TRACE, one CR LF line per statement
// about to run is appended to "PrcLog.txt" in the current folder: its
// number, its keyword (none for an expression statement) and its text as
// stored, before the bracket expansion.
#include "core/arena.h"
#include "core/file_service.h"
#include "core/text_format.h"
#include "proc/executor.h"
#include "proc/expr_calls.h"
#include "proc/run.h"
#include "proc/statement_text.h"

namespace vtl::proc {

void trace_statement(const Procedure& p, Opcode opcode) {
    if ((calls::trace_bits() & kTraceBit) == 0) return;
    const core::ScratchScope scope;
    const int number = p.position + 1;
    const core::StrVal line = core::text_format(static_cast<std::uint32_t>(core::kMaxText), kTraceLine,
                                                {number, keyword_name(opcode), stored_text(p, number)});
    if (core::strval_error_of(line) != 0) return;
    // The trace never stops nor marks a run: a file that cannot be written
    // is skipped, silently (no pending error, no error text).
    const core::FileOpen f = core::file_open(core::strval_of(kTraceFile), core::open_flag::kUpdate | core::open_flag::kSilent);
    if (!f.ok()) return;
    core::file_write(f.handle, core::kPosEnd, line.view());
    core::file_close(f.handle);
}

}  // namespace vtl::proc
