/*
 * Loads each settings file of a comma list through expr::params_load, then the application's
 * language variables file, which turns each "NAME=KEY" line into an assignment of a catalogue text
 * and evaluates it. Parsing happens inside core::ScratchScope blocks, and any text kept past a
 * block is first copied into a std::string.
 */
#include "shell/settings_files.h"

#include <string>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/file_service.h"
#include "core/lists.h"
#include "core/paths.h"
#include "core/text_ops.h"
#include "expr/language/evaluator.h"
#include "expr/stores/params_file.h"
#include "shell/messages/catalogue.h"

namespace vtl::shell {

namespace {

constexpr std::string_view kLangVarsSuffix = "LANGVARS.DAT";

// The prefix is at most two characters, taken before any ':' in the application name: "VT:Ventas"
// gives "VT", and "V" gives "V". With no ':', find answers npos and the whole name is kept before
// the cut.
std::string application_prefix() {
    const std::string_view code = core::env_get(core::env::kSettings, core::env::kApName).view();
    return std::string(code.substr(0, code.find(':')).substr(0, 2));
}

// "NAME='text'" for a text variable, "NAME=text" (0 when empty) otherwise.
std::string assignment(std::string_view name, std::string_view text) {
    std::string out(name);
    out += '=';
    // Only a name ending in '$' gets a quoted literal: ("TIT$", "Ventas") gives "TIT$='Ventas'",
    // while ("IVA", "") gives "IVA=0".
    if (!name.empty() && name.back() == '$') {
        core::ScratchScope scope;
        const core::StrVal quoted = core::text_quote(core::strval_of(text), '\'');
        // A text holding both quote characters cannot be a literal.
        out += core::strval_error_of(quoted) == 0 ? std::string(quoted.view()) : std::string("''");
    } else {
        out += text.empty() ? std::string("0") : std::string(text);
    }
    return out;
}

}  // namespace

core::ErrCode settings_files_load(std::string_view list) {
    core::ScratchScope scope;
    const core::StrVal files = core::strval_of(list);
    // Fields are counted from 1. "GEN.DAT;1, EXT.DAT" gives two entries, the first mandatory; an
    // empty entry, such as after a trailing comma, is skipped.
    const int n = core::list_count(files, ',');
    for (int i = 1; i <= n; ++i) {
        const core::StrVal entry = core::list_field(files, ',', i);
        const std::string name(core::text_trim(core::list_field(entry, ';', 1), core::kTrimBoth).view());
        const bool mandatory = core::text_trim(core::list_field(entry, ';', 2), core::kTrimBoth).view() == "1";
        if (name.empty()) continue;
        // The first failing file ends the load, so the language variables are not loaded after a
        // failure.
        if (const core::ErrCode e = expr::params_load(name, mandatory)) return e;
    }
    return language_vars_load();
}

core::ErrCode language_vars_load() {
    const std::string folders(core::env_get(core::env::kSettings, core::env::kDocPath).view());
    const std::string found = core::find_in_folders(folders, application_prefix() + std::string(kLangVarsSuffix));
    // A missing or unopenable language file is not an error: the answer is success.
    if (found.empty()) return core::err::kOk;
    core::ScratchScope scope;
    const core::FileOpen f = core::file_open(core::strval_of(found), core::open_flag::kReadOnly | core::open_flag::kSilent);
    if (!f.ok()) return core::err::kOk;
    core::ErrCode result = core::err::kOk;
    for (;;) {
        core::ScratchScope line_scope;
        const core::StrVal line = core::file_read_line(f.handle);
        const core::ErrCode e = core::strval_error_of(line);
        if (e == core::err::kDiskIo) break;  // the end of the file
        // Any other read error stops the loop and becomes the answer; the file is still closed
        // below.
        if (e != 0) {
            result = e;
            break;
        }
        const std::string name(core::text_trim(core::list_field(line, '=', 1), core::kTrimBoth).view());
        const std::string key(core::text_trim(core::list_field(line, '=', 2), core::kTrimBoth).view());
        if (name.empty()) continue;
        const std::string text(msg(key).view());
        const core::ErrCode r = expr::expr_eval(core::strval_of(assignment(name, text)));
        // Each evaluated line replaces the result, so the answer is the last evaluated line's.
        // Answers below kFirstError count as success.
        result = r >= core::err::kFirstError ? r : core::err::kOk;
    }
    core::file_close(f.handle);
    return result;
}

}  // namespace vtl::shell
