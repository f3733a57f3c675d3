/*
 * Sorts a document form's fields into zones by where they sit against the line range (first_nav to
 * last_nav), the type field that BEGINFLD% adds and the current key, and keeps the window in step
 * with that. doc_zone_of does the sorting, doc_follow_zone writes its result into the low three
 * bits of the mode, and doc_title and doc_refresh read the mode back. doc_refresh also sets each
 * toolbar button by the window's mode, shows the title and moves the focus off a field that takes
 * no input.
 */
#include "screens/doc_zones.h"

#include <algorithm>
#include <vector>

#include "data/navigation.h"
#include "expr/stores/sysvars.h"
#include "screens/controls.h"
#include "screens/doc_actions.h"
#include "screens/doc_window.h"
#include "screens/maint_fields.h"
#include "screens/maint_records.h"
#include "screens/maint_view.h"
#include "screens/param_list.h"
#include "shell/messages/catalogue.h"

namespace vtl::screens {

namespace {

bool has_type_field(const ScreenDef& def) { return !param_read(def.params, "BEGINFLD%").empty(); }


}  // namespace

// The two ends may come in either order, so first_nav 12 and last_nav 8 make fields 8 to 12 the
// lines; a lower end of 0 means the form has no lines.
bool doc_is_line_field(const ScreenDef& def, int field) {
    const int lo = std::min(def.first_nav, def.last_nav);
    const int hi = std::max(def.first_nav, def.last_nav);
    return lo > 0 && field >= lo && field <= hi;
}

// The tests run in a fixed order, so a field in the line range counts as lines even when it is
// also a key field. With BEGINFLD% set and begin_field 2, fields 1 and 2 are zone 0 and field 3 is
// the type field.
int doc_zone_of(const ScreenState& s, int field) {
    const ScreenDef* def = screen_def_at(s.def);
    if (def == nullptr || field < 1 || field > def->field_count) return doc_zone::kNone;
    if (doc_is_line_field(*def, field)) return doc_zone::kLines;
    // Summary fields exist only when last_nav is above 0; they are those past the higher end of
    // the range.
    if (def->last_nav > 0 && field > std::max(def->first_nav, def->last_nav)) return doc_zone::kSummary;
    if (has_type_field(*def)) {
        if (field < def->begin_field + 1) return doc_zone::kBeforeType;
        if (field == def->begin_field + 1) return doc_zone::kType;
    }
    const std::vector<int> key = maint_key_fields(*def, s.key_index);
    if (std::find(key.begin(), key.end(), field) != key.end()) return doc_zone::kKey;
    return doc_zone::kHeader;
}

void doc_follow_zone(ScreenState& s) {
    if (s.cur_field == 0) return;
    const int zone = doc_zone_of(s, s.cur_field);
    // The zone fills the low three bits; the new-document bit survives the change of zone.
    s.mode = zone | (s.mode & kNewDocumentBit);
}

std::string doc_title(int state) {
    const ScreenState* s = screen_state_at(state);
    if (s == nullptr) return {};
    const std::string_view titles = shell::msg("0027").view();
    // Zone n takes entry n+1 of message 0027, so zone 0 takes entry 1; entries 8 and 13 are
    // appended for a new document and for print mode.
    std::string title(shell::msg_field(titles, doc_zone_part(s->mode) + 1));
    if ((s->mode & kNewDocumentBit) != 0) title += " - " + std::string(shell::msg_field(titles, 8));
    if (const DocWindow* d = doc_window_of(state); d != nullptr && d->print)
        title += " - " + std::string(shell::msg_field(titles, 13));
    return title;
}

void doc_refresh(int state) {
    ScreenState* s = screen_state_at(state);
    const ScreenDef* def = s != nullptr ? screen_def_at(s->def) : nullptr;
    const DocWindow* d = doc_window_of(state);
    if (def == nullptr || d == nullptr) return;
    platform::WindowLayer& layer = platform::window_layer();
    if (!layer.window_exists(s->window)) return;
    DocToolbarState bar;
    bar.fast_find = !param_read(def->params, "FASTFIND$").empty();
    // A header counts as found when it is stored, when the list holds any line, or while a new
    // document is open.
    bar.header_found = maint_record_stored(def->main_file) || d->lines.count > 0 ||
                       (s->mode & kNewDocumentBit) != 0;
    bar.import = !param_read(def->params, "LOAD_IMPORT$").empty();
    bar.print = !param_read(def->params, "DOC$").empty();
    // Toolbar set 3 is used as it is; every other value falls back to set 2.
    const auto masks = doc_toolbar_masks(def->toolbar_set == 3 ? 3 : 2, bar);
    const std::span<const int> actions = toolbar_set_actions(def->toolbar_set == 3 ? 3 : 2);
    for (std::size_t i = 0; i < actions.size() && i < masks.size(); ++i) {
        const int id = control_id::kToolbar + actions[i];
        // Buttons without a control in the window are skipped rather than created.
        if (layer.control_exists(s->window, id)) layer.enable_control(s->window, id, doc_button_enabled(masks[i], s->mode));
    }
    const std::string title = doc_title(state);
    window_status_show(*s, title);
    maint_fields_enable(*s);
    const std::vector<int> allowed = maint_allowed_fields(*s);
    // The focus moves only when some field takes input and the current one is not among them.
    if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), s->cur_field) == allowed.end()) {
        // The lines are entered through the grid's controls: the first
        // field that takes input outside them comes first.
        int first = allowed.front();
        for (const int f : allowed)
            if (!doc_is_line_field(*def, f)) {
                first = f;
                break;
            }
        doc_focus_field(*s, first);
    }
}

}  // namespace vtl::screens
