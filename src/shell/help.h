// The user's help: the help pages opened in the web browser (local pages,
// or the on-line help when its server is configured), the about box, the
// numbered sections of help text files shown in an information box, and
// the folder selection dialog.
//
// Help is searched as the name alone, in the definitions folders, in the
// help folder (environment slots 0, 5 and 0, 7) and in the "Help" folder
// of the current folder, each name also in its language variant
// ("VTindex.html", then "VTindex_es.html"). Help text files hold
// sections of lines that begin with the section number: two digits and a
// separator for sections 1 to 99, four digits and a separator from 100 up;
// a section's first line is its title.
#pragma once

#include <string>
#include <string_view>

#include "core/errcode.h"

namespace vtl::shell {

// The server of the on-line help; without it the local pages are opened.
inline constexpr char kHelpServerVariable[] = "VENTALIO_HELP_URL";

// A `Help` window command: the about box when there are parameters, else
// the help pages (also F1 on the main window).
core::ErrCode help_window(std::string_view parameters);

// Opens prefix + "index.html", else "index.html", in the web browser; an
// information box says so when neither exists.
core::ErrCode help_pages(std::string_view prefix);

// The full name of a help file, empty when it is nowhere; an empty name is
// the application's help text file (prefix + "HELP.HLP").
std::string help_find(std::string_view name);

// "file,section": the section in an information box captioned with its
// first line; 164 naming the file when the file or the section is missing.
core::ErrCode help_text_show(std::string_view file_and_section);

// The about box, with `text` in its version line.
void about_show(std::string_view text);

// The folder the person chooses, starting at `start` (the current folder
// when empty) under `title` (message 0049 when empty); empty when cancelled.
std::string folder_choose(std::string_view start, std::string_view title);

}  // namespace vtl::shell
