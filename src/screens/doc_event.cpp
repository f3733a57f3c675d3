/*
 * Raises one event of a document window from its parameter list: PRCNAME$ and USR_COND$ are read
 * while a PrefixScope sets the parameter prefix to the event's entry in kDocEventNames, and the
 * previous prefix is back before the condition is evaluated. When the name is not empty and the
 * condition, if any, gives 1, the name is split into a hook slot and an argument, and the slot's
 * hook gets the result.
 */
#include "screens/doc_event.h"

#include <string>

#include "core/hooks.h"
#include "core/number_text.h"
#include "expr/language/evaluator.h"
#include "screens/param_list.h"

namespace vtl::screens {

namespace {

// The previous prefix comes back on every way out.
class PrefixScope {
public:
    // The current prefix is saved before the new one is set, so the destructor can put it back.
    PrefixScope(int aux, std::string_view list) : saved_(param_prefix_save()) { param_prefix_set(aux, list); }
    ~PrefixScope() { param_prefix_restore(saved_); }
    PrefixScope(const PrefixScope&) = delete;
    PrefixScope& operator=(const PrefixScope&) = delete;

private:
    std::string saved_;
};

}  // namespace

core::ErrCode doc_event(std::string_view params, DocEvent event) {
    std::string name;
    std::string condition;
    {
        // Block-scoped, so the prefix is restored on the early return for an empty name as well.
        const PrefixScope prefix(static_cast<int>(event), kDocEventNames);
        name = param_read(params, "PRCNAME$");
        if (name.empty()) return core::err::kOk;
        condition = param_read(params, "USR_COND$");
    }
    if (!condition.empty()) {
        const core::ErrCode c = expr::expr_condition(core::strval_of(condition));
        if (c >= core::err::kFirstError) return c;
        if (c != 1) return core::err::kOk;
    }
    // Without a colon, npos makes the whole name the slot text and the argument empty; "1:PAY"
    // gives slot 1 and argument "PAY".
    const std::size_t colon = name.find(':');
    const std::string slot_text = name.substr(0, colon);
    const std::string argument = colon == std::string::npos ? std::string() : name.substr(colon + 1);
    const int slot = core::text_to_int(core::strval_of(slot_text));
    auto* hook = core::hook_get_as<DocEventHook>(slot);
    if (hook == nullptr) return core::err::kOk;
    return hook(core::strval_of(argument), core::strval_empty(), 0);
}

}  // namespace vtl::screens
