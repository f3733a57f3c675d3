#include "shell/cmdline.h"

#include "core/env_table.h"

namespace vtl::shell {

// Normalisation and option lookup are not in place yet: the text is kept as
// given and no option is found.
ErrCode cmdline_normalise(std::string_view text) {
    return core::env_set(core::env::kSettings, core::env::kCmdLine, core::strval_of(text));
}

std::string option_value(std::string_view, bool* found) {
    if (found) *found = false;
    return {};
}

}  // namespace vtl::shell
