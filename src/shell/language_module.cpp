#include "shell/language_module.h"

#include "shell/context.h"

namespace vtl::shell {

namespace {
CatalogueState& g_state_ref() { return shell_context().catalogue; }
}
#define g_state g_state_ref()

// Modules are read from files once the file service is in place; until then
// the built-in catalogue answers.
void language_module_ensure_loaded() {
    if (g_state == CatalogueState::NotTried) g_state = CatalogueState::Builtin;
}

bool language_module_lookup(int, core::StrVal&) { return false; }

CatalogueState catalogue_state() { return g_state; }

void catalogue_reset() { g_state = CatalogueState::NotTried; }

}  // namespace vtl::shell
