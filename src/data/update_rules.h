// The relational update rules: expressions that keep related files up to
// date when a record is inserted, rewritten or deleted (a customer's
// balance following its invoices). They are read from the application's
// "RELUP.DAT" (its "RELUPSQL.DAT" while _AUXSTAT has bit 2048), each line a
// two-digit file number, a two-digit rule number b and the rule's
// expression. A file's rules are loaded on demand into one table for the
// whole run: the file's base is the table's size before loading, and rule
// b goes to slot base + b (rules of one number joined with ";"). Rule
// lists name absolute slots.
#pragma once

#include <string>
#include <string_view>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::data {

using core::ErrCode;
using core::StrVal;

inline constexpr std::string_view kRulesFile = "RELUP.DAT";
inline constexpr std::string_view kRulesFileSql = "RELUPSQL.DAT";
inline constexpr std::string_view kNoRulesParam = "NONE";
inline constexpr std::int16_t kAuxSqlRules = 2048;

// Loads the file's rules from prefix + the rules file found in the folders
// (a comma list) unless `param` is "NONE" or they are loaded already. A
// missing rules file loads none. 0, or the read's failure (nothing kept).
ErrCode rel_load(int file, std::string_view folders, std::string_view prefix, StrVal param);

// Where a file's rules begin in the rule table (rule n of the file is slot
// base + n), whoever loaded them; -1 when the file has none loaded.
int rel_base(int file);

// Drops the table's slots from `count` on; files whose rules began there
// or later are no longer loaded.
void rel_unload(int count);

// The table's size, and a slot's text (empty when none).
int rel_rule_count();
std::string_view rel_rule(int slot);

}  // namespace vtl::data
