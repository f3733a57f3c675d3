// Steps of the start-up and the session. The variable store and the system
// variables are real; the steps whose subsystems (dictionary, file-number
// variables, fonts, about box, menus, session state) are still to come
// answer as a step that succeeded doing nothing, so that the order of the
// start-up and its exit codes already hold.
#pragma once

#include <string_view>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::shell {

using core::ErrCode;

ErrCode vars_start();                 // typed arrays and system variables
void vars_stop();
// Hook slot 0: the screen fields offered as "_" variables (none yet: 163).
core::StrVal field_var_provider(int mode, core::StrVal name, core::StrVal value);
void trace_set(int value);            // system variable _TRACE
int trace_get();
int precis_get();                     // system variable _PRECIS
ErrCode dict_load(std::string_view folders, std::string_view prefix, std::string_view data_folder);
ErrCode vars_define_files();
ErrCode fonts_load();
void about_show(std::string_view precis);
ErrCode menu_session(std::string_view start_menu);
void session_mark_clean();

}  // namespace vtl::shell
