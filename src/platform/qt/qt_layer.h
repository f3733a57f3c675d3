// The Qt 6 Widgets backend of the window layer. Each window is a top-level
// scroll area whose canvas is the client area; controls stand on the canvas
// at the pixel rectangles the screens computed from the character grid (no
// layouts). Keys reach the layer through one key filter before Qt's focus
// chain, default buttons and reject handling; each loop a screen waits in
// is a nested QEventLoop.
//
// With an action script, the script is the person: each wait plays its
// next line as the keyboard would (keys as synthetic key events through the
// same filter), boxes, lists and dialogs take their answers from it
// unshown, and what the window system does by itself (activation, focus,
// close box) is not reported, so the transcript is the headless one. Where
// VENTALIO_SHOT names a PNG file, the window each loop waits on is written
// there (the last wait wins).
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QElapsedTimer>
#include <QFont>

#include "platform/window_layer.h"

class QEventLoop;
class QMenu;
class QMenuBar;
class QScrollArea;
class QWidget;

namespace vtl::platform::qt {

class FocusWatcher;
class KeyFilter;
class LayerFrame;

struct QtControl {
    ControlDef def;
    QWidget* widget = nullptr;
    int row_height = 0;   // list view: the font's character height
};

struct QtWindow {
    WindowDef def;
    LayerFrame* frame = nullptr;   // the top-level window
    QWidget* canvas = nullptr;     // the client area
    ControlId focus = kNoControl;
    std::map<ControlId, QtControl> controls;
};

class QtLayer final : public WindowLayer {
public:
    QtLayer();
    ~QtLayer() override;

    bool headless() const override { return false; }
    void notice(std::string_view text) override;
    bool pump() override;
    void discard_posted() override { posted_.clear(); }

    // The widgets behind a window and a control, for tests; nullptr when absent.
    QWidget* window_widget(WindowId window) const;
    QWidget* control_widget(WindowId window, ControlId control) const;
    // The client area (what a shot shows).
    QWidget* canvas(WindowId window) const;
    // The window's menu bar, nullptr when it has none.
    QMenuBar* menu_bar(WindowId window) const;
    // Writes the client area of a window (with its menu bar when it has one)
    // to a PNG file; false when it cannot.
    bool write_shot(WindowId window, const std::string& path) const;

    // From the window frames and controls (Qt's events).
    void on_key(QWidget* target, Key key);
    void on_prefixed(QWidget* target, const QString& text);
    void on_focus_in(QWidget* target, int reason);
    void on_close_box(WindowId window);
    void on_activated(WindowId window);
    void on_command(WindowId window, int id);
    void on_grid(WindowId window, ControlId list_view, GridEvent event, int row);

protected:
    BoxAnswer do_message_box(std::string_view text, std::string_view caption, BoxButtons buttons, BoxIcon icon,
                             std::optional<BoxAnswer> scripted) override;
    void do_play_key(WindowId window, ControlId control, Key key) override;
    void do_play_type(WindowId window, ControlId control, std::string_view text) override;

    WindowId do_create_window(const WindowDef& def) override;
    void do_destroy_window(WindowId window) override;
    void do_show_window(WindowId window) override;
    void do_set_title(WindowId window, std::string_view title) override;
    std::string do_title(WindowId window) const override;
    void do_enable_window(WindowId window, bool enabled) override;
    bool do_window_enabled(WindowId window) const override;
    void do_activate_window(WindowId window) override;
    void do_place_window(WindowId window, PixelRect client) override;
    void do_set_scroll_range(WindowId window, int horizontal, int vertical) override;
    bool do_window_exists(WindowId window) const override;
    PixelRect do_work_area() const override;

    bool do_set_menu_bar(WindowId window, std::span<const MenuNode> bar) override;
    bool do_create_control(WindowId window, const ControlDef& def) override;
    void do_destroy_control(WindowId window, ControlId control) override;
    void do_move_control(WindowId window, ControlId control, PixelRect rect) override;
    void do_show_control(WindowId window, ControlId control, bool shown) override;
    void do_set_text(WindowId window, ControlId control, std::string_view text) override;
    std::string do_text(WindowId window, ControlId control) const override;
    void do_enable_control(WindowId window, ControlId control, bool enabled) override;
    bool do_control_enabled(WindowId window, ControlId control) const override;
    bool do_control_exists(WindowId window, ControlId control) const override;
    void do_focus_control(WindowId window, ControlId control) override;
    ControlId do_focused_control(WindowId window) const override;
    void do_set_checked(WindowId window, ControlId control, bool checked) override;
    bool do_checked(WindowId window, ControlId control) const override;
    void do_set_selection(WindowId window, ControlId control, int index) override;
    int do_selection(WindowId window, ControlId control) const override;
    void do_set_items(WindowId window, ControlId control, std::span<const std::string> items) override;
    void do_set_progress(WindowId window, ControlId control, int position, int range) override;
    int do_progress(WindowId window, ControlId control) const override;
    void do_list_set_rows(WindowId window, ControlId control,
                          std::span<const std::vector<std::string>> rows) override;
    void do_list_set_row(WindowId window, ControlId control, int row, std::span<const std::string> cells) override;
    int do_list_row_count(WindowId window, ControlId control) const override;
    std::string do_list_cell(WindowId window, ControlId control, int row, int column) const override;
    PixelRect do_list_row_rect(WindowId window, ControlId control, int row) const override;
    int do_list_column_width(WindowId window, ControlId control, int column) const override;

    void do_set_font(const FontDef& font) override;
    void do_run_until(WindowId window, const std::function<bool()>& waiting) override;
    void do_post_action(WindowId window, int action) override;
    int do_popup_menu(WindowId window, std::span<const MenuItem> items, PixelRect at) override;
    int do_select_list(WindowId owner, std::string_view title, std::span<const std::string> items) override;
    std::optional<std::string> do_file_dialog(WindowId owner, FileDialog kind, std::string_view title,
                                              std::string_view start, std::string_view filter) override;

private:
    struct Wait {
        WindowId window;
        const std::function<bool()>* waiting;
        QEventLoop* loop;
    };

    QtWindow* find(WindowId window);
    const QtWindow* find(WindowId window) const;
    QtControl* find(WindowId window, ControlId control);
    const QtControl* find(WindowId window, ControlId control) const;
    // The window and control a widget belongs to (kNoWindow when none).
    std::pair<WindowId, ControlId> owner_of(const QWidget* widget) const;
    // The widget dialogs and boxes are shown over.
    QWidget* dialog_parent(WindowId window) const;
    QWidget* make_control(QtWindow& w, const ControlDef& def);
    // Whether the person's own doings are reported: not while a script
    // plays the person.
    bool person_present() const;
    bool deliver_posted();
    // Ends the innermost wait when its window is no longer waited on.
    void settle();
    void shoot(WindowId window);

    std::map<WindowId, QtWindow> windows_;
    WindowId next_id_ = 1;
    WindowId active_ = kNoWindow;
    std::deque<std::pair<WindowId, int>> posted_;
    bool flush_scheduled_ = false;
    std::vector<Wait> waits_;
    std::unique_ptr<KeyFilter> filter_;
    std::unique_ptr<FocusWatcher> focus_watcher_;
    QFont font_;
    std::string shot_path_;
    QElapsedTimer since_pump_;
    bool stop_asked_ = false;
    int pumping_ = 0;
};

}  // namespace vtl::platform::qt
