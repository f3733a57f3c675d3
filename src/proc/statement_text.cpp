#include "proc/statement_text.h"

#include "core/arena.h"
#include "proc/expr_calls.h"

namespace vtl::proc {

std::string_view stored_text(const Procedure& p, int number) {
    if (number < 1 || number > static_cast<int>(p.texts.size())) return {};
    return p.texts[static_cast<std::size_t>(number - 1)];
}

core::StrVal statement_text(const Procedure& p, int number) {
    const std::string_view text = stored_text(p, number);
    // Without a bracket the expansion would hand the text back unchanged.
    if (text.find('[') == std::string_view::npos) return core::strval_of(text);
    return calls::expand(core::strval_of(text));
}

}  // namespace vtl::proc
