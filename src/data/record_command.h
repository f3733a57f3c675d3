// The record operation that inserts, rewrites or deletes a file's current
// record and applies the relational update rules with the old record
// (_SGN -1) and the new one (_SGN +1). The flag word:
//   0x0100  rules with the new record      0x0200  rules with the old record
//   flags & 0x0700: 0x0500 insert, 0x0700 rewrite, 0x0600 delete
//   0x0800  check the key first (an insert, (flags >> 8) & 3 == 1, answers
//           5 when key 1's value exists already, unless _UPSTAT bit 64)
//   0x1000  no rules
// A record without key (key 1 blank, or a key expression that gives the
// same on a blank record as on the working record) is not written and gets
// no new-record rules. The rule list expression gives a comma list of rule
// slots; slot 0 comes first. Rules run only while _UPSTAT has bit 1, with
// _UPSTAT bit 32 set as _AUXSTAT bit 2048 meanwhile; the first failing
// rule stops them, its text added to the error text. The working record is
// put back on every path.
#pragma once

#include <cstdint>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::data {

using core::ErrCode;
using core::StrVal;

namespace command_flag {
inline constexpr std::uint16_t kNewRules = 0x0100;
inline constexpr std::uint16_t kOldRules = 0x0200;
inline constexpr std::uint16_t kOperation = 0x0700;
inline constexpr std::uint16_t kInsert = 0x0500;
inline constexpr std::uint16_t kDelete = 0x0600;
inline constexpr std::uint16_t kRewrite = 0x0700;
inline constexpr std::uint16_t kCheckKey = 0x0800;
inline constexpr std::uint16_t kNoRules = 0x1000;
}  // namespace command_flag

inline constexpr std::int16_t kUpStatRules = 1;
inline constexpr std::int16_t kUpStatNoKeyCheck = 64;
inline constexpr std::int16_t kUpStatSqlRules = 32;

// The status of the write (0, 6 for an inserted duplicate, 5 for an
// existing key), or a failure.
ErrCode dat_command(std::uint16_t flags, int file, StrVal rule_list, StrVal key_expression);

// The repeat form: while the condition is true, the assignment is
// evaluated and dat_command runs. 0 at the first false condition, or the
// first failure.
ErrCode dat_command_repeat(StrVal condition, StrVal assignment, std::uint16_t flags, int file, StrVal rule_list,
                           StrVal key_expression);

}  // namespace vtl::data
