// The variable store's life: its creation (with the system variables, so
// that their indices are fixed), its freeing before the core stops, and its
// coming into being by itself the first time it is used on a started core.
#pragma once

#include "core/errcode.h"

namespace vtl::expr {

// A fresh registry, the old store freed first. 154 when no block is had.
core::ErrCode vars_create();

// A fresh variable store holding the system variables (sysvars_define).
core::ErrCode sysvars_create();

// Frees every array block, the typed arrays and the registry, in that
// order, and empties the name and text sections.
void vars_free();

}  // namespace vtl::expr
