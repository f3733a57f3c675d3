// The headless backend: no display, no one in front of it. It records the
// windows and controls the screens create (tests read them back), draws
// nothing, and plays the action script whenever a loop waits: keys go
// through the same key -> key index -> action path as a real keyboard,
// `type` replaces the focused edit's text, `click` and `menu` send
// commands. A message box, selection list, popup menu or dialog takes the
// next line only when it is its own kind (`answer`, `pick`, `menu`, `file`);
// otherwise it answers as one that was not shown and leaves the line.
// Message boxes and notices also go to standard error as UTF-8, and a sink
// may receive each box (the error log).
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/window_layer.h"

namespace vtl::platform {

struct HeadlessControl {
    ControlDef def;
    bool enabled = true;
    bool shown = true;
    bool checked = false;
    int selection = -1;
    int position = 0;
    int range = 100;
    std::vector<std::vector<std::string>> rows;   // list view
};

struct HeadlessWindow {
    WindowDef def;
    std::string title;
    bool shown = false;
    bool enabled = true;
    int scroll_h = 0;
    int scroll_v = 0;
    ControlId focus = kNoControl;
    std::map<ControlId, HeadlessControl> controls;
    std::vector<MenuNode> menu_bar;
};

class HeadlessLayer final : public WindowLayer {
public:
    using BoxSink = std::function<void(std::string_view caption, std::string_view text)>;
    // The answer for the next box when the script has none, if any.
    using AnswerSource = std::function<std::optional<BoxAnswer>()>;

    bool headless() const override { return true; }
    void notice(std::string_view text) override;
    bool pump() override;
    void discard_posted() override { posted_.clear(); }

    void set_box_sink(BoxSink sink) { sink_ = std::move(sink); }
    void set_answer_source(AnswerSource source) { answers_ = std::move(source); }

    // What was created, for tests; nullptr when absent.
    const HeadlessWindow* window_record(WindowId window) const;
    const HeadlessControl* control_record(WindowId window, ControlId control) const;
    int windows_open() const { return static_cast<int>(windows_.size()); }
    WindowId active_window() const { return active_; }
    // Forgets every window (between tests).
    void reset();

protected:
    BoxAnswer do_message_box(std::string_view text, std::string_view caption, BoxButtons buttons, BoxIcon icon,
                             std::optional<BoxAnswer> scripted) override;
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

    void do_run_until(WindowId window, const std::function<bool()>& waiting) override;
    void do_post_action(WindowId window, int action) override;
    int do_popup_menu(WindowId window, std::span<const MenuItem> items, PixelRect at) override;
    int do_select_list(WindowId owner, std::string_view title, std::span<const std::string> items) override;
    std::optional<std::string> do_file_dialog(WindowId owner, FileDialog kind, std::string_view title,
                                              std::string_view start, std::string_view filter) override;

private:
    HeadlessWindow* find(WindowId window);
    const HeadlessWindow* find(WindowId window) const;
    HeadlessControl* find(WindowId window, ControlId control);
    const HeadlessControl* find(WindowId window, ControlId control) const;
    // Delivers the queued actions; false when none was queued.
    bool deliver_posted();
    
    BoxSink sink_;
    AnswerSource answers_;
    std::map<WindowId, HeadlessWindow> windows_;
    WindowId next_id_ = 1;
    WindowId active_ = kNoWindow;
    std::deque<std::pair<WindowId, int>> posted_;
};

HeadlessLayer& headless_layer();

}  // namespace vtl::platform
