/*
 * Runs a command statement by finding the first filled handler slot, evaluating each
 * comma-separated argument onto the argument stack, then popping the values back, last first, into
 * parallel arrays of kind, integer and canonical text that the handler receives. StackGuard
 * records the stack count when the command starts and truncates back to it on every return path,
 * so an evaluation that fails midway leaves none of its pushed values behind. Handlers reach the
 * context's slot array through command_handler_set.
 */
#include "proc/commands.h"

#include <array>
#include <cassert>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/lists.h"
#include "core/text_ops.h"
#include "proc/context.h"
#include "proc/expr_calls.h"
#include "proc/statement_text.h"

namespace vtl::proc {

namespace {

namespace err = core::err;

constexpr int kArgStack = core::env::kFnParm;

// The argument stack back at its count whatever the command did.
class StackGuard {
public:
    StackGuard() : base_(core::env_count(kArgStack)) {}
    ~StackGuard() {
        core::env_truncate(kArgStack, base_);
        // A command may push but never pop below the count it was given.
        assert(core::env_count(kArgStack) == base_);
    }
    int base() const { return base_; }

private:
    int base_;
};

}  // namespace

CommandHandler command_handler_find() {
    // Slots are scanned in index order, so with slots 0 and 5 both filled, slot 0's handler runs;
    // empty slots in between are skipped.
    for (CommandHandler h : proc_context().handlers)
        if (h != nullptr) return h;
    return nullptr;
}

core::ErrCode command_handler_set(int slot, CommandHandler handler) {
    if (slot < 0 || slot >= kCommandSlots) return err::kDataOutBound;
    proc_context().handlers[static_cast<std::size_t>(slot)] = handler;
    return err::kOk;
}

core::ErrCode command_run(Procedure& p, Opcode opcode) {
    // The position moves before the handler lookup, so even the 148 answer leaves the procedure
    // past the command statement.
    ++p.position;
    const CommandHandler handler = command_handler_find();
    if (handler == nullptr) return kFeatureRemoved;

    const StackGuard stack;
    core::ScratchScope scope;
    const core::StrVal text = statement_text(p, p.position);
    if (core::ErrCode e = core::strval_error_of(text)) return e;
    const int count = core::list_count(text, ',');
    if (count > kCommandArgsMax) return err::kSyntaxError;

    std::array<bool, kCommandArgsMax> is_text{};
    for (int i = 0; i < count; ++i) {
        const core::StrVal field = core::text_trim(core::list_field(text, ',', i + 1), core::kTrimBoth);
        const core::ErrCode r = calls::command_argument(field);
        // An answer of 0 marks a number and 1 a text; any other answer is returned as it is, and
        // StackGuard drops the values already pushed.
        if (r != 0 && r != 1) return r;
        is_text[static_cast<std::size_t>(i)] = r == 1;
    }
    // Taken back from the stack, the last argument first.
    std::array<calls::CommandValue, kCommandArgsMax> values;
    std::array<std::uint8_t, kCommandArgsMax> kinds{};
    std::array<std::int64_t, kCommandArgsMax> integers{};
    std::array<core::StrVal, kCommandArgsMax> texts{};
    // Popping from count - 1 down to 0 matches the push order: with three arguments the third was
    // pushed last, is on top, and fills index 2 first.
    for (int i = count - 1; i >= 0; --i) {
        const auto k = static_cast<std::size_t>(i);
        values[k] = calls::command_value(core::env_top(kArgStack), is_text[k]);
        core::env_pop(kArgStack);
        kinds[k] = is_text[k] ? kCommandText : kCommandNumber;
        integers[k] = values[k].integer;
        // The texts are taken from values, which stays in scope until the handler returns.
        texts[k] = core::strval_of(values[k].canonical);
    }
    return handler(opcode, count, kinds.data(), integers.data(), texts.data());
}

}  // namespace vtl::proc
