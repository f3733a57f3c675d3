// The invoicing application as the runtime sees it: its identity, the
// callback of its start-up stages and its window-program dispatcher.
#pragma once

#include <cstdint>

#include "core/strval.h"
#include "shell/app_descriptor.h"

namespace vtl::app {

inline constexpr char kAppCode[] = "VTLAPL00:ZarozErevu";
inline constexpr char kAppTitle[] = "Ventalio para Windows B\xE1sico";
inline constexpr unsigned char kAppFlags = 2;

core::ErrCode app_callback(int stage);
core::ErrCode app_dispatch(std::uint32_t code, core::StrVal parameters);

shell::AppDescriptor app_descriptor();

}  // namespace vtl::app
