// Form texts: the one text that describes a form. The field list
// comes before the first " /" (blank, slash), the parameter list after it.
// The field list is a comma list of items (quotes protect), each up to five
// parts separated by ":":
//
//   label : type : target : initial : destination
//
//   'Kgs:':'26':KG#            a number with 6 decimals... into KG#
//   NOMBRE{clientes}           one part: a record field, typed by the dictionary
//   'Nota':'A20'               two parts: the value only reaches the value list
//   {3,10}'Desde:':'N4':D%/COL=20
//
// An item with no ":" and at least one ";" reads its semicolons as colons
// (a label holding a colon therefore keeps its semicolons). "/ROW=n" and
// "/COL=n" at the end of an item place its field; a label may begin with a
// {row,col} group that places it. The type part is an expression giving
// the type letter and the width ("'A30'", "'D10'", "'N4'", "'2" "8'").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/errcode.h"
#include "screens/screen_def.h"

namespace vtl::screens {

struct FormHalves {
    std::string_view fields;
    std::string_view params;
};

FormHalves form_split(std::string_view form_text);
// The item's semicolons as colons when it holds no colon.
std::string semicolon_rule(std::string_view item);
// The items of a field list (quote-aware comma split).
std::vector<std::string> form_items(std::string_view fields);
// Cuts the placement options and splits the parts (nothing evaluated).
FormItem form_item_split(std::string_view item);

// The type letter and width of an evaluated type text ("A30" → 'A', 30);
// 163 when the text is empty.
core::ErrCode type_of_text(std::string_view text, char* letter, int* width);
// Whether a letter counts as text when naming a field's default variable.
bool type_is_text(char letter);
// The numeric class: values read back as numbers (N, L, 1 to 9).
bool type_is_numeric(char letter);

// Parses item number `n` (1-based) into its field: evaluates the type and
// resolves the label; a one-part item is looked up in the dictionary (a
// record field) or becomes a display line. The field's status carries a
// failure.
ScreenField form_item_field(FormItem& item, int n);

// Parses a whole field list into items and fields, placed by the default
// layout (item i on row i, its field after the longest label), or in one
// line with `one_line`.
core::ErrCode form_parse(std::string_view fields, bool one_line, std::vector<FormItem>* items,
                         std::vector<ScreenField>* out);

// The default variable name of field n: "_SCRFn$" for a text type,
// "_SCRFn#" otherwise.
std::string default_field_name(int n, char letter);

}  // namespace vtl::screens
