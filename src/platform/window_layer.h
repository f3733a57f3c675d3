// The window layer's interface: what the runtime asks of the screen. Windows
// and their controls, the message loop, fonts, popup menus, message boxes,
// file and folder dialogs and a selection list; and, coming back, the keys,
// focus changes, commands, closes and grid clicks the person makes.
//
// Only plain types cross it: windows are small integer handles the layer
// hands out, controls are the numbers the screens give them, texts are code
// page 1252 bytes, places are pixel rectangles. Each backend converts at its
// own edge (UTF-16 for the toolkit, UTF-8 for the terminal). The headless
// backend serves runs without a display and plays the action script.
//
// The public operations are the same for every backend and write the
// transcript (VENTALIO_TRANSCRIPT) before they reach the backend's own
// `do_` function, so two backends given the same script write the same
// lines. Events from the person reach the screens through `deliver_*`,
// which the backends call: they too write the transcript, and a key is
// turned into its key index and action here, in one place.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_actions.h"

namespace vtl::platform {

// Buttons and icon of a message box, as the runtime's box kinds map them.
enum class BoxButtons { Ok, OkCancel, RetryCancel, YesNo, YesNoCancel };
enum class BoxIcon { None, Information, Warning, Error };

// Which button was pressed; NotShown when no box could be shown.
enum class BoxAnswer { NotShown, Ok, Cancel, Yes, No, Retry };

// A window of the layer: 1 and up; 0 is no window (a refused creation).
using WindowId = int;
inline constexpr WindowId kNoWindow = 0;

// A control is named by the number the screens gave it, within its window.
using ControlId = int;
inline constexpr ControlId kNoControl = 0;

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Where a control stands on the character grid (1-based row and column,
// width and height in cells). The layout is computed by the screens; the
// transcript names controls by their cells so that it does not depend on a
// font's pixels.
struct CellRect {
    int row = 0;
    int col = 0;
    int width = 0;
    int height = 1;
    friend bool operator==(const CellRect&, const CellRect&) = default;
};

// The kinds of window the screens open; each is a class of its own on
// platforms that register classes.
enum class WindowKind { LnMant = 1, Mant = 2, MantDlg = 3, Grid = 4, Dialogx = 5, DevSel = 6, Progress = 7 };

inline constexpr std::size_t kTitleRead = 384;

struct WindowDef {
    WindowKind kind = WindowKind::Dialogx;
    std::string title;             // CP1252
    WindowId owner = kNoWindow;    // centred over it, and disabled while a modal window is open
    bool modal = false;
    // The client area; x or y of -1 centres the window over its owner (the
    // screen when it has none).
    PixelRect client{-1, -1, 0, 0};
    int cols = 0;                  // the grid the client area was sized for (transcript only)
    int rows = 0;
};

enum class ControlKind { Label, Edit, Button, CheckBox, DropDown, ListBox, ListView, ProgressBar, Image };

enum class Align { Left, Right, Center };

struct ListColumn {
    std::string title;   // CP1252
    int width = 0;       // pixels
    Align align = Align::Left;
};

struct ControlDef {
    ControlKind kind = ControlKind::Label;
    ControlId id = kNoControl;
    PixelRect rect;
    CellRect cells;
    std::string text;                 // label text, button caption, edit text, check box caption
    Align align = Align::Left;
    int limit = 0;                    // edit: most characters accepted, 0 for no limit
    bool password = false;            // edit: echoes no character
    bool read_only = false;
    std::string image;                // button: an image file shown instead of the caption; image: the
                                      // file drawn (CP1252 path)
    std::string image_data;           // image: the bytes of a BMP drawn instead of a file
    std::vector<std::string> items;   // drop-down and list box entries
    std::vector<ListColumn> columns;  // list view: report view, one selection, grid lines, full-row selection
    bool smooth = true;               // progress bar
};

// The font controls are drawn with: the character height and width in
// pixels (the screens derive them from the registered cell: height = cell
// height - 3, width = cell width - max(cell width / 16, 1)), weight 400 or
// 700 and a face name that a backend resolves to the closest monospace
// face. The cell alone sets the layout; a backend fits its face into it.
struct FontDef {
    int height = 21;
    int width = 11;
    int weight = 400;
    std::string face = "Lucida Console";
    friend bool operator==(const FontDef&, const FontDef&) = default;
};

struct MenuItem {
    int id = 0;          // the answer when picked
    std::string text;    // CP1252; empty for a separator
};

// An entry of a window's menu bar: a popup (its entries below it, perhaps
// none) or a command (its id comes back as a command of the window). An
// "&" in the text marks the next letter as the mnemonic, "&&" is an
// ampersand.
struct MenuNode {
    std::string text;               // CP1252
    int id = 0;                     // a command's id
    bool popup = false;
    std::vector<MenuNode> entries;  // a popup's entries
};

enum class FileDialog { Open, Save, Folder };

// What the person does to a list view.
enum class GridEvent { Click = 1, DoubleClick = 2, RightClick = 3, Enter = 4 };

// The screens' side of the layer: the backend reports here what the person
// did. Each call runs on the UI thread, inside a loop, a pump or an
// operation that changes the focus.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    // A key taken from a control before the toolkit sees it, with its key
    // index and the action the current key map gives it (0 for none).
    virtual void key(WindowId window, ControlId control, Key key, int key_index, int action) = 0;
    // Text typed after the Ctrl+] prefix, up to a control character.
    virtual void prefixed_text(WindowId window, ControlId control, std::string_view text) = 0;
    // A control got (or lost) the keyboard focus. Focus lost because the
    // window was deactivated or a popup opened is not reported.
    virtual void focus(WindowId window, ControlId control, bool gained) = 0;
    // A button click or a menu command.
    virtual void command(WindowId window, int id) = 0;
    // The system close box (or the end of the action script).
    virtual void close(WindowId window) = 0;
    // The window became the active one.
    virtual void activate(WindowId window) = 0;
    virtual void grid(WindowId window, ControlId list_view, GridEvent event, int row) = 0;
    // An action posted with `post_action` arrives.
    virtual void action(WindowId window, int action) = 0;
    // The layer destroyed a window by itself (a window left on top after
    // the action script sent its close).
    virtual void destroyed(WindowId window) = 0;
};

class WindowLayer {
public:
    virtual ~WindowLayer() = default;
    virtual bool headless() const = 0;
    // With an action script, the box takes its next line when that is an
    // `answer` and otherwise answers as not shown, leaving the line.
    BoxAnswer message_box(std::string_view text, std::string_view caption, BoxButtons buttons, BoxIcon icon);
    // A line for the person running the program (standard error headless).
    virtual void notice(std::string_view text) = 0;
    // Called now and then while long work runs (a loop of an expression or
    // a procedure), so that the screen repaints and sees the keyboard:
    // false when the user asked to stop the work (Esc, closing the window).
    // Pumping never takes a line of the action script.
    virtual bool pump() { return true; }

    // --- Events ---------------------------------------------------------
    void set_events(WindowEvents* events) { events_ = events; }
    WindowEvents* events() const { return events_; }
    // The key map keys are read with (0 or 1): the current window's.
    void set_keymap(int keymap) { keymap_ = keymap; }
    int keymap() const { return keymap_; }

    // --- Windows --------------------------------------------------------
    // kNoWindow when the platform refuses it.
    WindowId create_window(const WindowDef& def);
    void destroy_window(WindowId window);
    void show_window(WindowId window);
    void set_title(WindowId window, std::string_view title);
    // At most kTitleRead characters, as window titles are read back.
    std::string title(WindowId window) const;
    void enable_window(WindowId window, bool enabled);
    bool window_enabled(WindowId window) const { return do_window_enabled(window); }
    // Makes the window the active one (and gives it the keyboard).
    void activate_window(WindowId window);
    // Resizes the client area (x or y of -1 keeps the window where it is).
    void place_window(WindowId window, PixelRect client);
    // Scroll bars whose range is the excess over the visible area (0 for none).
    void set_scroll_range(WindowId window, int horizontal, int vertical);
    bool window_exists(WindowId window) const { return do_window_exists(window); }
    // The part of the screen windows may use.
    PixelRect work_area() const { return do_work_area(); }

    // The window's menu bar (an empty bar takes it away); the client area
    // keeps its size below it. false when the platform refuses it.
    bool set_menu_bar(WindowId window, std::span<const MenuNode> bar);

    // --- Controls -------------------------------------------------------
    // false when the platform refuses the control.
    bool create_control(WindowId window, const ControlDef& def);
    void destroy_control(WindowId window, ControlId control);
    void move_control(WindowId window, ControlId control, PixelRect rect);
    void show_control(WindowId window, ControlId control, bool shown);
    void set_text(WindowId window, ControlId control, std::string_view text);
    std::string text(WindowId window, ControlId control) const { return do_text(window, control); }
    void enable_control(WindowId window, ControlId control, bool enabled);
    bool control_enabled(WindowId window, ControlId control) const { return do_control_enabled(window, control); }
    bool control_exists(WindowId window, ControlId control) const { return do_control_exists(window, control); }
    // Gives the control the focus (an edit's text selected). The focus
    // events of the control left and the control entered are delivered
    // before this returns.
    void focus_control(WindowId window, ControlId control);
    ControlId focused_control(WindowId window) const { return do_focused_control(window); }
    void set_checked(WindowId window, ControlId control, bool checked);
    bool checked(WindowId window, ControlId control) const { return do_checked(window, control); }
    // Drop-down, list box and list view: the selected entry or row, 0-based, -1 for none.
    void set_selection(WindowId window, ControlId control, int index);
    int selection(WindowId window, ControlId control) const { return do_selection(window, control); }
    void set_items(WindowId window, ControlId control, std::span<const std::string> items);
    // Progress bar: position within 0..range.
    void set_progress(WindowId window, ControlId control, int position, int range);
    int progress(WindowId window, ControlId control) const { return do_progress(window, control); }

    // List view rows (0-based); a row holds one text per column.
    void list_set_rows(WindowId window, ControlId control, std::span<const std::vector<std::string>> rows);
    void list_set_row(WindowId window, ControlId control, int row, std::span<const std::string> cells);
    int list_row_count(WindowId window, ControlId control) const { return do_list_row_count(window, control); }
    std::string list_cell(WindowId window, ControlId control, int row, int column) const {
        return do_list_cell(window, control, row, column);
    }
    // Where a row stands in the window's client area (for the line
    // controls laid over it).
    PixelRect list_row_rect(WindowId window, ControlId control, int row) const {
        return do_list_row_rect(window, control, row);
    }
    int list_column_width(WindowId window, ControlId control, int column) const {
        return do_list_column_width(window, control, column);
    }

    // --- Fonts ----------------------------------------------------------
    // The font later windows and controls are drawn with.
    void set_font(const FontDef& font);
    const FontDef& font() const { return font_; }

    // --- Loop -----------------------------------------------------------
    // Serves the person until `waiting` answers false (the screens ask
    // whether the awaited window is still on top of their stack). With no
    // one to serve (an exhausted or absent script), `window` receives the
    // system close; a window still waited on after that is destroyed by the
    // layer with a line on standard error.
    void run_until(WindowId window, const std::function<bool()>& waiting) { do_run_until(window, waiting); }
    // Queues an action for a window; it arrives through the events from
    // the loop or the next pump.
    void post_action(WindowId window, int action);
    // Drops the actions queued and not yet delivered (the session's end:
    // their windows are gone).
    virtual void discard_posted() {}

    // --- Modal helpers --------------------------------------------------
    // Like message boxes, these take their answer from the action script
    // when one is given (a `menu`, `pick` or `file` line), and the backend
    // is asked only when none is.
    // The chosen item's id, 0 when none was chosen.
    int popup_menu(WindowId window, std::span<const MenuItem> items, PixelRect at);
    // A modal list of entries under a title: the 1-based entry chosen, 0 when cancelled.
    int select_list(WindowId owner, std::string_view title, std::span<const std::string> items);
    // A path in CP1252 with "\" separators, nothing when cancelled.
    std::optional<std::string> file_dialog(WindowId owner, FileDialog kind, std::string_view title,
                                           std::string_view start, std::string_view filter);

    // --- Events from the backends -----------------------------------------
    void deliver_key(WindowId window, ControlId control, Key key);
    void deliver_prefixed_text(WindowId window, ControlId control, std::string_view text);
    void deliver_focus(WindowId window, ControlId control, bool gained);
    void deliver_command(WindowId window, int id);
    void deliver_close(WindowId window);
    void deliver_activate(WindowId window);
    void deliver_grid(WindowId window, ControlId list_view, GridEvent event, int row);
    void deliver_action(WindowId window, int action);
    void deliver_destroyed(WindowId window);
    // The person replaced an edit's text (the script's `type`).
    void deliver_typed(WindowId window, ControlId control, std::string_view text);

protected:
    // `scripted` holds the script's answer when a script is given: the
    // backend then shows nothing that waits and returns it.
    virtual BoxAnswer do_message_box(std::string_view text, std::string_view caption, BoxButtons buttons,
                                     BoxIcon icon, std::optional<BoxAnswer> scripted) {
        return scripted.value_or(BoxAnswer::NotShown);
    }
    // Plays the next line of the action script in `window` (the window a
    // loop waits on): false when the script is exhausted or absent. Keys
    // go to the window's focused control through `do_play_key`, `type` to
    // `do_play_type`, clicks and menu items become commands. A line that
    // fits no wait (an `answer`, `pick` or `file` while a form waits) is
    // reported and ends the script.
    bool play_script_line(WindowId window);
    // What a loop does when no one is left to serve it: the system close
    // to `window`; a window still waited on after that is destroyed with a
    // line on standard error.
    void close_unattended(WindowId window, const std::function<bool()>& waiting);
    virtual void do_play_key(WindowId window, ControlId control, Key key) { deliver_key(window, control, key); }
    // Replaces the edit's text (cut to its limit) without a transcript line.
    virtual void do_play_type(WindowId window, ControlId control, std::string_view text) {}

    virtual WindowId do_create_window(const WindowDef& def) { return kNoWindow; }
    virtual void do_destroy_window(WindowId window) {}
    virtual void do_show_window(WindowId window) {}
    virtual void do_set_title(WindowId window, std::string_view title) {}
    virtual std::string do_title(WindowId window) const { return {}; }
    virtual void do_enable_window(WindowId window, bool enabled) {}
    virtual bool do_window_enabled(WindowId window) const { return true; }
    virtual void do_activate_window(WindowId window) {}
    virtual void do_place_window(WindowId window, PixelRect client) {}
    virtual void do_set_scroll_range(WindowId window, int horizontal, int vertical) {}
    virtual bool do_window_exists(WindowId window) const { return false; }
    virtual PixelRect do_work_area() const { return {0, 0, 1280, 1024}; }

    virtual bool do_set_menu_bar(WindowId window, std::span<const MenuNode> bar) { return false; }

    virtual bool do_create_control(WindowId window, const ControlDef& def) { return false; }
    virtual void do_destroy_control(WindowId window, ControlId control) {}
    virtual void do_move_control(WindowId window, ControlId control, PixelRect rect) {}
    virtual void do_show_control(WindowId window, ControlId control, bool shown) {}
    virtual void do_set_text(WindowId window, ControlId control, std::string_view text) {}
    virtual std::string do_text(WindowId window, ControlId control) const { return {}; }
    virtual void do_enable_control(WindowId window, ControlId control, bool enabled) {}
    virtual bool do_control_enabled(WindowId window, ControlId control) const { return false; }
    virtual bool do_control_exists(WindowId window, ControlId control) const { return false; }
    virtual void do_focus_control(WindowId window, ControlId control) {}
    virtual ControlId do_focused_control(WindowId window) const { return kNoControl; }
    virtual void do_set_checked(WindowId window, ControlId control, bool checked) {}
    virtual bool do_checked(WindowId window, ControlId control) const { return false; }
    virtual void do_set_selection(WindowId window, ControlId control, int index) {}
    virtual int do_selection(WindowId window, ControlId control) const { return -1; }
    virtual void do_set_items(WindowId window, ControlId control, std::span<const std::string> items) {}
    virtual void do_set_progress(WindowId window, ControlId control, int position, int range) {}
    virtual int do_progress(WindowId window, ControlId control) const { return 0; }
    virtual void do_list_set_rows(WindowId window, ControlId control,
                                  std::span<const std::vector<std::string>> rows) {}
    virtual void do_list_set_row(WindowId window, ControlId control, int row, std::span<const std::string> cells) {}
    virtual int do_list_row_count(WindowId window, ControlId control) const { return 0; }
    virtual std::string do_list_cell(WindowId window, ControlId control, int row, int column) const { return {}; }
    virtual PixelRect do_list_row_rect(WindowId window, ControlId control, int row) const { return {}; }
    virtual int do_list_column_width(WindowId window, ControlId control, int column) const { return 0; }

    virtual void do_set_font(const FontDef& font) {}
    virtual void do_run_until(WindowId window, const std::function<bool()>& waiting) {}
    virtual void do_post_action(WindowId window, int action) { deliver_action(window, action); }
    virtual int do_popup_menu(WindowId window, std::span<const MenuItem> items, PixelRect at) { return 0; }
    virtual int do_select_list(WindowId owner, std::string_view title, std::span<const std::string> items) {
        return 0;
    }
    virtual std::optional<std::string> do_file_dialog(WindowId owner, FileDialog kind, std::string_view title,
                                                      std::string_view start, std::string_view filter) {
        return std::nullopt;
    }

private:
    // A password edit's text never reaches the transcript.
    bool masked(WindowId window, ControlId control) const;

    WindowEvents* events_ = nullptr;
    std::vector<std::pair<WindowId, ControlId>> password_controls_;
    int keymap_ = 0;
    FontDef font_;
};

// The backend in force: headless until another is installed.
WindowLayer& window_layer();
void window_layer_install(WindowLayer* layer);

// Whether the environment asks for a run without a display
// (VENTALIO_UI=headless, or neither DISPLAY nor WAYLAND_DISPLAY set).
bool display_absent();

}  // namespace vtl::platform
