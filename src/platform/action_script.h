// The action script (VENTALIO_SCRIPT): a text file of lines, one action of
// the person each, played in order whenever a loop of the window layer
// waits for someone. Both backends play it the same way.
//
//   key NAME            Enter, Tab, Shift+Tab, Esc, F1...F11, Up, Down,
//                       PageUp, PageDown, Ctrl+End
//   type TEXT           the focused edit's new text (UTF-8 in the file)
//   click ID            a control's or a command's id
//   menu ID             a menu item's id (a popup menu's answer too)
//   answer S|N|OK|CANCEL|RETRY   the next message box
//   pick N              the next selection list (0 for none)
//   file PATH           the next file or folder dialog (empty: cancel)
//   close               the system close box of the window waited on
//
// Lines starting with "#" and empty lines are skipped. The whole file is
// read when the run starts: a file that cannot be read, or a line that is
// no action, stops the start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_actions.h"
#include "platform/window_layer.h"

namespace vtl::platform {

enum class ScriptVerb { Key, Type, Click, Menu, Answer, Pick, File, Close };

struct ScriptLine {
    ScriptVerb verb = ScriptVerb::Key;
    Key key = Key::Enter;
    int number = 0;                   // click and menu ids, pick position
    BoxAnswer answer = BoxAnswer::NotShown;
    std::string text;                 // type and file, in CP1252
    int line = 0;                     // 1-based line of the file
};

// Why a script stops the start: 164 when it cannot be read (the text names
// the file), 163 for a line that is no action (file and line).
struct ScriptProblem {
    std::uint16_t code = 0;
    std::string text;   // CP1252
};

inline constexpr std::uint16_t kScriptUnreadable = 164;
inline constexpr std::uint16_t kScriptBadLine = 163;

class ActionScript {
public:
    // Reads a script file (the path as the operating system names it).
    std::optional<ScriptProblem> load(std::string_view path);
    // Reads a script's text; `name` names it in problems.
    std::optional<ScriptProblem> parse(std::string_view text, std::string_view name);

    bool given() const { return given_; }
    // The next line, nothing when the script is exhausted.
    const ScriptLine* peek() const { return next_ < lines_.size() ? &lines_[next_] : nullptr; }
    void take() {
        if (next_ < lines_.size()) ++next_;
    }
    // Drops every line not yet played.
    void end() { next_ = lines_.size(); }
    const std::string& name() const { return name_; }

private:
    std::vector<ScriptLine> lines_;
    std::size_t next_ = 0;
    std::string name_;
    bool given_ = false;
};

// One line of a script, or nothing when it is no action. Blank and comment
// lines are not asked for.
std::optional<ScriptLine> script_line_parse(std::string_view line);

}  // namespace vtl::platform
