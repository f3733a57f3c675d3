// Action scripts over arbitrary bytes: every verb, numbers, key names,
// line ends and UTF-8 texts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/action_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vtl::platform::ActionScript script;
    (void)script.parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.script");
    while (script.peek() != nullptr) script.take();
    return 0;
}
