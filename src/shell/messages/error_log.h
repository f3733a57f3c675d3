// The error log: framed entries appended to a text file, one per reported
// failure (the headless error box writes each box there too). The log is
// (9, 10) when set, else the application prefix followed by "log.txt" in
// the current folder.
#pragma once

#include <string>
#include <string_view>

#include "core/errcode.h"

namespace vtl::shell {

using core::ErrCode;

// Appends a framed entry to the named file, or to the error log when the
// name is empty: 164 with the name as error text when it cannot be opened.
ErrCode log_write(std::string_view text, std::string_view file_name);

// The error log's file name.
std::string error_log_name();

// The entry as written: frame lines, date (long form of the language),
// time of day, user "0", the text; CR LF line ends.
std::string log_entry(std::string_view text, std::string_view date, std::string_view time);

// Sends every headless message box to the error log as well.
void error_log_attach_headless();

}  // namespace vtl::shell
