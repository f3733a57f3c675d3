// Command statements: the 35 reserved keywords from ACCEPT to SYSTEM. When a
// run reaches one, the executor hands it here; its arguments (a comma list
// of at most 16 expressions) are evaluated and passed to the first command
// handler installed in the 16 slots. No handler is installed in this
// system, so every command statement that runs stops its procedure with
// 148 before its arguments are evaluated.
#pragma once

#include <cstdint>

#include "core/errcode.h"
#include "core/strval.h"
#include "proc/keywords.h"

namespace vtl::proc {

struct Procedure;

inline constexpr int kCommandSlots = 16;
inline constexpr int kCommandArgsMax = 16;
// "FEATUREREMOVED": a command statement with no handler to run it.
inline constexpr core::ErrCode kFeatureRemoved = 148;

// Argument kinds.
inline constexpr std::uint8_t kCommandNumber = 0;
inline constexpr std::uint8_t kCommandText = 1;

// A handler receives the opcode and, per argument, its kind, its integer
// value (numbers, rounded) and its text (a text, or a number's canonical
// text). The texts are valid during the call only.
using CommandHandler = core::ErrCode (*)(Opcode opcode, int count, const std::uint8_t* kinds,
                                         const std::int64_t* integers, const core::StrVal* texts);

// The handler in the first filled slot, or null.
CommandHandler command_handler_find();

// Fills (or, with null, empties) a slot; 168 for a slot outside 0 to 15.
core::ErrCode command_handler_set(int slot, CommandHandler handler);

// Runs the command statement at the procedure's position: the position
// moves past it, then the handler is found (none: 148), the statement's
// text is expanded and its arguments evaluated in order (the first failure
// is the answer; more than 16 arguments are 147) and the handler called.
// The argument stack is back at its count on entry whatever happens.
core::ErrCode command_run(Procedure& p, Opcode opcode);

}  // namespace vtl::proc
