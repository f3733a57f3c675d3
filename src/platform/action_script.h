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
// Lines starting with "#" and empty lines are skipped. A file is read and
// checked whole when the run starts: a file that cannot be read, or a line
// that is no action, stops the start. A named pipe (or any other stream)
// is read a line at a time, only when a wait needs the next line, so that
// whoever writes it can hold a form open for as long as it likes; a line
// there that is no action ends the script where it stands, said on
// standard error, and the end of the stream ends the script.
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
    ActionScript() = default;
    ~ActionScript();
    ActionScript(const ActionScript&) = delete;
    ActionScript& operator=(const ActionScript&) = delete;

    // Reads a script file (the path as the operating system names it).
    std::optional<ScriptProblem> load(std::string_view path);
    // Reads a script's text; `name` names it in problems.
    std::optional<ScriptProblem> parse(std::string_view text, std::string_view name);

    bool given() const { return given_; }
    // The next line, nothing when the script is exhausted. From a stream
    // it waits for the line to be written.
    const ScriptLine* peek() const {
        if (next_ >= lines_.size() && stream_ >= 0) read_stream_line();
        return next_ < lines_.size() ? &lines_[next_] : nullptr;
    }
    void take() {
        if (next_ < lines_.size()) ++next_;
    }
    // Drops every line not yet played.
    void end();
    const std::string& name() const { return name_; }

private:
    // Reads the stream until one more action line, its end, or a line that
    // is no action (which ends the script).
    void read_stream_line() const;
    void close_stream() const;

    // Lines read so far (from a stream: the ones not yet played and those
    // played, kept so that a line taken stays valid until the next read).
    mutable std::vector<ScriptLine> lines_;
    mutable std::size_t next_ = 0;
    std::string name_;
    bool given_ = false;
    // The stream being read, what was read of it past the last line, the
    // number of the last line, and a CR that may be followed by its LF.
    mutable int stream_ = -1;
    mutable std::string unread_;
    mutable int stream_line_ = 0;
    mutable bool after_cr_ = false;
};

// One line of a script, or nothing when it is no action. Blank and comment
// lines are not asked for.
std::optional<ScriptLine> script_line_parse(std::string_view line);

}  // namespace vtl::platform
