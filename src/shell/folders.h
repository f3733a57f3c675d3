// The application's folders: definitions, documents, help and the rest,
// set at start-up from the command line and the program's location.
#pragma once

#include "core/errcode.h"

namespace vtl::shell {

using core::ErrCode;

// mode 1: the first setting at start-up; mode 2: reset the definitions
// folder for the dictionary's second attempt.
ErrCode folders_init(int mode);

}  // namespace vtl::shell
