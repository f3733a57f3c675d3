// Screen files over arbitrary bytes: every line kind, short lines, digits
// and blanks in the number columns, the caption label.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/context.h"
#include "expr/stores/var_lifecycle.h"
#include "screens/screen_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vtl;
    static const bool started = [] {
        core::core_configure(512, core::kKeepCapacity);
        return core::core_start() == core::err::kOk && expr::sysvars_create() == core::err::kOk;
    }();
    if (!started || size > 65535) return 0;
    screens::ScreenFile screen;
    (void)screens::screen_parse(std::string_view(reinterpret_cast<const char*>(data), size), "F.PAN", &screen);
    return 0;
}
