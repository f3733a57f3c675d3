// What a whole run of a procedure leaves as it found it: the file
// selections it pushed on environment section 33 are popped again, each pop
// being the record-file layer's restore of the selection ("RESTORE" of an
// open set), which proc_start plugs in through `selection_restore`; while
// nothing is plugged in the step does nothing (no statement of the language
// pushes a selection by itself, FILESEL with a text does). Record files are never declared by a run, so there
// are no declarations to release, and no progress window exists yet to be
// closed.
#pragma once

#include "core/errcode.h"

namespace vtl::proc {

// Pops one file selection from section 33 and restores what it selected.
using SelectionRestore = core::ErrCode (*)();

struct CleanupHooks {
    SelectionRestore selection_restore = nullptr;
};

// What a run finds when it starts.
struct CleanupMark {
    int selections = 0;
};

CleanupMark cleanup_mark();

// Pops selections until section 33 holds its count at the mark. The answer
// is the first failure; 168 counts as 0.
core::ErrCode cleanup_run(const CleanupMark& mark);

// Installs the record-file layer's restore of a selection (null removes it).
void cleanup_set_selection_restore(SelectionRestore restore);

}  // namespace vtl::proc
