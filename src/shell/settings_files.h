// The settings files the application names at start-up: each is a file of
// assignments found in the definitions folders; a name followed by ";1" is
// mandatory. The language variables file is loaded after them.
#pragma once

#include <string_view>

#include "core/errcode.h"

namespace vtl::shell {

// Loads each "NAME[;1]" of the comma list in order and stops at the first
// failure; then loads the language variables and answers their result.
core::ErrCode settings_files_load(std::string_view list);

// Binds variables to catalogue texts: each line "NAME=KEY" of the
// application's LANGVARS.DAT assigns message KEY to NAME.
core::ErrCode language_vars_load();

}  // namespace vtl::shell
