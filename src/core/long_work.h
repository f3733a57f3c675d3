// Long work and the screen: a loop whose number of rounds depends on what
// it is given (an expression's summation, a procedure's loop) counts its
// rounds here, and every kPumpRounds rounds the window layer is pumped, so
// that a long evaluation repaints and can be cancelled by the user.
#pragma once

#include <cstdint>

#include "core/errcode.h"

namespace vtl::core {

inline constexpr std::uint32_t kPumpRounds = 4096;
static_assert((kPumpRounds & (kPumpRounds - 1)) == 0, "a power of two");

// Pumps the window layer: 122 (Cancelado por el usuario) when the user
// asked to stop, else 0.
ErrCode long_work_pump();

// Counts one round in *rounds and pumps on every kPumpRounds-th.
inline ErrCode long_work_round(std::uint32_t* rounds) {
    if ((++*rounds & (kPumpRounds - 1)) != 0) return err::kOk;
    return long_work_pump();
}

}  // namespace vtl::core
