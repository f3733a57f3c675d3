/*
 * Turns a file reference into the declared file's control record and key index, falling back to
 * _CURFIL for references outside the declared range, and records the engine's failures with origin
 * DataFile. dat_ref, dat_open_ref and dat_keyed_ref build on one another, each adding one
 * requirement.
 */
#include "data/file_ref.h"

#include <string>

#include "core/env_table.h"
#include "core/pending_error.h"
#include "expr/stores/sysvars.h"

namespace vtl::data {

int dat_current_file() { return expr::sysvar_get(expr::SysVar::CurFil); }

void dat_set_current_file(int file) { expr::sysvar_set(expr::SysVar::CurFil, static_cast<std::int16_t>(file)); }

int dat_resolve(int file) {
    const int count = decl_file_count();
    // A reference of 0 or above the count takes the current file, and 0 is answered when that is
    // out of range too.
    if (file < 1 || file > count) file = dat_current_file();
    return file >= 1 && file <= count ? file : 0;
}

ErrCode dat_fail(ErrCode code, std::string_view text) {
    // Statuses and other answers below kFirstError pass straight through, leaving the error text
    // and pending error untouched.
    if (code < core::err::kFirstError) return code;
    core::env_set_error_text(code, core::strval_of(text), false);
    return core::err_raise(core::kRaiseIfFirst, core::Origin::DataFile, code);
}

ErrCode dat_fail_field(int file, int field) {
    const std::string text = "(File:" + std::to_string(file) + ", Field:" + std::to_string(field) + ")";
    return dat_fail(core::err::kDataOutBound, text);
}

ErrCode dat_ref(int file, FileRef& out) {
    const int f = dat_resolve(file);
    // The text names the reference as given, not the resolved number.
    if (f == 0) return dat_fail_field(file, 0);
    DataContext& c = data_context();
    out.number = f;
    out.decl = decl_file(f);
    out.ctrl = &c.ctrl[f - 1];
    out.index = &c.index[f - 1];
    return core::err::kOk;
}

ErrCode dat_open_ref(int file, FileRef& out) {
    if (ErrCode e = dat_ref(file, out)) return e;
    if (!out.open()) return dat_fail(core::err::kFileNotInit, std::string(decl_file_name(out.number).view()));
    return core::err::kOk;
}

ErrCode dat_keyed_ref(int file, FileRef& out) {
    if (ErrCode e = dat_open_ref(file, out)) return e;
    if (!out.has_index()) return dat_fail_field(out.number, 0);
    return core::err::kOk;
}

}  // namespace vtl::data
