#include "shell/session_state.h"

#include <cerrno>
#include <string>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/paths.h"
#include "platform/os_path.h"
#include "shell/context.h"
#include "shell/recovery.h"

namespace vtl::shell {

namespace {

namespace err = core::err;

constexpr std::string_view kStateName = "%APNAME%FSTAT.DAT";
constexpr char kRunning = '1';
constexpr char kClean = '0';
// A write that left the last-write time as it was (two writes inside one
// tick of the file system's clock) moves it on by this much, so that the
// run that wrote before still sees a change.
constexpr std::int64_t kNudgeNs = 1000;

ErrCode fail(ErrCode code) {
    return core::env_set_error_text(code, core::strval_of(session_state_name()), false);
}

// The state character; an empty or unreadable file counts as a clean end.
char state_of(platform::OsFile& file) {
    char c = kClean;
    return file.read_at(0, &c, 1) == 1 ? c : kClean;
}

// Writes the state character in place, syncs it and remembers the file's
// stamp after the write.
ErrCode write_state(ShellContext& s, char state) {
    const platform::OsStamp before = platform::os_stamp_of(s.session_file.descriptor());
    if (s.session_file.write_at(0, std::string_view(&state, 1)) != 1) return fail(err::kWriteError);
    if (s.session_file.sync() != 0) return fail(err::kWriteError);
    platform::OsStamp after = platform::os_stamp_of(s.session_file.descriptor());
    if (after == before) {
        platform::os_set_written(s.session_file.descriptor(), before.written_ns + kNudgeNs);
        after = platform::os_stamp_of(s.session_file.descriptor());
    }
    s.session_stamp = after;
    return err::kOk;
}

void let_go(ShellContext& s) {
    s.session_file.close();
    s.session_stamp = {};
}

ErrCode start() {
    ShellContext& s = shell_context();
    let_go(s);
    s.session_path = platform::os_path_resolve(session_state_name());
    platform::OsOpenMode mode;
    mode.access = platform::OsAccess::ReadWrite;
    mode.create = true;
    if (const int e = s.session_file.open(s.session_path.str(), mode))
        return fail(e == EACCES || e == EPERM || e == EROFS ? err::kPermissionDenied : err::kOpenError);
    // Whether another living run holds the file: it refuses this open the
    // file alone. Then this run holds it shared, as every run does.
    const bool others = s.session_file.try_lock() == EWOULDBLOCK;
    platform::os_hold_shared(s.session_file.descriptor());
    if (state_of(s.session_file) == kRunning && !others) {
        if (const ErrCode e = recovery_run()) {
            let_go(s);
            return e;
        }
    }
    const ErrCode written = write_state(s, kRunning);
    if (written != err::kOk) let_go(s);
    return written;
}

ErrCode check() {
    const ShellContext& s = shell_context();
    if (!s.session_file.is_open() || platform::os_stamp(s.session_path.str()) == s.session_stamp) return err::kOk;
    return fail(kSessionTakenOver);
}

// The last run out writes "0"; one that is not the last, or whose path now
// names another file, leaves the file as it is.
ErrCode end() {
    ShellContext& s = shell_context();
    if (!s.session_file.is_open()) return err::kOk;
    ErrCode result = err::kOk;
    const bool alone = s.session_file.try_lock() == 0;
    if (alone && platform::os_stamp(s.session_path.str()) == platform::os_stamp_of(s.session_file.descriptor())) {
        // A clean end already written is not written again (139, ignored).
        result = state_of(s.session_file) == kClean ? kSessionTakenOver : write_state(s, kClean);
    }
    let_go(s);
    return result;
}

}  // namespace

std::string session_state_name() { return core::path_expand(kStateName); }

void session_state_observe_only() { shell_context().session_observer = true; }

ErrCode session_state(int stage) {
    if (shell_context().session_observer) return err::kOk;
    switch (stage) {
        case session_stage::kStart: return start();
        case session_stage::kCheck: return check();
        case session_stage::kEnd: return end();
        default: return err::kOk;
    }
}

}  // namespace vtl::shell
