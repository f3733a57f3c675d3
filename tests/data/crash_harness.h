// Proving that record files survive a crash: a child process runs a piece
// of work and is killed at the Nth call of one kind the file service makes
// (or has the Nth write torn), once for every N until the work finishes
// untouched; after each death the test looks at what is on the disk.
//
// The child tells what it did through a pipe (never through the file
// service, so that its reports do not move the count): one line per
// operation that returned success, so the test knows what the child was
// promised. The pair check reads a data file and its index as bytes and
// says what, if anything, is wrong between them.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_service.h"
#include "support/strikes.h"

namespace vtl::test {

// The child's side of a run: what it says, one line at a time, straight to
// the pipe, and the arming of the switch, which the work does itself where
// the counting is to start.
class ChildRun {
public:
    ChildRun(int fd, core::FileCall kind, std::uint32_t nth, core::FileFault how)
        : fd_(fd), kind_(kind), nth_(nth), how_(how) {}
    void say(std::string_view line) const {
        std::string text(line);
        text += '\n';
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }
    void arm() const { core::file_fault_arm(kind_, nth_, how_); }

private:
    int fd_;
    core::FileCall kind_;
    std::uint32_t nth_;
    core::FileFault how_;
};

struct ChildEnd {
    bool killed = false;     // died of SIGKILL (the switch struck)
    int exit_code = -1;      // when it ended by itself
    std::vector<std::string> reports;

    // Whether the child reported `line` before it ended.
    bool said(std::string_view line) const { return std::find(reports.begin(), reports.end(), line) != reports.end(); }
};

using ChildWork = std::function<void(const ChildRun&)>;

// Runs `work` in a child process, which arms the switch for the nth call of
// `kind` when it calls arm(); the child leaves with _exit, so nothing of
// the test framework runs in it.
inline ChildEnd run_child(core::FileCall kind, std::uint32_t nth, core::FileFault how, const ChildWork& work) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        work(ChildRun(pipe_fds[1], kind, nth, how));
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    ChildEnd end;
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(pipe_fds[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(pipe_fds[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return end;
    end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    end.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t nl = text.find('\n', at);
        if (nl == std::string::npos) break;
        end.reports.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    return end;
}

// Kills the work at each call of `kind` in turn (or tears each write):
// `prepare` lays out the files before every run, `check` looks at them
// after every death with the number of the call that struck. Answers how
// many runs were killed; the run after the last one finishes untouched
// (a limit guards against work that never ends).
inline int kill_at_each(core::FileCall kind, core::FileFault how, const std::function<void()>& prepare,
                        const ChildWork& work, const std::function<void(std::uint32_t, const ChildEnd&)>& check,
                        std::uint32_t limit = 500) {
    int killed = 0;
    for (std::uint32_t n = 1; n <= limit; ++n) {
        prepare();
        const ChildEnd end = run_child(kind, n, how, work);
        if (!end.killed) break;
        ++killed;
        check(n, end);
    }
    return killed;
}

// The work run once with nothing armed, to learn where it ends when
// nothing strikes.
inline ChildEnd run_untouched(const ChildWork& work) { return run_child(core::FileCall::Write, 0, core::FileFault::Fail, work); }

// kill_at_each for every strike of the table in turn; `check` is told
// where the run was struck ("torn write #4"). Answers the number of killed
// runs of each strike, in the table's order.
inline std::vector<int> kill_at_each_strike(std::span<const Strike> strikes, const std::function<void()>& prepare,
                                            const ChildWork& work,
                                            const std::function<void(const std::string&, const ChildEnd&)>& check) {
    std::vector<int> killed;
    for (const Strike& s : strikes)
        killed.push_back(kill_at_each(s.kind, s.how, prepare, work,
                                      [&](std::uint32_t n, const ChildEnd& end) { check(strike_where(s, n), end); }));
    return killed;
}

// The layout of a record file: its record length and, per key, the parts
// (offset in the record, length) whose bytes, one after the other, make
// the key's value.
struct KeyPartAt {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};
struct PairLayout {
    std::uint32_t length = 0;
    std::vector<std::vector<KeyPartAt>> keys;
};

inline constexpr char kDeletedByte = 27;

inline std::uint32_t pair_u32(std::string_view bytes, std::size_t at) {
    const auto* u = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return static_cast<std::uint32_t>(u[0]) | static_cast<std::uint32_t>(u[1]) << 8 |
           static_cast<std::uint32_t>(u[2]) << 16 | static_cast<std::uint32_t>(u[3]) << 24;
}

inline std::string pair_key(const PairLayout& layout, std::size_t key, std::string_view record) {
    std::string value;
    for (const KeyPartAt& p : layout.keys[key]) value += record.substr(p.offset, p.length);
    return value;
}

// The live records of a data file by number (whole records only).
inline std::map<std::uint32_t, std::string> pair_live_records(std::string_view data, std::uint32_t length) {
    std::map<std::uint32_t, std::string> live;
    for (std::uint32_t r = 0; static_cast<std::size_t>(r + 1) * length <= data.size(); ++r) {
        const std::string_view rec = data.substr(static_cast<std::size_t>(r) * length, length);
        if (rec.front() != kDeletedByte) live.emplace(r, std::string(rec));
    }
    return live;
}

// "" when the data file and its index agree, else the first thing wrong:
// the index holds exactly 8 + 4F + 4NK bytes; the data file holds exactly
// N + F whole records; every number is a record of the data file; each
// live record is in every key list exactly once and nothing else is; each
// list is in key order; the free numbers are deleted records, each once.
inline std::string pair_problem(std::string_view data, std::string_view index, const PairLayout& layout) {
    const std::size_t keys = layout.keys.size();
    if (data.size() % layout.length != 0) return "the data file ends inside a record";
    const std::uint64_t records = data.size() / layout.length;
    if (index.size() < 8) return records == 0 && index.empty() ? "" : "the index is shorter than its counts";
    const std::uint32_t f = pair_u32(index, 0);
    const std::uint32_t n = pair_u32(index, 4);
    if (index.size() != 8 + 4ull * f + 4ull * n * keys) return "the index size does not match its counts";
    if (static_cast<std::uint64_t>(n) + f != records) return "N + F is not the data file's record count";
    const std::map<std::uint32_t, std::string> live = pair_live_records(data, layout.length);
    if (live.size() != n) return "N is not the number of live records";
    std::set<std::uint32_t> freed;
    for (std::uint32_t i = 0; i < f; ++i) {
        const std::uint32_t r = pair_u32(index, 8 + 4ull * i);
        if (r >= records) return "a free number past the data file";
        if (live.count(r) != 0) return "a live record is on the free list";
        if (!freed.insert(r).second) return "a free number is listed twice";
    }
    for (std::size_t k = 0; k < keys; ++k) {
        std::set<std::uint32_t> seen;
        std::string previous;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t r = pair_u32(index, 8 + 4ull * f + 4ull * (k * n + i));
            const auto it = live.find(r);
            if (it == live.end()) return "key " + std::to_string(k + 1) + " lists a record that is not live";
            if (!seen.insert(r).second) return "key " + std::to_string(k + 1) + " lists a record twice";
            const std::string value = pair_key(layout, k, it->second);
            if (i > 0 && value < previous) return "key " + std::to_string(k + 1) + " is out of order";
            previous = value;
        }
    }
    return "";
}

}  // namespace vtl::test
