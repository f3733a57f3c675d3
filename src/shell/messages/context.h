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

// The one messages context of the process. Constant-initialised, so it is
// ready before any other static object might use it.
extern MessagesContext g_messages_context;
inline MessagesContext& messages_context() { return g_messages_context; }

}  // namespace vtl::shell
