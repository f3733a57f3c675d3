// Steps of the start-up and the shutdown: the variable store, the system
// variables, the dictionary, the file-number variables, the fonts and the
// clean end of the session state (session_state.h). The menu session is in
// menu_session.h, the about box in help.h.
#pragma once

#include <string_view>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::shell {

using core::ErrCode;

ErrCode vars_start();                 // typed arrays and system variables
void vars_stop();
// Hook slot 0: the current form's fields offered as "_" variables.
core::StrVal field_var_provider(int mode, core::StrVal name, core::StrVal value);
void trace_set(int value);            // system variable _TRACE
int trace_get();
int precis_get();                     // system variable _PRECIS
ErrCode dict_load(std::string_view folders, std::string_view prefix, std::string_view data_folder);
// True when the prefix's dictionary file is in one of the folders.
bool dict_exists(std::string_view folders, std::string_view prefix);
// One integer variable per declared record file, named after the file in
// lower case and holding its number.
ErrCode vars_define_files();
// The record files as expressions reach them, from the start of the
// runtime; at its end (or at a failed start) every open one is closed, its
// index written and its lock file removed, and the declarations are
// forgotten.
void records_start();
void records_stop();
ErrCode fonts_load();
// Marks the session state clean once the record files are closed (the
// last run out writes "0"); a run that never started one does nothing.
void session_mark_clean();

}  // namespace vtl::shell
