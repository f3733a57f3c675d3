// The procedure compiler: reads a procedure file into the line queue
// (environment section 37), drops remarks and blank lines, classifies each
// line by its first word (label, entry point, keyword statement or
// expression statement) and resolves every jump, label and block end into a
// statement number. Failures name the file or the statement (counted among
// statements only, "+ remmarks") in texts appended to the last error text,
// and raise the pending error with the compiler's origin.
#pragma once

#include <string_view>

#include "core/errcode.h"
#include "core/strval.h"
#include "proc/procedure.h"

namespace vtl::proc {

// The compiler's error texts, each appended to the last error text as it
// stands (they begin with their own line end).
inline constexpr std::string_view kLabelNotFound = "\r\nLabel '%s' in line %s (+ remmarks) not found";
inline constexpr std::string_view kCloserWithoutOpener =
    "\r\nFinal of Conditional or loop without \r\nBegin (Loop, Endif...) in line %s (+ remmarks)";
inline constexpr std::string_view kOpenerWithoutCloser =
    "\r\nConditional or loop without Final in line %s (+ remmarks)";

// Finds the file in the definitions folders, queues its lines, compiles it
// and keeps the record. The answer is the record's index (below 122), or
// 164 (file missing, unreadable or without lines; the name is the error
// text), 146 (the file passes the sizes of one procedure), the compiler's
// 145 or 147, or 141 when no more procedures can be kept.
ErrCode procedure_load(core::StrVal name);

// Compiles the record's line_count lines taken from the line queue at
// `queue_at` (the queue's lines before it belong to someone else). Every one
// of those lines leaves the queue, whether the compile succeeds or not. The
// answer is the record's status.
ErrCode procedure_compile(Procedure& p, int queue_at = 0);

// Unloads the record at an index (later records move down). An index of
// 122 or more is an error code and comes back unchanged; a missing record
// is 141.
ErrCode procedure_unload(ErrCode index);

}  // namespace vtl::proc
