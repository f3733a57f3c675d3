// Opening steps that capture forms built from screen files and maintenance
// windows share: the window statement's arguments, the window over a
// loaded screen file, the files of OPEN$, and SET$'s first entry.
#pragma once

#include <string>
#include <string_view>

#include "core/errcode.h"
#include "screens/screen_def.h"
#include "screens/screen_file.h"
#include "screens/window_runtime.h"

namespace vtl::screens {

inline constexpr int kOptionOpenFiles = 0x10;
inline constexpr int kOptionEditMode = 0x20;
inline constexpr int kOptionLocked = 0x80;

// Argument n (1-based) of a window statement, trimmed and unquoted.
std::string window_arg(std::string_view args, int n);
int window_arg_count(std::string_view args);

// How a window over a screen file opens.
struct ScreenWindow {
    std::string title;
    bool modal = false;
    int col = -1;               // in cells; below 0 centred
    int row = -1;
    bool status_row = false;    // a row under the fields for the status
    int bottom_rows = 1;        // extra rows at the bottom of the grid
    int options = 0;            // the state's option flags
    int toolbar_set = 0;        // the toolbar it will get (0 none): wide enough for its captions
    WindowRuntime runtime;      // its handlers
};

// Builds the window of a loaded screen file: the definition (one already
// built from the same file is reused), a grid that fits its fields and
// labels (at least 25 and at most 80 columns; `cols` gets that width), made
// wider where its toolbar's captions need it, the window with its runtime,
// and its window state, with the screen's parameters pushed on the
// parameter stack. Once the state exists it is
// given back even on a failure, for the caller to free; before, nothing is
// left behind.
core::ErrCode screen_window_open(ScreenFile& screen, const ScreenWindow& how, int* state, int* cols);

// Opens the files of OPEN$ for the window's time, followed by `also` (a
// file name) when the last entry does not name it. A refused set changes
// nothing; a set that failed while being applied is taken back, so the
// files open before come back. The state remembers to restore it at close.
core::ErrCode screen_open_files(ScreenState& state, std::string_view params, std::string_view also);

// SET$'s first entry: SCRBACK=NAME brings a kept screen buffer back (when
// it fits), any other text runs as a statement.
core::ErrCode screen_apply_set(ScreenState& state, std::string_view params);

}  // namespace vtl::screens
