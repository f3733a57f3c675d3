/*
 * Keeps a drop-down of the form's document-type entries over one field and keeps that field's text
 * in step with the entry chosen. doc_type_list_follow runs on each field change and either builds
 * the list with doc_type_list_show or tears it down with doc_type_list_remove. Keys reach
 * doc_type_list_step through doc_type_list_key. DocTypeList is the shared state, and field 0 means
 * no list is shown. A mouse pick stays only in the control until take_pick copies it into the
 * choice and the field; step and follow both call it before they act.
 */
#include "screens/doc_type_list.h"

#include <algorithm>

#include "screens/controls.h"
#include "screens/field_store.h"
#include "screens/param_list.h"

namespace vtl::screens {

namespace {

// Strips spaces (not tabs) from both ends, then one pair of matching quotes, so "  'Invoice' "
// gives Invoice, while " ' A ' " keeps its inner blanks as " A ". A lone quote is kept because the
// size must be at least 2.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"') && text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    return text;
}

// An entry chosen with the mouse is in the drop-down, not yet in the
// field: it becomes the choice and the field's text.
core::ErrCode take_pick(DocTypeList& list) {
    // The control's 0-based selection plus 1 gives the 1-based choice.
    const int picked = platform::window_layer().selection(list.window, kDocTypeListControl) + 1;
    // A selection outside 1..entries.size(), or the entry already chosen, stores nothing, so text
    // typed into the field since is kept.
    if (picked < 1 || picked > static_cast<int>(list.entries.size()) || picked == list.choice) return core::err::kOk;
    list.choice = picked;
    return field_store(list.state, list.field, list.entries[static_cast<std::size_t>(picked - 1)], store_flag::kTyped);
}

}  // namespace

std::vector<std::string> doc_type_entries(std::string_view params) {
    const std::string text = param_read(params, "DOCTYPETXT$");
    std::vector<std::string> out;
    // An empty DOCTYPETXT$ gives no entries without parsing.
    if (text.empty()) return out;
    const int n = list_entries(text);
    for (int i = 1; i <= n; ++i) out.emplace_back(trimmed(list_entry(text, i)));
    return out;
}

bool doc_type_list_applies(int state, int field) {
    const ScreenState* s = screen_state_at(state);
    const ScreenDef* d = s != nullptr ? screen_def_at(s->def) : nullptr;
    if (d == nullptr || field < 1 || field > d->field_count) return false;
    // A single entry gets no list. The field-range check above makes a stale field number answer
    // false rather than reach the parameters.
    return param_int(d->params, "BEGINFLD%") == field && doc_type_entries(d->params).size() > 1;
}

core::ErrCode doc_type_list_show(DocTypeList& list, int state, int field) {
    // Removing first means any early return below leaves the list reset and not shown.
    doc_type_list_remove(list);
    const ScreenState* s = screen_state_at(state);
    const ScreenDef* d = s != nullptr ? screen_def_at(s->def) : nullptr;
    if (d == nullptr || field < 1 || field > d->field_count) return core::err::kOk;
    const ScreenField& f = d->fields[static_cast<std::size_t>(field - 1)];
    std::vector<std::string> entries = doc_type_entries(d->params);
    // The width is the field's display width (at least 1), widened to the longest entry plus 2.
    // For example, width 8 with entries "Invoice" and "Delivery note" (13) gives 15.
    int width = std::max(f.disp_width, 1);
    for (const std::string& e : entries) width = std::max(width, static_cast<int>(e.size()) + 2);
    const std::string current = field_text(*s, field);
    const auto found = std::find(entries.begin(), entries.end(), current);
    // The choice is the 1-based position of the entry exactly equal to the field's text, or 0 with
    // no match, which reaches the control as -1.
    const int choice = found == entries.end() ? 0 : static_cast<int>(found - entries.begin()) + 1;
    if (core::ErrCode e = control_dropdown(s->window, kDocTypeListControl, f.row + 1, f.col, width, entries, choice - 1))
        return e;
    // The list's state is recorded only once the control exists, so a refused drop-down leaves
    // field 0.
    list.state = state;
    list.window = s->window;
    list.field = field;
    list.choice = choice;
    list.entries = std::move(entries);
    return core::err::kOk;
}

core::ErrCode doc_type_list_step(DocTypeList& list, int delta) {
    if (list.field == 0 || list.entries.empty()) return core::err::kOk;
    // The mouse pick is taken first, so a key steps from the entry the mouse left.
    if (core::ErrCode e = take_pick(list)) return e;
    const int count = static_cast<int>(list.entries.size());
    // With nothing chosen, any delta lands on the first entry. Otherwise the step is clamped, so
    // choice 3 of 3 plus 1 stays 3 and re-stores that entry.
    const int choice = list.choice == 0 ? 1 : std::clamp(list.choice + delta, 1, count);
    list.choice = choice;
    platform::window_layer().set_selection(list.window, kDocTypeListControl, choice - 1);
    return field_store(list.state, list.field, list.entries[static_cast<std::size_t>(choice - 1)], store_flag::kTyped);
}

bool doc_type_list_key(DocTypeList& list, platform::Key key, core::ErrCode* result) {
    // Returning false lets the window handle the key itself when no list is shown or the key is
    // none of the four.
    if (list.field == 0) return false;
    int delta = 0;
    switch (key) {
        case platform::Key::Up:
        case platform::Key::PageUp: delta = -1; break;
        case platform::Key::Down:
        case platform::Key::PageDown: delta = 1; break;
        default: return false;
    }
    const core::ErrCode e = doc_type_list_step(list, delta);
    if (result != nullptr) *result = e;
    return true;
}

void doc_type_list_remove(DocTypeList& list) {
    // When the window is already gone, only the struct is reset.
    if (list.field != 0 && platform::window_layer().window_exists(list.window))
        platform::window_layer().destroy_control(list.window, kDocTypeListControl);
    list = DocTypeList{};
}

core::ErrCode doc_type_list_follow(DocTypeList& list, int state, int field) {
    if (!doc_type_list_applies(state, field)) {
        // A pending mouse pick is stored only while a list is shown and its state still exists.
        // The list is removed even when that store failed, and the failure is returned afterwards.
        const core::ErrCode e = list.field != 0 && screen_state_at(list.state) != nullptr ? take_pick(list) : 0;
        doc_type_list_remove(list);
        if (e != core::err::kOk) return e;
        return core::err::kOk;
    }
    // The same field of the same state keeps its control and current choice instead of being
    // rebuilt.
    if (list.field == field && list.state == state) return core::err::kOk;
    return doc_type_list_show(list, state, field);
}

}  // namespace vtl::screens
