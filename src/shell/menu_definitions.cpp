#include "core/env_table.h"
#include "shell/menu_load.h"

namespace vtl::shell {

int menu_from_definitions(std::string_view name, core::ErrCode* code) {
    *code = core::env_set_error_text(core::err::kNotHandled, core::strval_of(name), false);
    return 0xFFFF;
}

}  // namespace vtl::shell
