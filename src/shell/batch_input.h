// The INPUT and OUTPUT options: before the session's RUN command or menu,
// OUTPUT switches on the output file every confirmed form appends its
// values to (_OUTHND), then each line of the INPUT file (opened read only)
// runs as a window command; the forms those commands open take their
// values from the lines that follow. The first failing line ends the input:
// its error is shown, later lines never run, and its code (a warning from
// 122 to 127 too) becomes the program's exit code.
#pragma once

#include "core/errcode.h"

namespace vtl::shell {

// 0, the failing line's code, or 164 for an INPUT file that is missing.
core::ErrCode batch_input_run();

}  // namespace vtl::shell
