// The application shell's share of the runtime context: what the entry
// point handed over, the catalogue's state and the start-up settings that
// have no other home yet. One per process, used on the UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/app_descriptor.h"
#include "shell/language_module.h"

namespace vtl::shell {

struct LanguageModule {
    int first = 0;
    int last = 0;
    std::vector<std::uint32_t> ends;  // end offset of each key's text in (9, 2)
};

struct ShellContext {
    WindowDispatcher dispatcher = nullptr;
    AppCallback callback = nullptr;
    std::uint8_t flags = 0;
    int screen_columns = 0;
    int screen_rows = 0;
    int fonts_registered = 0;
    CatalogueState catalogue = CatalogueState::NotTried;
    LanguageModule module;
};

ShellContext& shell_context();

}  // namespace vtl::shell
