// The environment table: the runtime's one store of long-lived text, 39
// sections of numbered slots packed in a single 64 KB block. Settings and
// folders live in section 0, the last error text in (9, 9); sections 30 to
// 36 are stacks and 37 and 38 queues. A StrVal read from the table is valid
// only until the next store, delete, push or pop on any section: copy it
// into the arena before storing anything.
#pragma once

#include <cstdint>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::core {

inline constexpr int kEnvSections = 39;
inline constexpr int kEnvSlots = 2048;
inline constexpr std::uint32_t kEnvBytes = 65535;
inline constexpr std::uint32_t kEnvStringBudget = kEnvBytes - (kEnvSections + kEnvSlots) * 2;  // 61361
inline constexpr int kEnvFirstStack = 30;
inline constexpr int kEnvLastStack = 36;
inline constexpr int kEnvAllStacks = 39;   // env_count: sections 30 to 38 together
inline constexpr std::uint32_t kErrorTextKeep = 1024;

// Well-known places.
namespace env {
inline constexpr int kSettings = 0;
inline constexpr int kLocale = 0;       // slots of section 0
inline constexpr int kCmdLine = 1;
inline constexpr int kApName = 2;
inline constexpr int kApDesc = 3;
inline constexpr int kLangCode = 4;
inline constexpr int kDocPath = 5;
inline constexpr int kDocsFolder = 6;
inline constexpr int kHelpPath = 7;
inline constexpr int kFuncList = 8;
inline constexpr int kButLabels = 9;
inline constexpr int kMaskParms = 10;
inline constexpr int kDatabase = 11;
inline constexpr int kEnvVar = 9;       // section
inline constexpr int kLangModule = 2;   // slot of section 9
inline constexpr int kErrorText = 9;    // slot of section 9
inline constexpr int kErrorLog = 10;    // slot of section 9
inline constexpr int kFnParm = 35;
inline constexpr int kFileLines = 37;
}  // namespace env

struct EnvTable {
    char* block = nullptr;
    std::uint16_t slots_used = 0;
    std::uint16_t bytes_used = 0;
};

ErrCode env_create();
void env_destroy();
char* env_block();

ErrCode env_set(int section, int slot, StrVal v);
StrVal env_get(int section, int slot);
ErrCode env_delete(int section, int slot);
ErrCode env_push(int section, StrVal v);
StrVal env_top(int section);
ErrCode env_pop(int section);
StrVal env_pop_value(int section);
void env_truncate(int section, int n);
int env_count(int section);
// Sets the last error text, or appends a line to it (the oldest lines are
// kept when it grows past kErrorTextKeep); a line equal to the last one is
// not appended again. Answers `code`.
ErrCode env_set_error_text(ErrCode code, StrVal text, bool append);

std::uint16_t env_slots_used();
std::uint16_t env_bytes_used();

}  // namespace vtl::core
