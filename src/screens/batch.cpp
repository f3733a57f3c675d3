/*
 * Keeps the batch-run state in the shared screens context: the open input handle, the output
 * switch and the deferral flag. The input handle and the output switch are mirrored into _INHND
 * and _OUTHND so expressions can see them. Opening an input closes any earlier one first, and
 * lines are then read one at a time until a read reports an error. Output lines are appended to
 * the file the OUTPUT option names, and only while both the switch and _OUTHND are on. The field
 * helpers split a data line on commas, then trim and unquote each field.
 */
#include "screens/batch.h"

#include "core/arena.h"
#include "core/cmdline.h"
#include "core/env_table.h"
#include "core/file_service.h"
#include "core/file_service_whole.h"
#include "core/lists.h"
#include "core/text_ops.h"
#include "expr/stores/sysvars.h"
#include "screens/context.h"

namespace vtl::screens {

core::ErrCode batch_input_open(std::string_view name) {
    // Closing first means a second open never keeps the earlier handle, and a failed open leaves
    // no input active.
    batch_input_close();
    const core::FileOpen o =
        core::file_open(core::strval_of(name), core::open_flag::kReadOnly | core::open_flag::kSilent);
    if (!o.ok()) {
        // kNotHandled is reported as file-not-found too, so the error text names the file in both
        // cases.
        const core::ErrCode code = o.code == core::err::kFileNotFound || o.code == core::err::kNotHandled
                                       ? core::err::kFileNotFound
                                       : o.code;
        return core::env_set_error_text(code, core::strval_of(name), false);
    }
    screens_context().input_handle = o.handle;
    // The handle is stored plus one so that _INHND is never 0 while an input is open;
    // batch_input_close sets it back to 0.
    expr::sysvar_set(expr::SysVar::InHnd, static_cast<std::int16_t>(o.handle + 1));
    return core::err::kOk;
}

void batch_input_close() {
    ScreensContext& sc = screens_context();
    if (sc.input_handle != core::kNoHandle) core::file_close(sc.input_handle);
    sc.input_handle = core::kNoHandle;
    expr::sysvar_set(expr::SysVar::InHnd, 0);
}

bool batch_input_active() { return screens_context().input_handle != core::kNoHandle; }

bool batch_input_line(std::string* out) {
    out->clear();
    if (!batch_input_active()) return false;
    const core::ScratchScope scope;
    const core::StrVal line = core::file_read_line(screens_context().input_handle);
    // Any read error, end of input included, comes back as false with an empty line; the handle
    // itself stays open.
    if (core::strval_error_of(line) != core::err::kOk) return false;
    out->assign(line.view());
    return true;
}

void batch_output_set(bool on) {
    screens_context().output_on = on;
    expr::sysvar_set(expr::SysVar::OutHnd, on ? 1 : 0);
}

// Both must hold: an expression that clears _OUTHND turns output off even while output_on is still
// true.
bool batch_output_active() { return screens_context().output_on && expr::sysvar_get(expr::SysVar::OutHnd) != 0; }

core::ErrCode batch_output_line(std::string_view line) {
    if (!batch_output_active()) return core::err::kOk;
    bool found = false;
    const std::string name(core::option_value(core::Option::Output, &found).view());
    // With no OUTPUT option, or an empty one, nothing is written and the call still succeeds.
    if (!found || name.empty()) return core::err::kOk;
    const core::ScratchScope scope;
    const core::StrVal unquoted = core::text_unquote(core::strval_of(name));
    // kPosEnd makes every call an append, so lines accumulate across forms.
    return core::file_save(unquoted, core::kPosEnd, std::string(line) + "\r\n");
}

void batch_output_defer(bool deferred) { screens_context().output_deferred = deferred; }
bool batch_output_deferred() { return screens_context().output_deferred; }

std::string batch_field(std::string_view line, int n) {
    // A line longer than kMaxText gives an empty field here and 0 fields below, rather than being
    // split.
    if (line.size() > core::kMaxText) return {};
    const core::ScratchScope scope;
    const core::StrVal field = core::list_field(core::strval_of(line), ',', n);
    // Trimming comes before unquoting, so a field written as   "b c"   (spaces outside the quotes)
    // comes back as b c.
    return std::string(core::text_unquote(core::text_trim(field, core::kTrimBoth)).view());
}

int batch_fields(std::string_view line) {
    if (line.size() > core::kMaxText) return 0;
    return core::list_count(core::strval_of(line), ',');
}

}  // namespace vtl::screens
