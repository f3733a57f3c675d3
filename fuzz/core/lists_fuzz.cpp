// Quote-aware list fields and parameter lookups over arbitrary bytes: the
// first line is the name looked up, the rest the list.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/arena.h"
#include "core/context.h"
#include "core/lists.h"
#include "core/params.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vtl::core;
    static const bool started = [] {
        core_configure(512, kKeepCapacity);
        return core_start() == err::kOk;
    }();
    if (!started || size > kMaxText) return 0;
    std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = all.find('\n');
    const std::string_view name = cut == std::string_view::npos ? std::string_view() : all.substr(0, cut);
    const std::string_view list = cut == std::string_view::npos ? all : all.substr(cut + 1);
    ScratchScope scope;
    for (int n = 1; n <= 4; ++n) (void)list_field(strval_of(list), ',', n);
    (void)param_value(strval_of(list), name, 0);
    return 0;
}
