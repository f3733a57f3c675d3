// A value of the expression language together with its type. A number and
// a text are told apart by the kind a value carries, never by its bytes: an
// 8-byte text is a text. Values cross every interface of the expression
// layer in this form (variable and array stores, argument readers, function
// results, the evaluator's answers).
//
// A text's bytes belong to someone else (the arena, a kept program, a
// store); the value only points at them.
#pragma once

#include <cstdint>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::expr {

// The type answers of an evaluation and of the readers that push a value.
inline constexpr core::ErrCode kTypeNumber = 0;
inline constexpr core::ErrCode kTypeText = 1;

struct Value {
    bool text = false;          // true: `s` is the value; false: `n` is
    std::int64_t n = 0;         // a number scaled by 10^_PRECIS
    core::StrVal s{"", 0};

    static constexpr Value number(std::int64_t n) { return Value{false, n, core::StrVal{"", 0}}; }
    static constexpr Value of_text(core::StrVal s) { return Value{true, 0, s}; }
    static constexpr Value empty_text() { return of_text(core::StrVal{"", 0}); }
    core::ErrCode type() const { return text ? kTypeText : kTypeNumber; }
};

}  // namespace vtl::expr
