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

// Runs a window command; answers its code, or 163 when the application does
// not handle the command and the runtime's own dispatch should.
using WindowDispatcher = ErrCode (*)(core::StrVal command);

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
