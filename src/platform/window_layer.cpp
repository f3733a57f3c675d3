/*
 * The public WindowLayer methods wrap the backend's do_ hooks. Each one writes its transcript line
 * and calls the hook; most write before the call, and those that can be refused write after it. A
 * box, list, popup or file dialog takes its answer from the action script when one is given,
 * instead of asking the person. The deliver_ methods write a line for each backend event and then
 * forward it to events_, when one is set. password_controls_ records which controls have their
 * text written as stars.
 */
#include "platform/window_layer.h"

#include <string>

#include "platform/context.h"
#include "platform/transcript.h"
#include "platform/ui_session.h"

namespace vtl::platform {

namespace {

// The transcript's word for each kind; "?" is returned for a value outside the enumeration.
std::string_view kind_name(WindowKind kind) {
    switch (kind) {
        case WindowKind::LnMant: return "LnMant";
        case WindowKind::Mant: return "Mant";
        case WindowKind::MantDlg: return "MantDlg";
        case WindowKind::Grid: return "Grid";
        case WindowKind::Dialogx: return "Dialogx";
        case WindowKind::DevSel: return "DevSel";
        case WindowKind::Progress: return "Progress";
    }
    return "?";
}

std::string_view control_name(ControlKind kind) {
    switch (kind) {
        case ControlKind::Label: return "label";
        case ControlKind::Edit: return "edit";
        case ControlKind::Button: return "button";
        case ControlKind::CheckBox: return "check";
        case ControlKind::DropDown: return "dropdown";
        case ControlKind::ListBox: return "listbox";
        case ControlKind::ListView: return "listview";
        case ControlKind::ProgressBar: return "progress";
        case ControlKind::Image: return "image";
    }
    return "?";
}

std::string_view answer_name(BoxAnswer answer) {
    switch (answer) {
        case BoxAnswer::NotShown: return "none";
        case BoxAnswer::Ok: return "OK";
        case BoxAnswer::Cancel: return "CANCEL";
        case BoxAnswer::Yes: return "S";
        case BoxAnswer::No: return "N";
        case BoxAnswer::Retry: return "RETRY";
    }
    return "?";
}

std::string_view dialog_name(FileDialog kind) {
    switch (kind) {
        case FileDialog::Open: return "open";
        case FileDialog::Save: return "save";
        case FileDialog::Folder: return "folder";
    }
    return "?";
}

std::string num(int n) { return std::to_string(n); }

// win gives "window 3"; at gives "3 7", the window followed by the control.
std::string win(WindowId w) { return "window " + num(w); }

std::string at(WindowId w, ControlId c) { return num(w) + " " + num(c); }

void write(const std::string& line) { transcript_write(line); }

ActionScript& script() { return action_script(); }

}  // namespace

// With no script, scripted stays empty. With a script, the box is answered NotShown unless the
// next line is an Answer, which is then consumed and supplies the answer. The line "box <caption>
// <text> -> OK" is written after the backend returns.
BoxAnswer WindowLayer::message_box(std::string_view text, std::string_view caption, BoxButtons buttons,
                                   BoxIcon icon) {
    std::optional<BoxAnswer> scripted;
    if (script().given()) {
        scripted = BoxAnswer::NotShown;
        if (const ScriptLine* line = script().peek(); line != nullptr && line->verb == ScriptVerb::Answer) {
            scripted = line->answer;
            script().take();
        }
    }
    const BoxAnswer answer = do_message_box(text, caption, buttons, icon, scripted);
    write("box " + transcript_quote(caption) + " " + transcript_quote(text) + " -> " + std::string(answer_name(answer)));
    return answer;
}

// A refusal is written with the kind only. A success writes a line such as: window 2 open Mant
// "Clientes" 80x25 modal owner 1.
WindowId WindowLayer::create_window(const WindowDef& def) {
    const WindowId w = do_create_window(def);
    if (w == kNoWindow) {
        write("window refused " + std::string(kind_name(def.kind)));
        return w;
    }
    std::string line = win(w) + " open " + std::string(kind_name(def.kind)) + " " + transcript_quote(def.title) +
                       " " + num(def.cols) + "x" + num(def.rows);
    if (def.modal) line += " modal";
    if (def.owner != kNoWindow) line += " owner " + num(def.owner);
    write(line);
    return w;
}

// A linear search over the (window, control) pairs registered by create_control.
bool WindowLayer::masked(WindowId window, ControlId control) const {
    for (const auto& [w, c] : password_controls_)
        if (w == window && c == control) return true;
    return false;
}

// An unknown window writes nothing. The window's password entries are dropped together with it,
// and the close line comes before the backend removes the window.
void WindowLayer::destroy_window(WindowId window) {
    if (!do_window_exists(window)) return;
    std::erase_if(password_controls_, [window](const auto& p) { return p.first == window; });
    write(win(window) + " close");
    do_destroy_window(window);
}

void WindowLayer::show_window(WindowId window) {
    write(win(window) + " show");
    do_show_window(window);
}

void WindowLayer::set_title(WindowId window, std::string_view title) {
    write(win(window) + " title " + transcript_quote(title));
    do_set_title(window, title);
}

// The title is cut to kTitleRead bytes, whatever its length in the backend.
std::string WindowLayer::title(WindowId window) const {
    std::string text = do_title(window);
    if (text.size() > kTitleRead) text.resize(kTitleRead);
    return text;
}

// Asking for the state the window already has writes nothing and makes no backend call; the same
// holds for enable_control.
void WindowLayer::enable_window(WindowId window, bool enabled) {
    if (do_window_enabled(window) == enabled) return;
    write(win(window) + (enabled ? " enabled" : " disabled"));
    do_enable_window(window, enabled);
}

void WindowLayer::activate_window(WindowId window) { do_activate_window(window); }

// Pixel rectangles are not written, so the transcript is the same with or without a display;
// move_control follows the same rule.
void WindowLayer::place_window(WindowId window, PixelRect client) { do_place_window(window, client); }

void WindowLayer::set_scroll_range(WindowId window, int horizontal, int vertical) {
    write(win(window) + " scroll " + num(horizontal) + " " + num(vertical));
    do_set_scroll_range(window, horizontal, vertical);
}

// A line looks like: control 2 5 edit 3,10 20x1 limit 8 password "****". Row and column come
// first, then width by height in cells.
bool WindowLayer::create_control(WindowId window, const ControlDef& def) {
    if (!do_create_control(window, def)) {
        write("control " + at(window, def.id) + " refused");
        return false;
    }
    std::string line = "control " + at(window, def.id) + " " + std::string(control_name(def.kind)) + " " +
                       num(def.cells.row) + "," + num(def.cells.col) + " " + num(def.cells.width) + "x" +
                       num(def.cells.height);
    if (def.limit > 0) line += " limit " + num(def.limit);
    if (def.password) {
        line += " password";
        // Registered here so that later set_text and typing lines for this control are masked too.
        password_controls_.emplace_back(window, def.id);
    }
    if (def.read_only) line += " readonly";
    if (def.align == Align::Right) line += " right";
    if (!def.image.empty()) line += " image " + transcript_quote(def.image);
    if (!def.image_data.empty()) line += " data " + num(static_cast<int>(def.image_data.size()));
    for (const ListColumn& column : def.columns) line += " column " + transcript_quote(column.title);
    for (const std::string& item : def.items) line += " item " + transcript_quote(item);
    // A password text is written as one star per byte, so "abc" is written as "***".
    line += " " + transcript_quote(def.password ? std::string(def.text.size(), '*') : def.text);
    write(line);
    return true;
}

namespace {

// Entries are written depth-first: a popup line, then its entries one level deeper. For example,
// popup "Archivo" holding item 10 "Salir" gives "menu 2 1 popup "Archivo"" and then "menu 2 2 item
// 10 "Salir"".
void write_menu(WindowId window, std::span<const MenuNode> entries, int depth) {
    for (const MenuNode& e : entries) {
        if (e.popup) {
            write("menu " + num(window) + " " + num(depth) + " popup " + transcript_quote(e.text));
            write_menu(window, e.entries, depth + 1);
        } else {
            write("menu " + num(window) + " " + num(depth) + " item " + num(e.id) + " " + transcript_quote(e.text));
        }
    }
}

}  // namespace

bool WindowLayer::set_menu_bar(WindowId window, std::span<const MenuNode> bar) {
    if (!do_set_menu_bar(window, bar)) {
        write("menubar " + num(window) + " refused");
        return false;
    }
    // The count covers only the top-level entries of the bar.
    write("menubar " + num(window) + " " + num(static_cast<int>(bar.size())));
    write_menu(window, bar, 1);
    return true;
}

void WindowLayer::destroy_control(WindowId window, ControlId control) {
    // Only this control's entry is removed; other controls of the window stay masked.
    std::erase_if(password_controls_, [&](const auto& p) { return p.first == window && p.second == control; });
    write("control " + at(window, control) + " destroyed");
    do_destroy_control(window, control);
}

void WindowLayer::move_control(WindowId window, ControlId control, PixelRect rect) {
    do_move_control(window, control, rect);
}

void WindowLayer::show_control(WindowId window, ControlId control, bool shown) {
    write("control " + at(window, control) + (shown ? " shown" : " hidden"));
    do_show_control(window, control, shown);
}

void WindowLayer::set_text(WindowId window, ControlId control, std::string_view text) {
    // The new text is compared with what the backend holds, and an unchanged text writes nothing.
    if (do_text(window, control) == text) return;
    const std::string shown = masked(window, control) ? std::string(text.size(), '*') : std::string(text);
    write("text " + at(window, control) + " " + transcript_quote(shown));
    do_set_text(window, control, text);
}

void WindowLayer::enable_control(WindowId window, ControlId control, bool enabled) {
    if (do_control_enabled(window, control) == enabled) return;
    write("control " + at(window, control) + (enabled ? " enabled" : " disabled"));
    do_enable_control(window, control, enabled);
}

void WindowLayer::focus_control(WindowId window, ControlId control) { do_focus_control(window, control); }

void WindowLayer::set_checked(WindowId window, ControlId control, bool checked) {
    write("check " + at(window, control) + (checked ? " 1" : " 0"));
    do_set_checked(window, control, checked);
}

void WindowLayer::set_selection(WindowId window, ControlId control, int index) {
    write("select " + at(window, control) + " " + num(index));
    do_set_selection(window, control, index);
}

void WindowLayer::set_items(WindowId window, ControlId control, std::span<const std::string> items) {
    std::string line = "items " + at(window, control);
    for (const std::string& item : items) line += " " + transcript_quote(item);
    write(line);
    do_set_items(window, control, items);
}

void WindowLayer::set_progress(WindowId window, ControlId control, int position, int range) {
    write("progress " + at(window, control) + " " + num(position) + "/" + num(range));
    do_set_progress(window, control, position, range);
}

void WindowLayer::list_set_rows(WindowId window, ControlId control, std::span<const std::vector<std::string>> rows) {
    write("rows " + at(window, control) + " " + num(static_cast<int>(rows.size())));
    do_list_set_rows(window, control, rows);
}

void WindowLayer::list_set_row(WindowId window, ControlId control, int row, std::span<const std::string> cells) {
    std::string line = "row " + at(window, control) + " " + num(row);
    for (const std::string& cell : cells) line += " " + transcript_quote(cell);
    write(line);
    do_list_set_row(window, control, row, cells);
}

void WindowLayer::set_font(const FontDef& font) {
    // The font is kept in font_ before the backend applies it.
    font_ = font;
    write("font " + num(font.height) + "x" + num(font.width) + " " + num(font.weight) + " " +
          transcript_quote(font.face));
    do_set_font(font);
}

// Nothing is written here; the "posted" line is written when the action is delivered.
void WindowLayer::post_action(WindowId window, int action) { do_post_action(window, action); }

// With a script, only a Menu line answers, and any other line stays for later while the choice is
// 0. Without a script, the backend shows the menu. Either way the item count and the choice are
// written.
int WindowLayer::popup_menu(WindowId window, std::span<const MenuItem> items, PixelRect at_rect) {
    int chosen = 0;
    if (script().given()) {
        if (const ScriptLine* line = script().peek(); line != nullptr && line->verb == ScriptVerb::Menu) {
            chosen = line->number;
            script().take();
        }
    } else {
        chosen = do_popup_menu(window, items, at_rect);
    }
    write("popup " + num(window) + " " + num(static_cast<int>(items.size())) + " -> " + num(chosen));
    return chosen;
}

int WindowLayer::select_list(WindowId owner, std::string_view title, std::span<const std::string> items) {
    int chosen = 0;
    if (script().given()) {
        if (const ScriptLine* line = script().peek(); line != nullptr && line->verb == ScriptVerb::Pick) {
            chosen = line->number;
            script().take();
        }
    } else {
        chosen = do_select_list(owner, title, items);
    }
    // The accepted range is 0 to the item count; a pick of 7 among 5 items becomes 0.
    if (chosen < 0 || chosen > static_cast<int>(items.size())) chosen = 0;
    write("list " + transcript_quote(title) + " " + num(static_cast<int>(items.size())) + " -> " + num(chosen));
    return chosen;
}

std::optional<std::string> WindowLayer::file_dialog(WindowId owner, FileDialog kind, std::string_view title,
                                                    std::string_view start, std::string_view filter) {
    std::optional<std::string> chosen;
    if (script().given()) {
        if (const ScriptLine* line = script().peek(); line != nullptr && line->verb == ScriptVerb::File) {
            // A File line with empty text counts as a cancel, and it is consumed all the same.
            if (!line->text.empty()) chosen = line->text;
            script().take();
        }
    } else {
        chosen = do_file_dialog(owner, kind, title, start, filter);
    }
    write("dialog " + std::string(dialog_name(kind)) + " " + transcript_quote(title) + " -> " +
          (chosen ? transcript_quote(*chosen) : std::string("cancel")));
    return chosen;
}

// The key's index and the action keymap_ gives it are written and then passed on together, so the
// transcript shows the same action the program receives.
void WindowLayer::deliver_key(WindowId window, ControlId control, Key key) {
    const int index = key_index_of(key);
    const int act = key_action(index, keymap_);
    write("key " + at(window, control) + " " + std::string(key_name(key)) + " index " + num(index) + " action " +
          num(act));
    if (events_ != nullptr) events_->key(window, control, key, index, act);
}

void WindowLayer::deliver_prefixed_text(WindowId window, ControlId control, std::string_view text) {
    write("prefixed " + at(window, control) + " " + transcript_quote(text));
    if (events_ != nullptr) events_->prefixed_text(window, control, text);
}

void WindowLayer::deliver_focus(WindowId window, ControlId control, bool gained) {
    // Only a gain of focus is written; a loss is still forwarded.
    if (gained) write("focus " + at(window, control));
    if (events_ != nullptr) events_->focus(window, control, gained);
}

void WindowLayer::deliver_command(WindowId window, int id) {
    write("command " + num(window) + " " + num(id));
    if (events_ != nullptr) events_->command(window, id);
}

void WindowLayer::deliver_close(WindowId window) {
    write("close " + num(window));
    if (events_ != nullptr) events_->close(window);
}

// Activation writes no line, so the transcript stays the same whether or not a window system
// activates windows by itself.
void WindowLayer::deliver_activate(WindowId window) {
    if (events_ != nullptr) events_->activate(window);
}

void WindowLayer::deliver_grid(WindowId window, ControlId list_view, GridEvent event, int row) {
    // The grid event is written as its integer value.
    write("grid " + at(window, list_view) + " " + num(static_cast<int>(event)) + " " + num(row));
    if (events_ != nullptr) events_->grid(window, list_view, event, row);
}

void WindowLayer::deliver_action(WindowId window, int action_code) {
    write("posted " + num(window) + " " + num(action_code));
    if (events_ != nullptr) events_->action(window, action_code);
}

// No line is written here; destroy_window has already written the close.
void WindowLayer::deliver_destroyed(WindowId window) {
    if (events_ != nullptr) events_->destroyed(window);
}

// This only writes a line; the program is not told. The text written is what the caller passes,
// which play_script_line reads back from the control.
void WindowLayer::deliver_typed(WindowId window, ControlId control, std::string_view text) {
    const std::string shown = masked(window, control) ? std::string(text.size(), '*') : std::string(text);
    write("type " + at(window, control) + " " + transcript_quote(shown));
}

// Consumes the next line and plays it against the control that has focus in the window. The answer
// is false when the script is used up or the line cannot be played at a wait.
bool WindowLayer::play_script_line(WindowId window) {
    ActionScript& s = script();
    const ScriptLine* line = s.peek();
    if (line == nullptr) return false;
    // The line is copied before take(), so playing it does not rely on the pointer peek returned.
    const ScriptLine played = *line;
    s.take();
    const ControlId control = do_focused_control(window);
    switch (played.verb) {
        case ScriptVerb::Key: do_play_key(window, control, played.key); return true;
        case ScriptVerb::Type:
            do_play_type(window, control, played.text);
            // The control's whole text after the typing is written, not only the characters typed.
            deliver_typed(window, control, do_text(window, control));
            return true;
        case ScriptVerb::Click:
            // Nobody can click a disabled button: the line is reported and
            // played as nothing.
            if (do_control_exists(window, played.number) && !do_control_enabled(window, played.number)) {
                notice(s.name() + ":" + std::to_string(played.line) + ": el control " +
                       std::to_string(played.number) + " est\xE1 desactivado");
                write("click " + at(window, played.number) + " disabled");
                return true;
            }
            deliver_command(window, played.number);
            return true;
        case ScriptVerb::Menu: deliver_command(window, played.number); return true;
        case ScriptVerb::Close: deliver_close(window); return true;
        // Answer, Pick and File lines only answer a box, a list or a dialog. Met at a wait, they
        // fall through to the end of the script.
        case ScriptVerb::Answer:
        case ScriptVerb::Pick:
        case ScriptVerb::File: break;
    }
    notice(s.name() + ":" + std::to_string(played.line) + ": nada espera esta l\xEDnea; el guion termina aqu\xED");
    write("script ended at line " + num(played.line));
    s.end();
    return false;
}

// Sends the window a close. If the wait still holds and the window still exists after the program
// has handled the close, the window is destroyed and reported as destroyed.
void WindowLayer::close_unattended(WindowId window, const std::function<bool()>& waiting) {
    if (!do_window_exists(window)) return;
    deliver_close(window);
    // If the window is already gone, or the wait has ended because the program reacted to the
    // close, nothing more is done.
    if (!waiting() || !do_window_exists(window)) return;
    notice("ventalio: la ventana " + std::to_string(window) + " no se cerr\xF3; se destruye");
    destroy_window(window);
    deliver_destroyed(window);
}

}  // namespace vtl::platform
