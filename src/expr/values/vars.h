// Variables as the evaluator reaches them: reading and assigning a variable
// by name, array elements and application functions "_name(i)", the "."
// constant keys, and the integer system variables by index. The variable
// store behind these declarations owns the values; the evaluator only asks.
//
// Contract for the store:
// - Values travel with their type (expr/values/value.h). var_read pushes the value
//   as the current arena entry (a number as its 8 bytes, an integer scaled
//   by 10^_PRECIS) and answers its type, kTypeNumber or kTypeText. A name
//   that does not exist reads as 0 or the empty text and creates nothing.
// - var_store takes a typed value: a text for a "$" name, a number for the
//   others, else 128 (Tipos Incompatibles). The value is not the current
//   arena entry; the store copies what it keeps. An integer keeps the
//   value's integer part rounded half away from zero, wrapped to 16 bits
//   (num_to_int16), for variables and array elements alike.
// - Element indices come evaluated and rounded to integers, at most
//   kMaxArgs of them (a creation with more than four is the store's 149).
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "core/errcode.h"
#include "core/strval.h"
#include "expr/values/value.h"
#include "expr/values/context.h"

namespace vtl::expr {

using core::ErrCode;
using core::StrVal;

// Kind of a variable name, looking for "#$(@" from the last byte to the
// first: "@" not a variable, "(" an array, "$" text, "#" number, none of
// them a 16-bit integer ("%" is an ordinary byte).
enum class VarKind : std::uint8_t {
    None = 0,
    Integer = 2,
    Text = 3,
    Number = 6,
    Array = 16,
};

VarKind var_kind(StrVal name);

// A variable's value without the arena, for the evaluator: a number, or a
// text whose bytes stay valid only until the next store into the variables
// or the environment table (the evaluator copies it at once).
ErrCode var_fetch(StrVal name, Value* out);

// var_fetch with the value pushed as the current arena entry; the answer is
// its type (kTypeNumber, kTypeText) or a code of 128 and above.
ErrCode var_read(StrVal name);
ErrCode var_store(StrVal name, const Value& value);

// A variable found once and then read or assigned many times, as the
// evaluator does with the variables of a kept scan. A handle names the
// variable's place in the store and stays good while vars_generation()
// keeps its value: the store changes the generation whenever a place may
// have moved or been forgotten (a restore of local variables). A name that
// does not exist yet, and a name the application answers ("_..."), has no
// handle (`place` null) and is read by name each time.
struct VarHandle {
    const void* place = nullptr;   // the store's own reference
    std::uint32_t generation = 0;
    VarKind kind = VarKind::None;
    std::uint16_t index = 0;       // the variable's index in its list
};
VarHandle var_handle(StrVal name);
ErrCode var_fetch_at(const VarHandle& handle, Value* out);
ErrCode var_store_at(const VarHandle& handle, const Value& value);
// A plain read, as it is asked for every variable of every evaluation.
// The store notices a core that was stopped under it when _PRECIS is read
// (sysvar_get), which every evaluation does before its first operand, and
// then changes the generation.
inline std::uint32_t vars_generation() { return vars_context().generation; }

// An operand "name(i;j...)": `name` includes its "(". A name beginning with
// "_" is an application function, called with the first index; any other
// (and the accumulator array "_#(") is an array element. array_read pushes
// the value as the current arena entry and answers its type as var_read
// does; array_store wants the element's type (128 otherwise). See
// expr/arrays.h.
ErrCode array_read(StrVal name, std::span<const std::int32_t> indices);
ErrCode array_store(StrVal name, std::span<const std::int32_t> indices, const Value& value);

// A constant key: "." followed by a name in lower case ("envvar", "datey").
// True with its unscaled value when `name` (without the ".") is a key.
bool const_key(StrVal name, std::int32_t* value);

// The integer system variables by their index (their order of creation,
// expr/stores/sysvars.h). These never consult the application's hook; an index
// beyond the list reads 0.
inline constexpr int kSysVarAuxStat = 0;
inline constexpr int kSysVarPrecis = 32;
inline constexpr std::int16_t kSysVarPrecisDefault = 2;
// _AUXSTAT bit that switches off the wildcards of "==" on texts.
inline constexpr std::int16_t kAuxNoWildcards = 128;
inline constexpr int kSysVarCount = 44;

// Their start-up values, which is also what they read without a started
// core (0 beyond the list).
std::int16_t sysvar_start_value(int index);

// Read on every numeric step (_PRECIS): straight from typed array 7.
inline std::int16_t sysvar_get(int index) {
    const VarsContext& c = vars_context();
    if (!vars_live(c) && vars_ready() == nullptr) [[unlikely]]
        return sysvar_start_value(index);
    const TypedArray& a = c.registry[kTypedIntegers];
    if (index < 0 || index >= a.count || index >= kSysVarCount) return 0;
    std::int16_t v;
    std::memcpy(&v, a.data + static_cast<std::size_t>(index) * sizeof v, sizeof v);
    return v;
}
void sysvar_set(int index, std::int16_t value);

}  // namespace vtl::expr
