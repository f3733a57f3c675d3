/*
 * Turns action script text into ScriptLine records and hands them out one at a time through peek
 * and take. A regular file goes through parse as a whole before the run, which gives all of its
 * lines or a ScriptProblem. Any other stream stays open in stream_, and peek calls
 * read_stream_line to pull one more action only when the played lines run out. The next_ index and
 * the mutable stream fields are the state that load, parse, end and the const readers all share.
 */
#include "platform/action_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <algorithm>

#include "platform/text_codec.h"

namespace vtl::platform {

namespace {

// Uppercases ASCII letters only; every other byte, including CP1252 accented ones, passes through
// unchanged.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// Strips spaces and tabs only, so a stray CR or other control byte stays in the text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Takes a whole trimmed decimal number or nothing. Empty text, trailing characters, a leading plus
// or a value outside int all give nullopt, and a minus sign parses (callers reject negatives).
std::optional<int> integer(std::string_view s) {
    s = trim(s);
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// Matches case-insensitively, so "ok", "Ok" and "OK" are the same. Both "S" and "Y" give Yes.
std::optional<BoxAnswer> answer_named(std::string_view s) {
    s = trim(s);
    constexpr std::pair<std::string_view, BoxAnswer> kAnswers[] = {
        {"S", BoxAnswer::Yes},       {"N", BoxAnswer::No},       {"OK", BoxAnswer::Ok},
        {"CANCEL", BoxAnswer::Cancel}, {"RETRY", BoxAnswer::Retry}, {"Y", BoxAnswer::Yes},
    };
    for (const auto& [name, answer] : kAnswers)
        if (same_ignoring_case(name, s)) return answer;
    return std::nullopt;
}

std::string problem_name(std::string_view name) { return utf8_to_cp1252(name); }

}  // namespace

// The verb is everything up to the first space, so "key\tEnter" is one unknown verb and gives
// nothing.
std::optional<ScriptLine> script_line_parse(std::string_view text) {
    text = trim(text);
    const std::size_t blank = text.find(' ');
    const std::string_view verb = text.substr(0, blank);
    // The rest after the one blank that follows the verb, as written.
    const std::string_view rest = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    ScriptLine line;
    if (same_ignoring_case(verb, "key")) {
        const std::optional<Key> key = key_by_name(trim(rest));
        // Key::Other is what key_by_name can name but a script cannot press, so it is refused like
        // an unknown name.
        if (!key || *key == Key::Other) return std::nullopt;
        line.verb = ScriptVerb::Key;
        line.key = *key;
    } else if (same_ignoring_case(verb, "type")) {
        line.verb = ScriptVerb::Type;
        // The rest is not trimmed here, so "type  ab" types " ab"; an empty rest types an empty
        // text.
        line.text = utf8_to_cp1252(rest);
    } else if (same_ignoring_case(verb, "click") || same_ignoring_case(verb, "menu")) {
        const std::optional<int> id = integer(rest);
        if (!id || *id < 0) return std::nullopt;
        line.verb = same_ignoring_case(verb, "click") ? ScriptVerb::Click : ScriptVerb::Menu;
        line.number = *id;
    } else if (same_ignoring_case(verb, "answer")) {
        const std::optional<BoxAnswer> answer = answer_named(rest);
        if (!answer) return std::nullopt;
        line.verb = ScriptVerb::Answer;
        line.answer = *answer;
    } else if (same_ignoring_case(verb, "pick")) {
        const std::optional<int> n = integer(rest);
        if (!n || *n < 0) return std::nullopt;
        line.verb = ScriptVerb::Pick;
        line.number = *n;
    } else if (same_ignoring_case(verb, "close") && trim(rest).empty()) {
        line.verb = ScriptVerb::Close;
    } else if (same_ignoring_case(verb, "file")) {
        line.verb = ScriptVerb::File;
        // Slashes become backslashes, so "file a/b.txt" answers the dialog with "a\b.txt"; an
        // empty path stays empty.
        line.text = utf8_to_cp1252(trim(rest));
        for (char& c : line.text)
            if (c == '/') c = '\\';
    } else {
        return std::nullopt;
    }
    return line;
}

ActionScript::~ActionScript() { close_stream(); }

// Const, because peek (a const reader) ends the stream through read_stream_line. Clearing unread_
// drops any partial line left behind.
void ActionScript::close_stream() const {
    if (stream_ >= 0) ::close(stream_);
    stream_ = -1;
    unread_.clear();
}

// Moving next_ to the end makes peek return null; with stream_ at -1 peek also reads nothing more.
void ActionScript::end() {
    close_stream();
    next_ = lines_.size();
}

void ActionScript::read_stream_line() const {
    // Lines already played go, so that a long session does not pile up.
    if (next_ > 0 && next_ == lines_.size()) {
        lines_.clear();
        next_ = 0;
    }
    char buf[4096];
    for (;;) {
        std::size_t end = unread_.find_first_of("\r\n");
        if (end == std::string::npos) {
            const ssize_t n = ::read(stream_, buf, sizeof buf);
            // A read cut short by a signal is retried; any other failure falls through like the
            // end of the stream.
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                std::size_t from = 0;
                // The previous chunk ended in CR, so an LF at the head of this one belongs to that
                // line end and is skipped.
                if (after_cr_ && buf[0] == '\n') from = 1;
                after_cr_ = false;
                unread_.append(buf + from, static_cast<std::size_t>(n) - from);
                continue;
            }
            // The end of the stream: a last line without its line end counts.
            if (unread_.empty()) {
                close_stream();
                return;
            }
            // No line end is left, but text remains: that text becomes the last line, with end
            // equal to the buffer size.
            end = unread_.size();
        }
        std::string raw = unread_.substr(0, end);
        std::size_t next = end + 1;
        // CR LF counts as one line end. A CR at the very end of the buffer sets after_cr_ so that
        // the next chunk's LF is not taken for an empty line.
        if (end < unread_.size() && unread_[end] == '\r') {
            if (next < unread_.size()) {
                if (unread_[next] == '\n') ++next;
            } else {
                after_cr_ = true;
            }
        }
        // When the last line had no line end, next is one past the buffer, so the erase is capped
        // at its size.
        unread_.erase(0, std::min(next, unread_.size()));
        // Blank and comment lines are counted too, so the numbers in messages match the lines as
        // written.
        ++stream_line_;
        const std::string_view body = trim(raw);
        if (body.empty() || body.front() == '#') continue;
        // A line holding only the 0x1A byte ends the stream just as its real end does.
        if (body == "\x1A") {
            close_stream();
            return;
        }
        std::optional<ScriptLine> line = script_line_parse(body);
        if (!line) {
            // Built in CP1252 like the rest of the runtime's text, then converted once to UTF-8
            // for the terminal.
            const std::string said = "ventalio: " + name_ + ":" + std::to_string(stream_line_) + ": " +
                                     utf8_to_cp1252(body) + ": no es una acci\xF3n; el guion termina aqu\xED\n";
            std::fputs(cp1252_to_utf8(said).c_str(), stderr);
            close_stream();
            return;
        }
        line->line = stream_line_;
        lines_.push_back(std::move(*line));
        return;
    }
}

// Resets all state first, so a failed load or parse still leaves given() true with no lines to
// play.
std::optional<ScriptProblem> ActionScript::parse(std::string_view text, std::string_view name) {
    close_stream();
    lines_.clear();
    next_ = 0;
    name_ = problem_name(name);
    given_ = true;
    // Only one 0x1A at the very end is dropped; one anywhere else makes that line fail to parse.
    if (!text.empty() && text.back() == '\x1A') text.remove_suffix(1);
    int number = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view raw = text.substr(at, end - at);
        // CR LF, LF or a lone CR ends a line.
        at = end + 1;
        if (end < text.size() && text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
        ++number;
        const std::string_view body = trim(raw);
        if (body.empty() || body.front() == '#') continue;
        std::optional<ScriptLine> line = script_line_parse(body);
        if (!line) {
            lines_.clear();
            // Lines parsed before the bad one are dropped, so the run starts with no script lines
            // at all.
            return ScriptProblem{kScriptBadLine, name_ + ":" + std::to_string(number) + ": " + utf8_to_cp1252(body)};
        }
        line->line = number;
        lines_.push_back(std::move(*line));
    }
    return std::nullopt;
}

std::optional<ScriptProblem> ActionScript::load(std::string_view path) {
    close_stream();
    lines_.clear();
    next_ = 0;
    name_ = problem_name(path);
    given_ = true;
    // name_ is set before opening, so an open failure still names the path.
    const int fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        return ScriptProblem{kScriptUnreadable, name_};
    }
    // Anything that opens, is not a directory and is not a regular file (a FIFO or character
    // device) is read lazily; its line count and CR state start over.
    if (!S_ISREG(st.st_mode)) {
        // A pipe: read as the run goes.
        stream_ = fd;
        stream_line_ = 0;
        after_cr_ = false;
        return std::nullopt;
    }
    std::string text;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return ScriptProblem{kScriptUnreadable, name_};
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Passes the path again, so parse sets name_ to the same value and the problem texts stay the
    // same.
    return parse(text, path);
}

}  // namespace vtl::platform
