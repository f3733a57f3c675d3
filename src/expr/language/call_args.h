// The evaluated arguments of a call as a function receives them: their
// count, where they lie on the argument stack, and the type of each. The
// readers are in expr/arguments.h.
#pragma once

#include <cstdint>

#include "core/errcode.h"
#include "expr/language/token.h"

namespace vtl::expr {

using core::ErrCode;

// Bits of an argument's type word.
inline constexpr std::uint16_t kArgText = 1;      // the value is a text
inline constexpr std::uint16_t kArgEmpty = 0x100; // nothing was written for it

// Evaluation limits a function may ask for.
inline constexpr int kArgsAll = 255;
inline constexpr int kArgsNone = 0;

struct ExprArgs {
    ErrCode status = 0;   // the first failing argument's code, else 0
    int count = 0;
    int base = 0;         // the stack's count before the arguments
    std::uint16_t types[kMaxArgs] = {};
};

}  // namespace vtl::expr
