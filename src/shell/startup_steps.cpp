#include "shell/startup_steps.h"

#include <string>

#include "core/arena.h"
#include "core/cmdline.h"
#include "core/env_table.h"
#include "core/pending_error.h"
#include "core/paths.h"
#include "core/text_ops.h"
#include "data/declarations.h"
#include "data/dictionary.h"
#include "data/record_file.h"
#include "data/record_functions.h"
#include "expr/values/numbers.h"
#include "expr/values/vars.h"
#include "expr/formatting/context.h"
#include "expr/formatting/locale.h"
#include "expr/stores/sysvars.h"
#include "expr/stores/var_lifecycle.h"
#include "expr/stores/var_store.h"
#include "platform/window_layer.h"
#include "screens/fonts.h"
#include "screens/screen_vars.h"
#include "shell/batch_input.h"
#include "shell/messages/error_report.h"
#include "shell/session_state.h"
#include "shell/window_commands.h"

namespace vtl::shell {

// The variable store with the system variables; formatting reads _PRECIS,
// _AUXSTAT and the century variables from it.
ErrCode vars_start() {
    if (ErrCode e = expr::sysvars_create()) return e;
    expr::format_context().sysvar = static_cast<expr::SysVarReader>(&expr::sysvar_get);
    return core::err::kOk;
}

void vars_stop() { expr::vars_free(); }

core::StrVal field_var_provider(int mode, core::StrVal name, core::StrVal value) {
    return screens::screen_field_var(mode, name, value);
}

void trace_set(int value) { expr::sysvar_set(expr::SysVar::Trace, static_cast<std::int16_t>(value)); }
int trace_get() { return expr::sysvar_get(expr::SysVar::Trace); }
int precis_get() { return expr::sysvar_get(expr::SysVar::Precis); }

ErrCode dict_load(std::string_view folders, std::string_view prefix, std::string_view data_folder) {
    return data::dict_load(folders, prefix, data_folder);
}

bool dict_exists(std::string_view folders, std::string_view prefix) {
    std::string name(prefix);
    name += data::kDictionaryFile;
    return !core::find_in_folders(folders, name).empty();
}

// Each declared file's name in lower case names an integer variable holding
// its number, so that an expression can name a file by its name. A name
// that cannot hold a number (ending in "$" or "(") defines nothing.
ErrCode vars_define_files() {
    for (int file = 1; file <= data::decl_file_count(); ++file) {
        core::ScratchScope scope;
        const core::StrVal name = core::text_lower(data::decl_file_name(file));
        if (ErrCode e = core::strval_error_of(name)) return e;
        const expr::VarKind kind = expr::var_kind(name);
        if (kind != expr::VarKind::Integer && kind != expr::VarKind::Number) continue;
        const std::string kept(name.view());
        if (ErrCode e = expr::var_store(core::strval_of(kept), expr::Value::number(file * expr::num_unit()))) return e;
    }
    return core::err::kOk;
}
void records_start() { data::record_functions_install(); }

void records_stop() {
    data::record_functions_remove();
    data::data_stop();
}

ErrCode fonts_load() { return screens::fonts_load(); }
void session_mark_clean() { session_state(session_stage::kEnd); }

}  // namespace vtl::shell
