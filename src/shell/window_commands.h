// Window commands: a window-type name and its parameters, as menu items,
// the RUN option and procedures give them. The text passes through the
// bracket expansion (brackets found even inside quotes), its first word
// (ended by a blank or tab outside quotes, or else by the first comma) is
// the type name, compared exactly with the list of window types, and the
// dispatch code carries the type's number in its high 16 bits, or 163 in
// its low 16 bits for a name that is not in the list.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errcode.h"
#include "core/strval.h"
#include "shell/app_descriptor.h"

namespace vtl::shell {

inline constexpr std::string_view kWindowTypes =
    "Menu,Accept,AcceptRun,MantAux,MantMain,MantAuto,MantMovs,LnManMain,LnNavMain,PrcExec,Report,Reorg,Copy,"
    "FileTrans,Help,Perform,FontSet,WizzSelect,ExpEval";

namespace window_type {
inline constexpr int kMenu = 1;
inline constexpr int kAccept = 2;
inline constexpr int kAcceptRun = 3;
inline constexpr int kMantAux = 4;
inline constexpr int kMantMain = 5;
inline constexpr int kLnManMain = 8;
inline constexpr int kPrcExec = 10;
inline constexpr int kReport = 11;
inline constexpr int kReorg = 12;
inline constexpr int kCopy = 13;
inline constexpr int kFileTrans = 14;
inline constexpr int kHelp = 15;
inline constexpr int kFontSet = 17;
inline constexpr int kExpEval = 19;
}  // namespace window_type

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
