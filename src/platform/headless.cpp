/*
 * Acts as a window layer without a display. Windows and controls are kept in maps keyed by their
 * ids, and each setter stores a value that the matching getter reads back. Message boxes and
 * notices go to standard error as UTF-8. Actions are queued by do_post_action and delivered
 * first-in, first-out by pump and do_run_until. The run loop feeds the window the action script
 * one line at a time when nothing is queued. headless_layer builds the layer lazily inside the
 * platform context, and window_layer picks an installed backend over it.
 */
#include "platform/headless.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/action_script.h"
#include "platform/context.h"
#include "platform/os_path.h"
#include "platform/text_codec.h"

namespace vtl::platform {

namespace {

// Line breaks of the runtime are CR LF; the terminal wants LF.
std::string terminal_text(std::string_view cp1252) {
    // Every CR is dropped, including a lone one, so "a\r\nb" prints as "a\nb".
    std::string out;
    out.reserve(cp1252.size());
    for (char c : cp1252)
        if (c != '\r') out += c;
    return cp1252_to_utf8(out);
}

// The work area headless runs lay their windows on.
constexpr PixelRect kWorkArea{0, 0, 1280, 1024};

}  // namespace

// Buttons and icon are ignored. The answer comes from the script's answer if any, else the
// answers_ callback, else NotShown. The box is printed and passed to sink_ in every case.
BoxAnswer HeadlessLayer::do_message_box(std::string_view text, std::string_view caption, BoxButtons, BoxIcon,
                                        std::optional<BoxAnswer> scripted) {
    std::string line = terminal_text(caption);
    line += ": ";
    line += terminal_text(text);
    line += '\n';
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    if (sink_) sink_(caption, text);
    if (scripted) return *scripted;
    if (answers_) {
        if (const std::optional<BoxAnswer> answer = answers_()) return *answer;
    }
    return BoxAnswer::NotShown;
}

void HeadlessLayer::notice(std::string_view text) {
    std::string line = terminal_text(text);
    line += '\n';
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

// Always reports the loop may go on, since no headless window can be closed from outside.
bool HeadlessLayer::pump() {
    deliver_posted();
    return true;
}

HeadlessWindow* HeadlessLayer::find(WindowId window) {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

const HeadlessWindow* HeadlessLayer::find(WindowId window) const {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

HeadlessControl* HeadlessLayer::find(WindowId window, ControlId control) {
    HeadlessWindow* w = find(window);
    if (w == nullptr) return nullptr;
    const auto it = w->controls.find(control);
    return it == w->controls.end() ? nullptr : &it->second;
}

const HeadlessControl* HeadlessLayer::find(WindowId window, ControlId control) const {
    const HeadlessWindow* w = find(window);
    if (w == nullptr) return nullptr;
    const auto it = w->controls.find(control);
    return it == w->controls.end() ? nullptr : &it->second;
}

const HeadlessWindow* HeadlessLayer::window_record(WindowId window) const { return find(window); }

const HeadlessControl* HeadlessLayer::control_record(WindowId window, ControlId control) const {
    return find(window, control);
}

// next_id_ is left as it is, so windows made after a reset never reuse an earlier id.
void HeadlessLayer::reset() {
    windows_.clear();
    posted_.clear();
    active_ = kNoWindow;
}

// Ids come from a counter that only grows; the title starts as the definition's and do_set_title
// changes only the copy.
WindowId HeadlessLayer::do_create_window(const WindowDef& def) {
    const WindowId id = next_id_++;
    HeadlessWindow& w = windows_[id];
    w.def = def;
    w.title = def.title;
    return id;
}

// Queued actions for the window are dropped, so deliver_posted never hands one to a window that is
// gone; its controls go with its map entry.
void HeadlessLayer::do_destroy_window(WindowId window) {
    windows_.erase(window);
    if (active_ == window) active_ = kNoWindow;
    std::erase_if(posted_, [window](const auto& p) { return p.first == window; });
}

void HeadlessLayer::do_show_window(WindowId window) {
    if (HeadlessWindow* w = find(window)) w->shown = true;
}

void HeadlessLayer::do_set_title(WindowId window, std::string_view title) {
    if (HeadlessWindow* w = find(window)) w->title = title;
}

std::string HeadlessLayer::do_title(WindowId window) const {
    const HeadlessWindow* w = find(window);
    return w ? w->title : std::string();
}

void HeadlessLayer::do_enable_window(WindowId window, bool enabled) {
    if (HeadlessWindow* w = find(window)) w->enabled = enabled;
}

bool HeadlessLayer::do_window_enabled(WindowId window) const {
    const HeadlessWindow* w = find(window);
    return w != nullptr && w->enabled;
}

// Activate is delivered only when the active window changes to one that exists.
void HeadlessLayer::do_activate_window(WindowId window) {
    if (find(window) == nullptr || active_ == window) return;
    active_ = window;
    deliver_activate(window);
}

// An x or y of -1 keeps the current position. Width and height are always replaced, so {-1, 40,
// 300, 200} keeps x and sets the rest.
void HeadlessLayer::do_place_window(WindowId window, PixelRect client) {
    HeadlessWindow* w = find(window);
    if (w == nullptr) return;
    if (client.x != -1) w->def.client.x = client.x;
    if (client.y != -1) w->def.client.y = client.y;
    w->def.client.width = client.width;
    w->def.client.height = client.height;
}

void HeadlessLayer::do_set_scroll_range(WindowId window, int horizontal, int vertical) {
    if (HeadlessWindow* w = find(window)) {
        w->scroll_h = horizontal;
        w->scroll_v = vertical;
    }
}

bool HeadlessLayer::do_window_exists(WindowId window) const { return find(window) != nullptr; }

PixelRect HeadlessLayer::do_work_area() const { return kWorkArea; }

bool HeadlessLayer::do_set_menu_bar(WindowId window, std::span<const MenuNode> bar) {
    HeadlessWindow* w = find(window);
    if (w == nullptr) return false;
    w->menu_bar.assign(bar.begin(), bar.end());
    return true;
}

// Refuses a missing window, the kNoControl id, and an id already in use in that window.
bool HeadlessLayer::do_create_control(WindowId window, const ControlDef& def) {
    HeadlessWindow* w = find(window);
    if (w == nullptr || def.id == kNoControl || w->controls.count(def.id) != 0) return false;
    // Nothing is drawn, but an image that no window system could draw (not
    // a BMP, or a file that is not there) is refused as a drawing one is.
    if (def.kind == ControlKind::Image) {
        // Inline data must start with "BM", and data shorter than two bytes fails that test.
        // Without data, the resolved path must exist.
        const bool drawable = !def.image_data.empty() ? def.image_data.compare(0, 2, "BM") == 0
                                                      : !def.image.empty() && os_path_exists(os_path_resolve(def.image));
        if (!drawable) return false;
    }
    HeadlessControl& c = w->controls[def.id];
    c.def = def;
    // A limit of zero or less means no limit; with limit 5, "abcdefg" is kept as "abcde" (bytes,
    // not characters).
    if (def.kind == ControlKind::Edit && def.limit > 0 && static_cast<int>(c.def.text.size()) > def.limit)
        c.def.text.resize(static_cast<std::size_t>(def.limit));
    return true;
}

// Focus held by the removed control is cleared without delivering a focus-lost event.
void HeadlessLayer::do_destroy_control(WindowId window, ControlId control) {
    HeadlessWindow* w = find(window);
    if (w == nullptr) return;
    w->controls.erase(control);
    if (w->focus == control) w->focus = kNoControl;
}

void HeadlessLayer::do_move_control(WindowId window, ControlId control, PixelRect rect) {
    if (HeadlessControl* c = find(window, control)) c->def.rect = rect;
}

void HeadlessLayer::do_show_control(WindowId window, ControlId control, bool shown) {
    if (HeadlessControl* c = find(window, control)) c->shown = shown;
}

void HeadlessLayer::do_set_text(WindowId window, ControlId control, std::string_view text) {
    HeadlessControl* c = find(window, control);
    if (c == nullptr) return;
    c->def.text = text;
    if (c->def.kind == ControlKind::Edit && c->def.limit > 0 && static_cast<int>(text.size()) > c->def.limit)
        c->def.text.resize(static_cast<std::size_t>(c->def.limit));
}

std::string HeadlessLayer::do_text(WindowId window, ControlId control) const {
    const HeadlessControl* c = find(window, control);
    return c ? c->def.text : std::string();
}

void HeadlessLayer::do_enable_control(WindowId window, ControlId control, bool enabled) {
    if (HeadlessControl* c = find(window, control)) c->enabled = enabled;
}

bool HeadlessLayer::do_control_enabled(WindowId window, ControlId control) const {
    const HeadlessControl* c = find(window, control);
    return c != nullptr && c->enabled;
}

bool HeadlessLayer::do_control_exists(WindowId window, ControlId control) const {
    return find(window, control) != nullptr;
}

// Focus moves before any event is delivered, so handlers see the new focus. The lost event goes
// first, then gained.
void HeadlessLayer::do_focus_control(WindowId window, ControlId control) {
    HeadlessWindow* w = find(window);
    if (w == nullptr || w->focus == control || w->controls.count(control) == 0) return;
    const ControlId left = w->focus;
    w->focus = control;
    if (left != kNoControl) deliver_focus(window, left, false);
    // The handler of the focus lost may have moved it again.
    w = find(window);
    if (w != nullptr && w->focus == control) deliver_focus(window, control, true);
}

ControlId HeadlessLayer::do_focused_control(WindowId window) const {
    const HeadlessWindow* w = find(window);
    return w ? w->focus : kNoControl;
}

void HeadlessLayer::do_set_checked(WindowId window, ControlId control, bool checked) {
    if (HeadlessControl* c = find(window, control)) c->checked = checked;
}

bool HeadlessLayer::do_checked(WindowId window, ControlId control) const {
    const HeadlessControl* c = find(window, control);
    return c != nullptr && c->checked;
}

void HeadlessLayer::do_set_selection(WindowId window, ControlId control, int index) {
    if (HeadlessControl* c = find(window, control)) c->selection = index;
}

// -1 both for no selection and for a control that is not there.
int HeadlessLayer::do_selection(WindowId window, ControlId control) const {
    const HeadlessControl* c = find(window, control);
    return c ? c->selection : -1;
}

void HeadlessLayer::do_set_items(WindowId window, ControlId control, std::span<const std::string> items) {
    if (HeadlessControl* c = find(window, control)) c->def.items.assign(items.begin(), items.end());
}

void HeadlessLayer::do_set_progress(WindowId window, ControlId control, int position, int range) {
    if (HeadlessControl* c = find(window, control)) {
        c->position = position;
        c->range = range;
    }
}

int HeadlessLayer::do_progress(WindowId window, ControlId control) const {
    const HeadlessControl* c = find(window, control);
    return c ? c->position : 0;
}

void HeadlessLayer::do_list_set_rows(WindowId window, ControlId control,
                                     std::span<const std::vector<std::string>> rows) {
    if (HeadlessControl* c = find(window, control)) c->rows.assign(rows.begin(), rows.end());
}

// Writing past the end grows the list with empty rows: row 3 of a one-row list makes four rows,
// with rows 1 and 2 empty.
void HeadlessLayer::do_list_set_row(WindowId window, ControlId control, int row, std::span<const std::string> cells) {
    HeadlessControl* c = find(window, control);
    if (c == nullptr || row < 0) return;
    if (static_cast<std::size_t>(row) >= c->rows.size()) c->rows.resize(static_cast<std::size_t>(row) + 1);
    c->rows[static_cast<std::size_t>(row)].assign(cells.begin(), cells.end());
}

int HeadlessLayer::do_list_row_count(WindowId window, ControlId control) const {
    const HeadlessControl* c = find(window, control);
    return c ? static_cast<int>(c->rows.size()) : 0;
}

// Any row or column out of range, or a missing control, reads as an empty string.
std::string HeadlessLayer::do_list_cell(WindowId window, ControlId control, int row, int column) const {
    const HeadlessControl* c = find(window, control);
    if (c == nullptr || row < 0 || column < 0 || static_cast<std::size_t>(row) >= c->rows.size()) return {};
    const auto& cells = c->rows[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)] : std::string();
}

// Headless rows are one cell high below a header row of the same height.
PixelRect HeadlessLayer::do_list_row_rect(WindowId window, ControlId control, int row) const {
    const HeadlessControl* c = find(window, control);
    if (c == nullptr) return {};
    // With a font height of 16, row 0 starts 16 below the control's top and row 2 starts 48 below.
    // The row is not checked against the rows held.
    const int height = font().height;
    return {c->def.rect.x, c->def.rect.y + height * (row + 1), c->def.rect.width, height};
}

int HeadlessLayer::do_list_column_width(WindowId window, ControlId control, int column) const {
    const HeadlessControl* c = find(window, control);
    if (c == nullptr || column < 0 || static_cast<std::size_t>(column) >= c->def.columns.size()) return 0;
    return c->def.columns[static_cast<std::size_t>(column)].width;
}

void HeadlessLayer::do_post_action(WindowId window, int action_code) { posted_.emplace_back(window, action_code); }

// Actions posted by a handler during delivery join the same queue and are delivered in this same
// call; the result tells whether anything was delivered.
bool HeadlessLayer::deliver_posted() {
    bool any = false;
    while (!posted_.empty()) {
        const auto [window, code] = posted_.front();
        posted_.pop_front();
        deliver_action(window, code);
        any = true;
    }
    return any;
}

// Only edit controls take typed text, and it goes through do_set_text, so the edit's limit still
// truncates it.
void HeadlessLayer::do_play_type(WindowId window, ControlId control, std::string_view text) {
    HeadlessControl* c = find(window, control);
    if (c == nullptr || c->def.kind != ControlKind::Edit) return;
    do_set_text(window, control, text);
}

// Each pass re-checks waiting. Queued actions always go before the next script line. When
// play_script_line fails, close_unattended runs, then whatever that queued is delivered before
// returning.
void HeadlessLayer::do_run_until(WindowId window, const std::function<bool()>& waiting) {
    while (waiting()) {
        if (deliver_posted()) continue;
        if (!play_script_line(window)) {
            close_unattended(window, waiting);
            deliver_posted();
            return;
        }
    }
}

// Always 0, whatever the items.
int HeadlessLayer::do_popup_menu(WindowId, std::span<const MenuItem>, PixelRect) { return 0; }

// Always 0, whatever the list.
int HeadlessLayer::do_select_list(WindowId, std::string_view, std::span<const std::string>) { return 0; }

// Always nullopt, whatever the dialog kind or texts.
std::optional<std::string> HeadlessLayer::do_file_dialog(WindowId, FileDialog, std::string_view, std::string_view,
                                                         std::string_view) {
    return std::nullopt;
}

HeadlessLayer& headless_layer() {
    PlatformContext& c = context();
    // Built on first call and kept in the context for the rest of the process.
    if (!c.headless) c.headless.emplace();
    return *c.headless;
}

WindowLayer& window_layer() { return context().installed != nullptr ? *context().installed : headless_layer(); }

// Passing null goes back to the headless layer.
void window_layer_install(WindowLayer* layer) { context().installed = layer; }

// VENTALIO_UI set to "headless" forces true and "qt" forces false. Any other value, or none, falls
// back to whether both DISPLAY and WAYLAND_DISPLAY are unset or empty.
bool display_absent() {
    const char* ui = std::getenv("VENTALIO_UI");
    if (ui != nullptr && std::string_view(ui) == "headless") return true;
    if (ui != nullptr && std::string_view(ui) == "qt") return false;
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x == nullptr || *x == 0) && (w == nullptr || *w == 0);
}

}  // namespace vtl::platform
