// The ways a crash test strikes the file service: the kind of call that
// goes wrong and how (the process killed at it, or a write torn halfway),
// as one table that every crash test walks, whether the work runs in a
// forked child (data/crash_harness.h) or as a program started with the
// failure switch in its environment (app/fault_runs.h).
#pragma once

#include <cstdint>
#include <string>

#include "core/file_service.h"

namespace vtl::test {

struct Strike {
    core::FileCall kind;
    core::FileFault how;
    const char* name;  // for messages: "write", "torn write" ...
};

// Killed at each write, sync and rename, torn at each write: what every
// piece of work that changes files must survive.
inline constexpr Strike kKillWriteSyncRename[] = {
    {core::FileCall::Write, core::FileFault::Kill, "write"},
    {core::FileCall::Write, core::FileFault::Torn, "torn write"},
    {core::FileCall::Sync, core::FileFault::Kill, "sync"},
    {core::FileCall::Rename, core::FileFault::Kill, "rename"},
};

// The same, and killed at each remove and open as well.
inline constexpr Strike kEveryDiskCall[] = {
    {core::FileCall::Write, core::FileFault::Kill, "write"},
    {core::FileCall::Write, core::FileFault::Torn, "torn write"},
    {core::FileCall::Sync, core::FileFault::Kill, "sync"},
    {core::FileCall::Rename, core::FileFault::Kill, "rename"},
    {core::FileCall::Remove, core::FileFault::Kill, "remove"},
    {core::FileCall::Open, core::FileFault::Kill, "open"},
};

// "write #3", "torn write #7": where a run was struck.
inline std::string strike_where(const Strike& s, std::uint32_t n) { return std::string(s.name) + " #" + std::to_string(n); }

// The value of VENTALIO_FAULT that strikes the nth call: "write:3:kill",
// "write:7:torn", "rename:1:fail".
inline constexpr const char* kFaultKinds[] = {"open", "read", "write", "sync", "rename", "remove", "lock"};
inline constexpr const char* kFaultHows[] = {"fail", "kill", "torn"};
inline std::string fault_text(core::FileCall kind, std::uint32_t n, core::FileFault how) {
    return std::string(kFaultKinds[static_cast<int>(kind)]) + ":" + std::to_string(n) + ":" + kFaultHows[static_cast<int>(how)];
}
inline std::string fault_text(const Strike& s, std::uint32_t n) { return fault_text(s.kind, n, s.how); }

}  // namespace vtl::test
