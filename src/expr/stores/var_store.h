// The variable store: where every variable of the running application
// lives. Names carry their kind (expr/values/vars.h) and are kept, in order of
// creation, as one comma list per kind in environment section 12 (slot 0
// integers, 1 numbers, 2 texts, 3 arrays); a name's 0-based position in its
// list is its index. Integers are element `index` of typed array 7 (16
// bits, wrapping), numbers of typed array 8 (8 bytes), texts slot `index` of
// environment section 13, arrays descriptor `index` of typed array 6.
//
// The store is created at start-up with the system variables (sysvars.h)
// and freed before the core stops. It also comes into being by itself the
// first time it is used on a started core, and it notices when the core
// was stopped under it (its blocks then are gone): it starts afresh instead
// of touching them. Without a started core reads give 0 or the empty text
// and stores are refused with 157.
//
// Names beginning with "_" are offered to the application's provider in
// hook slot 0 first (read mode 1, write mode 5); its answer 163 means "not
// mine" and the store goes on.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errcode.h"
#include "core/strval.h"
#include "expr/values/context.h"
#include "expr/stores/var_store_typed.h"
#include "expr/values/vars.h"

namespace vtl::expr {

// Environment sections of the store.
inline constexpr int kVarNamesSection = 12;
inline constexpr int kVarTextsSection = 13;
inline constexpr char kVarNameSeparator = ',';

// A name that is not in its list.
inline constexpr std::uint16_t kVarAbsent = 0xFFFF;

// The answer of var_pair for a "_V" variable that does not exist.
inline constexpr ErrCode kVarPairMissing = 181;
inline constexpr std::string_view kVarPairPattern = "_V%s$";

// Hook slot 0, the provider of "_" variables: with kVarHookRead it answers
// the value as a text; with kVarHookWrite it takes `value`, which is also
// the current arena entry during the call. Either answers the error value
// 163 for a name it does not provide; another error value is a failure.
inline constexpr int kVarHookRead = 1;
inline constexpr int kVarHookWrite = 5;
using VarHook = StrVal(int mode, StrVal name, StrVal value);

struct VarRef {
    VarKind kind = VarKind::None;
    std::uint16_t index = kVarAbsent;
};

// The list slot of a kind (0 integers, 1 numbers, 2 texts, 3 arrays), -1
// for a name that is no variable.
int var_list_slot(VarKind kind);

// The name's kind and index; the index is kVarAbsent for a name not in its
// list (nothing is created).
VarRef var_find(StrVal name);

// Finds the name, or appends it to its list. 157 when the list or the
// place for its value cannot grow; 147 for a name that cannot be a
// variable (empty, holding "@", "," or a quote, or starting with ".").
ErrCode var_create(StrVal name, VarRef* out);

// var_store of an integer.
ErrCode var_store_int(StrVal name, std::int32_t value);

// Stores by index into a found or created variable, without asking hook 0.
// The value's type must suit the kind (128 otherwise).
ErrCode var_store_ref(VarRef ref, const Value& value);

// The text variable "_V<n>$": its first byte and the integer read from the
// rest. 181 when the variable does not exist.
struct VarPair {
    char first = 0;
    std::int16_t value = 0;
};
ErrCode var_pair(std::int32_t n, VarPair* out);

// For each data file i = 1..count (names in their order), the integer
// variable named by the file's name in lower case holds i. A failed store
// ends the loop and is the answer.
ErrCode vars_define_files(std::span<const std::string_view> file_names);

}  // namespace vtl::expr
