// Window commands: a window statement (screens/window_statement.h) as menu
// items, the RUN option and procedures give it. The text passes through
// the bracket expansion (brackets found even inside quotes) before it is
// split, and the dispatch code carries the type's number in its high 16
// bits, or 163 in its low 16 bits for a name that is not in the list.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errcode.h"
#include "core/strval.h"
#include "screens/window_statement.h"
#include "shell/app_descriptor.h"

namespace vtl::shell {

// The window types and their numbers are the window statement's.
using screens::kWindowTypes;
namespace window_type = screens::window_type;

inline constexpr std::uint32_t kUnknownWindowType = core::err::kNotHandled;

// The dispatch code of a type name.
std::uint32_t window_dispatch_code(std::string_view name);
inline constexpr std::uint32_t window_code_of_type(int type) { return static_cast<std::uint32_t>(type) << 16; }

// Expands and splits the text and calls the installed window-program
// dispatcher (installing `dispatcher` first when none is) with the code and
// the parameters.
ErrCode window_command(core::StrVal text, WindowDispatcher dispatcher);

// The runtime's dispatcher: AcceptRun opens a capture form (options 82,
// the hook slot from the form's parameters), PrcExec runs a procedure (or,
// given a file pattern, each procedure picked from the list of those it
// matches), Help opens the help pages (the about box when it has
// parameters), FontSet picks the font in use from QVFONT.PPN, ExpEval
// evaluates its parameters (answers below 128 count as success), MantAux
// runs the auxiliary operations on window parameters. Every other type, and
// a name not in the list, is 163 with message 0031 as error text.
ErrCode window_dispatch_default(std::uint32_t code, core::StrVal parameters);

}  // namespace vtl::shell
