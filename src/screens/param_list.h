// Parameter lists: the settings of a window as one text of entries, each a
// name, ":" or "=" and a value, an entry starting at the text's start or
// after one of ": &/", a value ending at the next of those outside quotes
// ("NAME:" is found before "NAME="). Reading a name:
//
//   1. While _AUX is not 0 the name is looked for first behind the _AUX-th
//      prefix of the prefix list and a point (INVOICE.SET$), then plain.
//   2. A text name (ending in "$") gives the value without its quotes, an
//      integer name ("%") the value as written.
//   3. A name in no entry and holding no "(" comes from the variable named
//      like it without "%" (so a procedure may set FD$ or ACCEPT_PRC
//      instead of writing them after " /"); a variable that does not exist
//      gives the empty text.
//   4. Entry n (1 and up) is the n-th comma field of the value, 0 or less
//      the whole value.
//
// The window parameter stack (environment stack 31) holds the list of the
// window being built on top; the current screen definition keeps its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vtl::screens {

inline constexpr int kParamStack = 31;

// Whether the name has an entry in the list (prefixed or plain).
bool param_present(std::string_view params, std::string_view name);
std::string param_read(std::string_view params, std::string_view name, int entry = 0);

// The parameter of a code (names in param_codes.h) from a list, from the
// window parameter stack's top, from the current screen definition.
std::string param_by_code(int code, int entry, std::string_view params);
std::string param_of_window(int code, int entry = 0);
std::string param_of_screen(int code, int entry = 0);
// A named parameter of a list evaluated as an integer expression (0 when
// empty).
std::int64_t param_int(std::string_view params, std::string_view name, int entry = 0);
// The window's parameter evaluated as an integer expression (0 when empty).
std::int64_t param_as_int(int code, int entry = 0);
// The name of a code, behind the active prefix and a point when _AUX is set.
std::string param_name(int code);

// The prefix: _AUX and the comma list of prefixes (environment 9, 8),
// saved as the two bytes of _AUX followed by the list.
void param_prefix_set(int aux, std::string_view list);
std::string param_prefix_save();
void param_prefix_restore(std::string_view saved);

// The n-th (1-based) comma field of a list, quotes kept; empty past the end.
std::string_view list_entry(std::string_view list, int n);
int list_entries(std::string_view list);

}  // namespace vtl::screens
