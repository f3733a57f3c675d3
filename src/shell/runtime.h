// Start-up and shutdown of the runtime: the sequence from the core stores to
// the application's ready stage, and the orderly stop with the exit code.
// `runtime_start` shows its own failures (codes above 121) and answers the
// code; `runtime_stop` answers the process exit code.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/app_descriptor.h"

namespace vtl::shell {

inline constexpr std::uint16_t kEntryArenaEntries = 512;
inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 24;

// The steps the entry point takes before the runtime starts: arena
// capacity, the window-program dispatcher, screen size and first font.
void runtime_prepare(WindowDispatcher dispatcher);

// A program for trying expressions in any folder (the console) starts
// without record files when the application's dictionary is missing; any
// other failure of the dictionary stops its start as it stops ventalio's.
void runtime_take_missing_dictionary_as_none(bool none);

ErrCode runtime_start(std::string_view command_line, const AppDescriptor& app);

// The exit code: the session code when not 0, else the callback's stage-3
// answer, else the result of freeing the stores; 0 unless it is 128 or more.
ErrCode runtime_stop(AppCallback callback, ErrCode session);

// The whole life of the program as the entry point runs it: prepare, start,
// menu session, clean session mark, stop. Answers the exit code.
ErrCode runtime_main(std::string_view command_line, const AppDescriptor& app, WindowDispatcher dispatcher);

WindowDispatcher runtime_dispatcher();

}  // namespace vtl::shell
