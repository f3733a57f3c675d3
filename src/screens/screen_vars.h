// The screen fields as "_" variables (hook slot 0): while a form is
// current, each name of its FD$ reads the field's text converted by the
// name's kind, and assigning to it stores the value into the field as if
// typed (its statement and refresh list run). Other names, and every name
// while no form is current, answer 163 so that the variable store serves
// them.
#pragma once

#include "core/strval.h"

namespace vtl::screens {

core::StrVal screen_field_var(int mode, core::StrVal name, core::StrVal value);

// Installs it in hook slot 0.
void screen_vars_install();

}  // namespace vtl::screens
