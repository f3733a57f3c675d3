// PrcExec: running a procedure as a window command.
#include <string>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/lists.h"
#include "core/text_ops.h"
#include "platform/window_layer.h"
#include "proc/compiler.h"
#include "proc/executor.h"
#include "proc/expr_calls.h"
#include "shell/messages/catalogue.h"

namespace vtl::proc {

namespace {

namespace err = core::err;

constexpr char kFiles = ';';
constexpr int kFirstSettingsField = 3;

core::StrVal trimmed(core::StrVal list, char sep, int n) {
    return core::text_trim(core::list_field(list, sep, n), core::kTrimBoth);
}

}  // namespace

ErrCode procedure_window(StrVal parameters) {
    if (ErrCode e = core::strval_error_of(parameters)) return e;
    const core::ScratchScope scope;
    // A file pattern asks for the selection list of the window layer.
    if (parameters.view().find('*') != std::string_view::npos)
        return core::env_set_error_text(err::kNotHandled, shell::msg("0031"), true);

    const int fields = core::list_count(parameters, ',');
    for (int k = kFirstSettingsField; k <= fields; ++k) {
        const core::StrVal name = trimmed(parameters, ',', k);
        if (name.len == 0) continue;
        if (ErrCode e = calls::settings_file(name)) return e;
    }
    const core::StrVal files = core::list_field(parameters, ',', 1);
    const std::size_t loaded_before = procedures().size();
    ErrCode result = err::kOk;
    for (int k = core::list_count(files, kFiles); k >= 2; --k) {
        const ErrCode r = procedure_load(trimmed(files, kFiles, k));
        if (r >= err::kFirstError) {
            result = r;
            break;
        }
    }
    if (result == err::kOk)
        result = procedure_run(trimmed(parameters, ',', 2), trimmed(files, kFiles, 1), run_flag::kLocalScope);
    while (procedures().size() > loaded_before) procedure_unload(static_cast<ErrCode>(procedures().size() - 1));
    platform::window_layer().pump();
    return result;
}

}  // namespace vtl::proc
