/*
 * Undoes the file selections a run pushed on environment section 33 by calling the installed
 * restore hook. It repeats until the section is back to the count cleanup_mark took.
 */
#include "proc/run_cleanup.h"

#include "core/env_table.h"
#include "proc/context.h"

namespace vtl::proc {

namespace {

constexpr int kSelections = 33;

}  // namespace

CleanupMark cleanup_mark() { return CleanupMark{core::env_count(kSelections)}; }

core::ErrCode cleanup_run(const CleanupMark& mark) {
    const SelectionRestore restore = proc_context().cleanup.selection_restore;
    core::ErrCode result = core::err::kOk;
    if (restore != nullptr) {
        while (core::env_count(kSelections) > mark.selections) {
            const int before = core::env_count(kSelections);
            const core::ErrCode e = restore();
            // Only the first failure is kept, and the later pops still run.
            if (e != core::err::kOk && result == core::err::kOk) result = e;
            // A restore that pops nothing must not hold the run forever.
            if (core::env_count(kSelections) >= before) break;
        }
    }
    // kDataOutBound is not reported as a cleanup failure.
    return result == core::err::kDataOutBound ? core::err::kOk : result;
}

void cleanup_set_selection_restore(SelectionRestore restore) { proc_context().cleanup.selection_restore = restore; }

}  // namespace vtl::proc
