/*
 * Finds a parameter file in the folders listed in the settings' document path, loads its text and
 * runs it as one expression through expr_eval.
 */
#include "expr/params_file.h"

#include <string>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/file_service_whole.h"
#include "core/paths.h"
#include "expr/evaluator.h"

namespace vtl::expr {

core::ErrCode params_load(std::string_view name, bool mandatory) {
    core::ScratchScope scope;
    const std::string expanded = core::path_expand(name);
    const std::string folders(core::env_get(core::env::kSettings, core::env::kDocPath).view());
    const std::string found = core::find_in_folders(folders, expanded);
    core::StrVal text = core::strval_empty();
    // A file that is not found, or whose load gives kNullValue or a code below kFirstError, is
    // treated as having no text.
    if (!found.empty()) {
        text = core::file_load_text(core::strval_of(found), ";");
        const core::ErrCode e = core::strval_error_of(text);
        if (e >= core::err::kFirstError && e != core::err::kNullValue) return e;
        if (e != 0) text = core::strval_empty();
    }
    // A file that exists but is empty therefore counts as missing when it is mandatory.
    if (text.len == 0) {
        if (!mandatory) return core::err::kOk;
        return core::env_set_error_text(core::err::kFileNotFound, core::strval_of(expanded), false);
    }
    const core::ErrCode result = expr_eval(text);
    // Codes below kFirstError from the evaluation are reported as success.
    return result >= core::err::kFirstError ? result : core::err::kOk;
}

}  // namespace vtl::expr
