// Runs of the built programs struck by the failure switch: the program is
// started again and again with VENTALIO_FAULT naming its first, second,
// third ... call of one kind, until a run gets past its last such call and
// ends by itself. After every run that was killed the test looks at what
// the program left on the disk.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/run_program.h"
#include "support/strikes.h"

namespace vtl::test {

inline constexpr int kKilledStatus = 128 + 9;  // the shell's status of a child killed by SIGKILL

// Whether the run died of the switch (the shell reports the kill, or was
// itself replaced by the program and killed).
inline bool run_killed(const RunResult& r) { return r.status == -1 || r.status == kKilledStatus; }

struct FaultSweep {
    int killed = 0;      // runs that died
    RunResult last;      // the run that ended by itself
    std::string fault;   // what the switch asked of that last run
};

// For n = 1, 2 ...: `run` starts the program with `fault` the text of
// VENTALIO_FAULT for the nth call of the strike ("write:3:kill"), and
// `after_kill` is called with it after each run that died. Stops at the
// first run that ended by itself, or after `most_runs`.
inline FaultSweep strike_each_call(const Strike& strike, const std::function<RunResult(const std::string&)>& run,
                                   const std::function<void(const std::string&, const RunResult&)>& after_kill,
                                   std::uint32_t most_runs = 300) {
    FaultSweep sweep;
    for (std::uint32_t n = 1; n <= most_runs; ++n) {
        sweep.fault = fault_text(strike, n);
        sweep.last = run(sweep.fault);
        if (!run_killed(sweep.last)) break;
        ++sweep.killed;
        after_kill(sweep.fault, sweep.last);
    }
    return sweep;
}

}  // namespace vtl::test
