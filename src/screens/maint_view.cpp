/*
 * Builds and refreshes what a maintenance window shows of its state. maint_view_create makes the
 * toolbar of a set, captioned by toolbar_set_captions, and the status row. After each action,
 * maint_refresh enables the set 1 buttons by mode, writes the title from maint_title through
 * window_status_show, enables the input fields, and moves the focus when the current field takes
 * no input. Toolbar control ids are kToolbar plus the action number, so set 1's actions name the
 * buttons that maint_refresh enables.
 */
#include "screens/maint_view.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/arena.h"
#include "core/env_table.h"
#include "expr/language/evaluator.h"
#include "expr/stores/sysvars.h"
#include "screens/controls.h"
#include "screens/maint_fields.h"
#include "screens/param_list.h"
#include "screens/screen_def.h"
#include "screens/toolbar.h"
#include "shell/messages/catalogue.h"

namespace vtl::screens {

namespace {

// The settings slot whose comma list of button labels, when present, overrides every set's
// captions.
constexpr int kButtonLabelsSlot = 9;
// Modes at or above 8 all share title entry 9.
constexpr int kLastTitleEntry = 9;
constexpr int kStatusRow = status_option::kKeyButton | status_option::kTitle;

constexpr std::array<int, 8> kSet1 = {1, 2, 3, 5, 6, 7, 8, 10};
constexpr std::array<int, 8> kSet2 = {1, 7, 8, 9, 10, 14, 16, 17};
constexpr std::array<int, 8> kSet3 = {1, 12, 13, 8, 9, 10, 14, 15};
// Comma-separated like the message captions, so fields_of splits both the same way.
constexpr std::string_view kSet1Symbols = "/ / /,<<,<,>,>>,?,[x],X";

// Set 1's masks: bit m disables the button in mode m.
std::uint16_t set1_mask(int action) {
    switch (action) {
        case 7: return 0x004;
        case 8: return 0xFF4;
        default: return 0;
    }
}

// Entries are 1-based in the list, as list_entry reads them.
std::vector<std::string> fields_of(std::string_view list) {
    std::vector<std::string> out;
    for (int i = 1, n = list_entries(list); i <= n; ++i) out.emplace_back(list_entry(list, i));
    return out;
}

// A field without a control is neither focused nor made current.
void focus(ScreenState& s, int field) {
    platform::WindowLayer& layer = platform::window_layer();
    if (!layer.control_exists(s.window, field_control(field))) return;
    s.cur_field = field;
    // The system variable follows the focus, so expressions see which field is being edited.
    expr::sysvar_set(expr::SysVar::CurEdFld, static_cast<std::int16_t>(field));
    layer.focus_control(s.window, field_control(field));
}

}  // namespace

std::span<const int> toolbar_set_actions(int set) {
    switch (set) {
        case 1: return kSet1;
        case 2: return kSet2;
        case 3: return kSet3;
        default: return {};
    }
}

std::vector<std::string> toolbar_set_captions(int set, int cols) {
    const std::string labels(core::env_get(core::env::kSettings, kButtonLabelsSlot).view());
    if (!labels.empty()) return fields_of(labels);
    // Symbols are used only for set 1, and only when the window is kSymbolCaptionCols columns wide
    // or less.
    if (set == 1 && cols <= kSymbolCaptionCols) return fields_of(kSet1Symbols);
    // Any set other than 1 or 2 is captioned from message 0030.
    const char* key = set == 1 ? "0028" : set == 2 ? "0029" : "0030";
    return fields_of(shell::msg(key).view());
}

core::ErrCode maint_view_create(platform::WindowId window, int set, int cols, int key) {
    const std::vector<std::string> captions = toolbar_set_captions(set, cols);
    if (const core::ErrCode e = toolbar_create(window, toolbar_set_actions(set), captions, false, false)) return e;
    // The key button starts with the given key number; window_status_show later rewrites it as "[
    // n ]".
    return status_row_create(window, kStatusRow, std::to_string(key));
}

std::string maint_title(int state) {
    const ScreenState* s = screen_state_at(state);
    if (s == nullptr) return {};
    // Example: mode 3 gives entry 4, mode 8 gives entry 9, and mode 12 is capped at 9. A negative
    // mode counts as 0.
    const int entry = std::min(std::max(s->mode, 0) + 1, kLastTitleEntry);
    std::string title(shell::msg_field(shell::msg("0027").view(), entry));
    const ScreenDef* def = screen_def_at(s->def);
    const std::string statmsg = def != nullptr ? param_read(def->params, "STATMSG$") : std::string();
    if (statmsg.empty()) return title;
    const core::ScratchScope scope;
    const core::StrVal v = expr::expr_eval_text(core::strval_of(statmsg));
    // A STATMSG$ that fails to evaluate is shown as written.
    std::string text = core::strval_error_of(v) == core::err::kOk ? std::string(v.view()) : statmsg;
    // Example: an evaluated "0025" is replaced by message 0025's text, whereas "025" or "00250"
    // are shown as they are.
    if (text.size() == 4 && text.find_first_not_of("0123456789") == std::string::npos)
        text = std::string(shell::msg(text).view());
    return title + " \"" + text + "\"";
}

void window_status_show(const ScreenState& s, const std::string& title) {
    platform::WindowLayer& layer = platform::window_layer();
    // Each text is compared first and written only when it differs, which avoids setting controls
    // that are unchanged.
    if (layer.title(s.window) != title) layer.set_title(s.window, title);
    const std::string status = s.status_text.empty() ? title : s.status_text;
    if (layer.control_exists(s.window, control_id::kTitleMode) && layer.text(s.window, control_id::kTitleMode) != status)
        layer.set_text(s.window, control_id::kTitleMode, status);
    const std::string key = "[ " + std::to_string(s.key_index) + " ]";
    if (layer.control_exists(s.window, control_id::kKeyNumber) && layer.text(s.window, control_id::kKeyNumber) != key)
        layer.set_text(s.window, control_id::kKeyNumber, key);
}

void maint_refresh(int state) {
    ScreenState* s = screen_state_at(state);
    const ScreenDef* def = s != nullptr ? screen_def_at(s->def) : nullptr;
    if (def == nullptr) return;
    platform::WindowLayer& layer = platform::window_layer();
    if (!layer.window_exists(s->window)) return;
    // Only a definition that records toolbar set 1 enables buttons by mode; every other set's
    // buttons are left as they are.
    if (def->toolbar_set == 1)
        for (const int action : kSet1) {
            const int id = control_id::kToolbar + action;
            if (layer.control_exists(s->window, id))
                layer.enable_control(s->window, id, ((set1_mask(action) >> s->mode) & 1) == 0);
        }
    const std::string title = maint_title(state);
    window_status_show(*s, title);
    maint_fields_enable(*s);
    const std::vector<int> allowed = maint_allowed_fields(*s);
    // With no field taking input, the focus stays where it was.
    if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), s->cur_field) == allowed.end())
        focus(*s, allowed.front());
}

}  // namespace vtl::screens
