// External viewers: the programs that show a file the runtime made or
// names (text editor, web browser, PDF reader, word processor, office
// suite, kinds 1 to 5). Kind n is served by the program VENTALIO_VIEWER_n
// names, else by xdg-open; it is started with the argument vector
// {program, file} (no shell, nothing quoted), not waited for, and reaped.
// A run without a display starts none: it names viewer and file on
// standard error instead.
#pragma once

#include <string>
#include <string_view>

#include "core/errcode.h"

namespace vtl::shell {

enum class ViewerKind : int { TextEditor = 1, WebBrowser = 2, PdfReader = 3, WordProcessor = 4, OfficeSuite = 5 };

inline constexpr core::ErrCode kViewerNotStarted = 0xFFFF;

// The program that serves the kind (UTF-8, as the environment gives it).
std::string viewer_program(ViewerKind kind);

// 0 when the program started; kViewerNotStarted when it could not start,
// and always in a run without a display. `file` is a runtime path (CP1252,
// "\" separators) or an address ("scheme://..."), passed on unchanged.
core::ErrCode viewer_open(ViewerKind kind, std::string_view file);

}  // namespace vtl::shell
