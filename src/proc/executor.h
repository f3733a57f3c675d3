// The procedure executor: runs compiled procedures from an entry point (or
// from the start), stepping through statements, jumps, loops, GOSUB and
// RETURN, CALL with arguments and local variables, and handing command
// statements to the command layer. A failing run appends "Line: N (+
// remmarks):" with the statement to the last error text, so nested runs
// leave one line each, and raises the pending error. With bit 8 of _TRACE
// every statement is written to "PrcLog.txt" in the current folder before
// it runs.
//
// Runs are reached three ways: the window command PrcExec
// (procedure_window), EXEC$ through hook slot 1 (procedure_run, installed
// by proc_start), and CALL inside a procedure.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errcode.h"
#include "core/strval.h"
#include "proc/procedure.h"

namespace vtl::proc {

using core::ErrCode;
using core::StrVal;

// Run flags.
namespace run_flag {
// procedure_run: variables created by the run are forgotten after it.
inline constexpr int kLocalScope = 1;
// At END the value of the last expression statement is pushed on
// environment section 30, where EXEC$ takes it.
inline constexpr int kReturnValue = 2;
// Inside procedure_execute: a whole run (no entry named), cleaned up after.
inline constexpr int kWholeRun = 1;
}  // namespace run_flag

// "PRCSTCKERROR": GOSUB beyond the 64 places of the return stack, or a run
// started inside 64 others (CALL or EXEC$ calling itself without end).
inline constexpr ErrCode kReturnStackFull = 133;
inline constexpr int kMaxNestedRuns = 64;

inline constexpr std::string_view kLineText = "Line: %s (+ remmarks):\r\n%s %s";
inline constexpr std::string_view kTraceFile = "PrcLog.txt";
inline constexpr std::string_view kTraceLine = "%s\t%s %s\r\n";
inline constexpr int kTraceBit = 8;
// The error text of a CALL whose procedure left arguments untaken.
inline constexpr std::string_view kUntakenArguments = "LOCALVARS";

// Loads the file when one is named, runs `entry` (searched in the loaded
// procedures, newest first) or, without an entry, the newest procedure from
// its first statement; unloads the file it loaded; with kLocalScope cuts the
// variables back. With neither a file nor an entry: 147; an entry that no
// procedure holds: 147 with the entry's name as error text. A procedure
// that is already running keeps its own position and GOSUB returns: the
// run starts a return-stack base of its own and both come back afterwards.
// Runs nest at most kMaxNestedRuns deep (133 beyond).
// This is hook slot 1's procedure runner, EXEC$ calling it with
// (name, arguments, 2).
ErrCode procedure_run(StrVal entry, StrVal file, int flags);

// Runs the procedure from its position until END, a RETURN at the run's
// base, the end of the statements or a failure.
ErrCode procedure_execute(Procedure& p, int flags);

// Runs statements from the position until one stops the stepping: the
// answer is 18 for END, the opcode of a command statement (19 to 53, left
// at its position), the last statement's opcode when the run fell off the
// end, or a code of 122 and above (also kept as the record's status).
ErrCode procedure_step(Procedure& p, int flags);

// The window command PrcExec: parameters "files,entry,settings..." where
// files is a ";" list. The settings files load first (mandatory), then the
// files from the last down to the second, then the entry runs from the
// first file with local variables, and every file loaded is unloaded, the
// most recent first. A file pattern ("*") needs the selection list of the
// window layer: 163 with message 0031 until it exists.
ErrCode procedure_window(StrVal parameters);

// Installs the procedure runner in hook slot 1, so that EXEC$ runs
// procedures from the start of the session.
void proc_start();

// Unloads every procedure still loaded: the runtime's stop.
void proc_stop();

}  // namespace vtl::proc
