// Window definition files: a parameter file holding several numbered
// definitions, one entry a line. Columns 1-2 carry the definition number
// and the entry starts at column 4 (the file service's line layout 1):
//
//   01 WINNAME$="Limites"
//   01 ACBOUND$="'Desde:':'N4':LIM1#,'Hasta:':'N4':LIM2#"
//   02 WINNAME$="Otros"
//
// Definition n is its lines numbered n joined with ":", the form every
// parameter list reader takes. Menus and Accept windows read them.
#pragma once

#include <string>
#include <string_view>

#include "core/errcode.h"

namespace vtl::screens {

inline constexpr std::string_view kDefinitionExtension = "PPN";

// Where the file is: the name (".PPN" added when it has no extension) in
// the definitions folders, then in the data folder; empty when nowhere.
std::string window_definition_path(std::string_view name);

// Definition `number` of the file. A missing file is 164 naming it; a
// definition with no lines is 164 naming the file and the number
// ("LIMITES.PPN:3"). Trailing blanks of each entry are dropped.
core::ErrCode window_definition_load(std::string_view name, int number, std::string* out);

}  // namespace vtl::screens
