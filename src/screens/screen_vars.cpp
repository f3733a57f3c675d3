/*
 * Serves screen fields as variables: the current state's definition maps the name to a field, a
 * write stores the text as if typed, and a read returns the field's value text in the arena.
 */
#include "screens/screen_vars.h"

#include "core/arena.h"
#include "core/hooks.h"
#include "expr/stores/var_store.h"
#include "screens/field_store.h"
#include "screens/screen_def.h"

namespace vtl::screens {

core::StrVal screen_field_var(int mode, core::StrVal name, core::StrVal value) {
    const int state = screen_state_current_index();
    const ScreenState* s = screen_state_at(state);
    const ScreenDef* def = s != nullptr ? screen_def_at(s->def) : nullptr;
    const int field = def != nullptr ? def_field_named(*def, name.view()) : 0;
    // Without a current state, a definition or a matching name, the answer is not handled, so the
    // variable store serves the name.
    if (field == 0) return core::strval_error(core::err::kNotHandled);
    if (mode == expr::kVarHookWrite) {
        const std::string text(value.view());
        if (const core::ErrCode e = field_store(state, field, text, store_flag::kTyped)) return core::strval_error(e);
        // A successful write answers an empty value.
        return core::strval_empty();
    }
    const std::string text = field_value_text(*s, field);
    return core::arena_text(text);
}

void screen_vars_install() {
    using Hook = core::StrVal(int, core::StrVal, core::StrVal);
    core::hook_set_as<Hook>(&screen_field_var, core::hook::kFieldVars);
}

}  // namespace vtl::screens
