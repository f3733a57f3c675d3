// The messages' share of the runtime context: whether the catalogue has
// looked for a language module yet, and the module it loaded. One per
// process, used on the UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/messages/language_module.h"

namespace vtl::shell {

struct LanguageModule {
    int first = 0;
    int last = 0;
    std::vector<std::uint32_t> ends;  // end offset of each key's text in (9, 2)
};

struct MessagesContext {
    CatalogueState catalogue = CatalogueState::NotTried;
    LanguageModule module;
};

MessagesContext& messages_context();

}  // namespace vtl::shell
