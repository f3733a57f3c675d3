// Relations between record files. A file's option text defines relation r
// to file t with a pair "tRrKk=expression": the expression, evaluated on
// the file's working record, gives the value to find in file t by its key
// k. A pair is found by its whole key: "1R1K" names only a pair whose key
// begins so and ends with the key number ("11R1K2" and "21R1K1" are other
// relations).
//
//   FILEREL(file; target; relation [; flags [; update]])
//     _RELRES is 0 first. The relation's value is found in the target:
//     flags 4 and 8 together delete the record found (_RELRES 12); while
//     _UPSTAT has bit 32 every record whose key begins with the value gets
//     the update and is rewritten (dat_update_range, inserting with flag
//     4); else
//     flag 2 reads the nearest record (dropped for a blank value unless
//     _SCRSTAT bit 64); unless flag 8, a record found gets the update
//     expression (when given) and is rewritten, and with flag 4 a value not
//     found has the update applied to the target's working record, which
//     is inserted as it stands (no key check; _RELRES 4 when the find was
//     past the end). With flag 2 and _SCRSTAT bit 64 the target is then
//     stepped (back when _LASTKEY is 23), on while flag 8 is set and the
//     update, read as a condition, is false; _RELRES becomes 2 and the
//     _SCRSTAT bit is cleared. An empty value does nothing. While _UPSTAT
//     has bit 4 and flag 4 is given, a function in hook slot 3 takes the
//     whole call instead.
//     The answer is the find's status (0, 1, 2), or the result of the
//     insert, rewrite or delete made (0, or 6 for an inserted duplicate);
//     163 for a relation not defined; failures.
#pragma once

#include <cstdint>
#include <string>

#include "core/errcode.h"
#include "core/strval.h"
#include "expr/language/call_args.h"

namespace vtl::data {

using core::ErrCode;
using core::StrVal;

namespace rel_flag {
inline constexpr int kNear = 0x02;
inline constexpr int kInsert = 0x04;
inline constexpr int kNoWrite = 0x08;
inline constexpr int kDelete = kInsert | kNoWrite;
}  // namespace rel_flag

inline constexpr std::int16_t kRelResInserted = 4;
inline constexpr std::int16_t kRelResDeleted = 12;
inline constexpr std::int16_t kRelResStepped = 2;
inline constexpr std::int16_t kUpStatHooked = 4;
inline constexpr std::int16_t kUpStatRanges = 32;
inline constexpr std::int16_t kScrStatStep = 64;
inline constexpr std::int16_t kLastKeyBack = 23;

// The relation's key expression and key number: 0, or 163 with the
// relation as error text when the file has no such pair.
ErrCode rel_definition(int file, int target, int relation, std::string& expression, int& key);

// The relation's value: its expression evaluated (a number as its
// canonical text). 163, or the expression's failure.
ErrCode rel_key(int file, int target, int relation, std::string& value);

// The relation operation behind FILEREL (see above).
ErrCode rel_find(int file, int target, int relation, int flags, StrVal update);

// FILEREL's arguments as the built-in function gives them.
using RelationHook = ErrCode (*)(const expr::ExprArgs& args, StrVal update);
ErrCode rel_function(const expr::ExprArgs& args, StrVal update);

}  // namespace vtl::data
