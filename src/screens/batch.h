// Batch runs: the INPUT file whose lines the forms take their values from
// while its window commands run, and the OUTPUT file every confirmed form
// appends one line to. _INHND holds the input's file handle plus one while
// it is open; _OUTHND is 1 while the output is on.
#pragma once

#include <string>
#include <string_view>

#include "core/errcode.h"

namespace vtl::screens {

// Opens the input read only; a missing file is 164 naming it.
core::ErrCode batch_input_open(std::string_view name);
void batch_input_close();
bool batch_input_active();
// The next line of the input (its line end cut); false at its end.
bool batch_input_line(std::string* out);

void batch_output_set(bool on);
bool batch_output_active();
// Appends the line and CR LF to the file the OUTPUT option names.
core::ErrCode batch_output_line(std::string_view line);
// While deferred, forms write no output line of their own (the caller
// writes it after its processing hook accepted the values).
void batch_output_defer(bool deferred);
bool batch_output_deferred();

// The comma fields of a data line, quotes removed.
std::string batch_field(std::string_view line, int n);
int batch_fields(std::string_view line);

}  // namespace vtl::screens
