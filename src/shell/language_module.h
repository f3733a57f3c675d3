// Language modules: a text file of numbered catalogue entries that replaces
// the built-in texts for another language. It is looked for once, at the
// first catalogue lookup.
#pragma once

#include "core/strval.h"

namespace vtl::shell {

enum class CatalogueState { NotTried, Builtin, ModuleLoaded };

void language_module_ensure_loaded();

// True and the module's text when a module is loaded and holds the key.
bool language_module_lookup(int key, core::StrVal& text);

CatalogueState catalogue_state();
void catalogue_reset();

}  // namespace vtl::shell
