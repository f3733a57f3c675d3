// What the application compiled on top of the runtime hands it at start:
// its code, title, start-up flags, the callback run at each stage and the
// dispatcher through which every window command is run.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::shell {

using core::ErrCode;

// Called with flags x 16 + 1 (hooks), flags x 16 + 2 (ready) and 3 (stop);
// the low four bits are the stage.
using AppCallback = ErrCode (*)(int stage);

// Runs a window command given as its dispatch code (the window type's
// number in the high 16 bits, or 163 in the low 16 bits for an unknown
// name) and its parameters; answers its code. An application's dispatcher
// passes what it does not handle to the runtime's.
using WindowDispatcher = ErrCode (*)(std::uint32_t code, core::StrVal parameters);

namespace startup_flag {
inline constexpr std::uint8_t kLoadDictionary = 2;
inline constexpr std::uint8_t kDictionaryOptional = 4;
inline constexpr std::uint8_t kLoadDictionaryIfCodeChanged = 8;
}  // namespace startup_flag

struct AppDescriptor {
    std::string_view code;   // "code:second field", code page 1252
    std::string_view title;  // code page 1252
    std::uint8_t flags = 0;
    AppCallback callback = nullptr;
};

inline constexpr int stage_of(int call) { return call & 0x0F; }

}  // namespace vtl::shell
