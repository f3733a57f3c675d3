// The selection list: a modal list of entries under a title that answers
// the 1-based position chosen (0 when cancelled); and FontSet, which lists
// the lines of QVFONT.PPN under "Font" and moves the chosen one to the
// front, so that later windows use it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/errcode.h"

namespace vtl::screens {

int select_list(std::string_view title, std::span<const std::string> entries);
// The entries of a comma list, quotes removed.
int select_from_list(std::string_view title, std::string_view comma_list);

// Rewrites the font file where it was found, in one step, one line per
// entry with CR LF ends, the chosen line first; a cancel changes nothing;
// no font file is 164.
core::ErrCode font_set();

}  // namespace vtl::screens
