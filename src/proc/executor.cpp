/*
 * Executes compiled procedures. procedure_run takes the CALL arguments from the context, loads the
 * file when named, picks the procedure and start position, saves that record's position and GOSUB
 * depth, runs it and restores them, then unloads and cuts variables back. run_execute loops over
 * run_step, which steps statements through act until a command statement, END, a RETURN at the
 * run's base or a failure, and passes command opcodes to command_run before stepping on. The
 * scratch arena is released to a mark after each statement, and a failed run appends its line
 * text.
 */
#include "proc/executor.h"

#include "core/arena.h"
#include "core/env_table.h"
#include "core/hooks.h"
#include "core/pending_error.h"
#include "data/open_set.h"
#include "platform/window_layer.h"
#include "proc/commands.h"
#include "proc/compiler.h"
#include "proc/error_texts.h"
#include "proc/run.h"
#include "proc/run_cleanup.h"
#include "proc/statement_text.h"

namespace vtl::proc {

namespace {

namespace err = core::err;

constexpr int kValueStack = 30;
void push_value(const Run& run) {
    // A missing last value still pushes an empty text, so section 30 gets one entry either way.
    core::env_push(kValueStack, run.last.present ? core::strval_of(run.last.bytes) : core::strval_empty());
}

// Jumps when the condition answers `jump_on`; a code of 122 and above stops.
ErrCode branch(Procedure& p, const Statement& st, core::StrVal text, ErrCode jump_on) {
    // The condition answers 0 or 1; jump_on picks which of them jumps.
    const ErrCode r = calls::condition(text);
    if (r > err::kLastAnswer) return r;
    // The target set by resolve: for an opener, the statement after its closer.
    if (r == jump_on) p.position = st.target;
    return err::kOk;
}

// One statement whose opcode is below END; the position is already past it.
// *ends is set when the statement ends the run as END does.
ErrCode act(Run& run, const Statement& st, bool* ends) {
    Procedure& p = run.p;
    core::StrVal text = core::strval_empty();
    // Only these opcodes use their text, so the others skip expanding it.
    const bool needs_text = st.opcode == op::kExpression || st.opcode == op::kCall ||
                            st.opcode == op::kLocalVars ||
                            (st.opcode >= op::kLoopWhile && st.opcode <= op::kLoopUntil) ||
                            (st.opcode >= op::kIf && st.opcode <= op::kDoUntil);
    if (needs_text) {
        text = statement_text(p, p.position);
        if (ErrCode e = core::strval_error_of(text)) return e;
    }
    switch (st.opcode) {
        case op::kExpression: {
            // With kReturnValue the value is kept in run.last for END to push.
            const ErrCode r = calls::statement(text, (run.flags & run_flag::kReturnValue) != 0, &run.last);
            // Any answer below kFirstError counts as success.
            return r >= err::kFirstError ? r : err::kOk;
        }
        case op::kGoto: p.position = st.target; return err::kOk;
        case op::kGosub:
            if (p.depth >= kReturnStackSize) return kReturnStackFull;
            // The saved position is already past the GOSUB, so RETURN resumes at the statement
            // after it.
            p.return_stack[p.depth++] = p.position;
            p.position = st.target;
            return err::kOk;
        case op::kCall: return call_statement(run, text);
        case op::kReturn:
            // A depth at or below the run's base means this run pushed no GOSUB return, so RETURN
            // ends the run like END, as in a called entry.
            if (p.depth <= run.base_depth) {
                *ends = true;
                return err::kOk;
            }
            p.position = p.return_stack[--p.depth];
            return err::kOk;
        case op::kEndif:
        case op::kDo: return err::kOk;
        case op::kLoop:
        case op::kElse: p.position = st.target; return err::kOk;
        case op::kLoopWhile:
        case op::kIfFalse:
        case op::kDoUntil: return branch(p, st, text, 1);
        case op::kLoopUntil:
        case op::kIf:
        case op::kIfTrue:
        case op::kDoWhile: return branch(p, st, text, 0);
        case op::kLocalVars: return localvars_statement(run, text);
        default: return err::kOk;
    }
}

// Appends the "Line: ..." text for the statement at the position.
void add_line_text(const Procedure& p, ErrCode result) {
    // After a failing statement the position is one past its index, which is its 1-based number: a
    // failure at index 4 reports "Line: 5".
    const int number = p.position;
    std::string_view keyword;
    // Only command statements show their keyword; others show just their stored text.
    if (number >= 1 && number <= p.count() && is_command(p.statements[static_cast<std::size_t>(number - 1)].opcode))
        keyword = keyword_name(p.statements[static_cast<std::size_t>(number - 1)].opcode);
    error_text_add(result, kLineText, {number, keyword, stored_text(p, number)});
}

ErrCode run_hook(StrVal entry, StrVal file, int flags) { return procedure_run(entry, file, flags); }

// Counts the runs under way for as long as one lasts.
class NestedRun {
public:
    NestedRun() : ctx_(proc_context()) { ++ctx_.runs; }
    ~NestedRun() { --ctx_.runs; }
    bool too_deep() const { return ctx_.runs > kMaxNestedRuns; }

private:
    ProcContext& ctx_;
};

}  // namespace

ErrCode run_step(Run& run) {
    Procedure& p = run.p;
    // One mark for the whole step; each release returns the arena to it so statements do not pile
    // up scratch text.
    const core::ScratchMark mark = core::arena_push();
    Opcode o = op::kEnd;
    do {
        // A position past the last statement reads as END.
        const Statement st = p.position < p.count() ? p.statements[p.position] : Statement{op::kEnd, 0};
        o = st.opcode;
        trace_statement(p, o);
        if (o == op::kEnd && (run.flags & run_flag::kReturnValue) != 0) push_value(run);
        core::arena_release(mark);
        // Window messages are handled between statements; a false answer cancels the run with
        // kCancelled.
        if (!platform::window_layer().pump()) {
            p.status = err::kCancelled;
            return p.status;
        }
        // END and command opcodes stop the stepping with the position left on them; command_run
        // moves past its statement.
        if (o >= op::kEnd) break;
        ++p.position;
        bool ends = false;
        const ErrCode r = act(run, st, &ends);
        core::arena_release(mark);
        if (ends) {
            if ((run.flags & run_flag::kReturnValue) != 0) push_value(run);
            // A RETURN at the base is answered as END, which stops run_execute's loop.
            return op::kEnd;
        }
        if (r > err::kLastAnswer) {
            p.status = r;
            return r;
        }
    } while (p.position < p.count());
    core::arena_release(mark);
    // Falling off the end answers the last statement's opcode.
    return o;
}

ErrCode run_execute(Run& run) {
    Procedure& p = run.p;
    // Marked before the loop so the clean-up undoes only what this run left.
    const CleanupMark cleanup = cleanup_mark();
    const core::ScratchMark mark = core::arena_push();
    ErrCode result = err::kOk;
    ErrCode r = err::kOk;
    do {
        core::err_clear();
        r = run_step(run);
        // The loop goes on only after a command ran with success; END, an error or a failed
        // command stops it.
        if (r > err::kLastAnswer)
            result = r;
        else if (r > op::kEnd)
            result = command_run(p, r);
        core::arena_release(mark);
    } while (result == err::kOk && r > op::kEnd && r <= err::kLastAnswer);

    // Clean-up runs only for whole runs whose result is not above kFirstError; its own failure
    // counts only when the run succeeded.
    if (result <= err::kFirstError && (run.flags & run_flag::kWholeRun) != 0) {
        const ErrCode c = cleanup_run(cleanup);
        if (result == err::kOk) result = c;
    }
    core::err_raise(1, core::Origin::MallocMemAcums, result);
    if (result != err::kOk) add_line_text(p, result);
    return result;
}

ErrCode procedure_step(Procedure& p, int flags) {
    Run run{p, flags, 0, nullptr, {}};
    return run_step(run);
}

ErrCode procedure_execute(Procedure& p, int flags) {
    Run run{p, flags, 0, nullptr, {}};
    return run_execute(run);
}

ErrCode procedure_run(StrVal entry, StrVal file, int flags) {
    ProcContext& ctx = proc_context();
    CallArguments* arguments = ctx.call_arguments;
    // Cleared before the early returns, so a failed check does not leave the frame for a later
    // run.
    ctx.call_arguments = nullptr;
    if (ErrCode e = core::strval_error_of(entry)) return e;
    if (ErrCode e = core::strval_error_of(file)) return e;
    // The count rises before the depth check and falls again on every return.
    const NestedRun nested;
    if (nested.too_deep()) return kReturnStackFull;

    const calls::VarsMark vars = calls::vars_mark();
    ErrCode result = err::kOk;
    Procedure* loaded = nullptr;
    if (file.len != 0) {
        const ErrCode index = procedure_load(file);
        if (index > err::kLastAnswer)
            result = index;
        else
            loaded = procedure_at(index);
    } else if (entry.len == 0) {
        result = err::kSyntaxError;
    }

    Procedure* chosen = nullptr;
    std::uint16_t start = 0;
    if (result == err::kOk && entry.len == 0) {
        // With no entry a file was named, so the newest procedure is the one just loaded.
        chosen = procedures().back().get();
    } else if (result == err::kOk) {
        auto& all = procedures();
        // Newest first, so when two loaded procedures hold the same entry name, the more recently
        // loaded one runs.
        for (auto it = all.rbegin(); it != all.rend() && chosen == nullptr; ++it) {
            const Procedure& candidate = **it;
            for (std::size_t k = 0; k < candidate.entry_names.size(); ++k) {
                if (candidate.entry_names[k] == entry.view()) {
                    chosen = it->get();
                    start = candidate.entry_positions[k];
                    break;
                }
            }
        }
        if (chosen == nullptr) result = core::env_set_error_text(err::kSyntaxError, entry, true);
    }

    if (chosen != nullptr) {
        const std::uint16_t saved_position = chosen->position;
        const std::uint16_t saved_depth = chosen->depth;
        chosen->position = start;
        // kLocalScope and kWholeRun share bit 1: the caller's scope bit is cleared and the bit is
        // set again, meaning a whole run, only when no entry is named.
        const int step_flags = (flags & ~run_flag::kLocalScope) | (entry.len == 0 ? run_flag::kWholeRun : 0);
        // The base depth is the record's current depth, so this run's RETURN cannot pop returns
        // pushed by a run already under way in the same record.
        Run run{*chosen, step_flags, chosen->depth, arguments, {}};
        result = run_execute(run);
        // Restored so a record re-entered by a nested CALL continues from its own place.
        chosen->position = saved_position;
        chosen->depth = saved_depth;
    }
    if (loaded != nullptr) {
        // The index is looked up again because nested runs may have loaded or unloaded procedures,
        // moving the record.
        const int index = procedure_index(loaded);
        const ErrCode u = procedure_unload(index < 0 ? err::kInternal : static_cast<ErrCode>(index));
        if (result == err::kOk) result = u;
    }
    if ((flags & run_flag::kLocalScope) != 0) {
        // Variables created since the mark taken before the run are forgotten.
        const ErrCode e = calls::vars_cut_back(vars);
        if (result == err::kOk) result = e;
    }
    return result;
}

// A run's clean-up restores the open sets it left pushed.
void proc_start() {
    core::hook_set_as<ErrCode(StrVal, StrVal, int)>(&run_hook, core::hook::kProcRunner);
    cleanup_set_selection_restore(&data::dat_open_set_restore);
}

void proc_stop() {
    // Destroys every loaded record and resets the call frame and run count.
    procedures().clear();
    proc_context().call_arguments = nullptr;
    proc_context().runs = 0;
}

}  // namespace vtl::proc
