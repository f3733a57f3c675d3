/*
 * Decides which fields of a maintenance screen belong to a key and which may take input in the
 * current mode, and keeps their controls enabled to match. A field belongs to a key when its bytes
 * in the main file's record overlap a part of that key. maint_allowed_fields gives the allowed
 * fields in edit_pos order, the order navigation follows. maint_typed_unstored and maint_read_back
 * compare the focused control's text, formatted as it would be stored, with the field's stored
 * text, so that a record action sees what was typed.
 */
#include "screens/maint_fields.h"

#include <algorithm>
#include <string>

#include "core/arena.h"
#include "data/declarations.h"
#include "data/record_buffer.h"
#include "expr/formatting/format_value.h"
#include "screens/controls.h"
#include "screens/field_focus.h"
#include "screens/field_store.h"
#include "screens/maint_records.h"

namespace vtl::screens {

namespace {

bool meets(const data::FieldDecl& field, const data::KeyDecl& key) {
    for (int p = 0; p < key.part_count; ++p) {
        const data::KeyPart& part = key.parts[p];
        // Ranges are half-open: a field at 10 of width 4 and a part at 12 of length 6 overlap (10
        // < 18 and 12 < 14); a field at 10 of width 2 does not (12 < 12 fails).
        if (field.offset < part.offset + part.length && part.offset < field.offset + field.width) return true;
    }
    return false;
}

bool in_key(const ScreenDef& def, int n, int key) {
    const ScreenField& f = def.fields[static_cast<std::size_t>(n) - 1];
    // Only main-file fields can be key fields; f.field is the 1-based field number in the file,
    // and one out of range belongs to no key.
    if ((f.flags & field_flag::kMainFile) == 0) return false;
    const data::KeyDecl* k = data::decl_key(def.main_file, key);
    const auto fields = data::decl_fields(def.main_file);
    if (k == nullptr || f.field < 1 || f.field > static_cast<int>(fields.size())) return false;
    return meets(fields[static_cast<std::size_t>(f.field) - 1], *k);
}

}  // namespace

std::vector<int> maint_key_fields(const ScreenDef& def, int key) {
    std::vector<int> out;
    for (int i = 1; i <= def.field_count; ++i)
        if (in_key(def, i, key)) out.push_back(i);
    return out;
}

bool maint_field_allowed(const ScreenState& state, int field) {
    const ScreenDef* def = screen_def_at(state.def);
    if (def == nullptr || field < 1 || field > def->field_count) return false;
    if ((def->fields[static_cast<std::size_t>(field) - 1].flags & field_flag::kEditable) == 0) return false;
    // Without kOptionByMode or a main file, every editable field is allowed; in search mode only
    // the current key's fields, in edit mode all but the fields of key 1, in other modes all.
    if ((state.opt_flags & kOptionByMode) == 0 || def->main_file == 0) return true;
    if (state.mode == maint_mode::kSearch) return in_key(*def, field, state.key_index);
    if (state.mode == maint_mode::kEdit) return !in_key(*def, field, 1);
    return true;
}

std::vector<int> maint_allowed_fields(const ScreenState& state) {
    std::vector<int> out;
    const ScreenDef* def = screen_def_at(state.def);
    if (def == nullptr) return out;
    for (int i = 1; i <= def->field_count; ++i)
        if (maint_field_allowed(state, i)) out.push_back(i);
    // The stable sort keeps field-number order among fields with equal edit_pos.
    std::stable_sort(out.begin(), out.end(), [def](int a, int b) {
        return def->fields[static_cast<std::size_t>(a) - 1].edit_pos < def->fields[static_cast<std::size_t>(b) - 1].edit_pos;
    });
    return out;
}

void maint_fields_enable(const ScreenState& state) {
    const ScreenDef* def = screen_def_at(state.def);
    if (def == nullptr || (state.opt_flags & kOptionByMode) == 0) return;
    platform::WindowLayer& layer = platform::window_layer();
    for (int i = 1; i <= def->field_count; ++i) {
        const platform::ControlId id = field_control(i);
        if (!layer.control_exists(state.window, id)) continue;
        const bool allowed = maint_field_allowed(state, i);
        // Only existing controls are touched, and only when their enabled state differs.
        if (layer.control_enabled(state.window, id) != allowed) layer.enable_control(state.window, id, allowed);
    }
}

core::ErrCode maint_key_restore(int state, int key) {
    const ScreenState* s = screen_state_at(state);
    const ScreenDef* def = s != nullptr ? screen_def_at(s->def) : nullptr;
    if (def == nullptr || def->main_file == 0) return core::err::kOk;
    const data::KeyDecl* k = data::decl_key(def->main_file, key);
    const std::span<char> buffer = data::dat_buffer(def->main_file);
    if (k == nullptr || buffer.empty()) return core::err::kOk;
    // The buffer holds two halves; each key part is copied from the second half back to the first,
    // so with 200 bytes a part at 4 of length 6 takes bytes 104 to 109 into 4 to 9. Parts reaching
    // past the first half are skipped.
    const std::size_t length = buffer.size() / 2;
    for (int p = 0; p < k->part_count; ++p) {
        const data::KeyPart& part = k->parts[p];
        if (part.offset + part.length > length) continue;
        std::copy_n(buffer.begin() + static_cast<std::ptrdiff_t>(length + part.offset), part.length,
                    buffer.begin() + part.offset);
    }
    for (const int field : maint_key_fields(*def, key))
        if (const core::ErrCode e = field_recompute(state, field, recompute_set::kFound)) return e;
    return core::err::kOk;
}

bool maint_typed_unstored(int state) {
    const ScreenState* s = screen_state_at(state);
    const ScreenDef* def = s != nullptr ? screen_def_at(s->def) : nullptr;
    if (def == nullptr) return false;
    platform::WindowLayer& layer = platform::window_layer();
    const int field = field_of_control(layer.focused_control(s->window));
    // Focus outside a field, or on a field the mode does not allow, counts as nothing typed.
    if (field < 1 || field > def->field_count || !maint_field_allowed(*s, field)) return false;
    const std::string text = layer.text(s->window, field_control(field));
    const ScreenField& f = def->fields[static_cast<std::size_t>(field) - 1];
    const core::ScratchScope scope;
    const core::StrVal stored = expr::fmt_store(f.type, core::strval_of(text), f.buf_width);
    // Text that cannot be formatted counts as unstored, so maint_read_back passes it to
    // field_store.
    if (core::strval_error_of(stored) != core::err::kOk) return true;
    std::string_view now = stored.view();
    while (!now.empty() && now.back() == ' ') now.remove_suffix(1);
    return now != field_text(*s, field);
}

core::ErrCode maint_read_back(int state) {
    if (!maint_typed_unstored(state)) return core::err::kOk;
    // maint_typed_unstored answers true only when the state exists and focus is on an allowed
    // field, which this dereference and the field below depend on.
    const ScreenState& s = *screen_state_at(state);
    platform::WindowLayer& layer = platform::window_layer();
    const int field = field_of_control(layer.focused_control(s.window));
    const std::string text = layer.text(s.window, field_control(field));
    return field_store(state, field, text, store_flag::kTyped);
}

}  // namespace vtl::screens
