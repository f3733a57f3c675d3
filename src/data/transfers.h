// Transfers that fill a target file's working record by expressions and
// insert it with its new-record rules (dat_command 0x0500): a scan driven
// by conditions, and one over a selection of another file. The write step
// of both: the write condition (empty is true) decides; true inserts into
// the target and the insert's result is the step's, false is 127 (the
// record is skipped quietly), a failure is the step's result; without a
// target the step is 0.
#pragma once

#include <cstdint>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::data {

using core::ErrCode;
using core::StrVal;

inline constexpr int kNoTarget = 0;

struct ScanInsert {
    int target = kNoTarget;
    StrVal start_condition{"", 0};
    StrVal record_condition{"", 0};
    StrVal write_condition{"", 0};
    StrVal end_condition{"", 0};
    StrVal rule_list{"", 0};
    // Called after each insert with the target; its answer becomes the
    // pass's result.
    ErrCode (*per_insert)(int target) = nullptr;
    // Called after each pass below 122; a cancel (122 or more) ends it.
    ErrCode (*progress)() = nullptr;
};

// Unless the start condition is true nothing is done (its failure is the
// answer). Then pass after pass: the record condition, when true, runs the
// write step (0 counts one); the callbacks; a pass's result above 121 ends
// the transfer, else the end condition does unless it is false (0). `count`
// is the number of inserts (of true record conditions without a target).
// 0, or the last result when it is 128 or more.
ErrCode dat_scan_insert(const ScanInsert& scan, std::uint32_t& count);

struct SelectInsert {
    int file = 0;
    int key = 0;
    StrVal start{"", 0};
    StrVal limit{"", 0};
    StrVal condition{"", 0};
    int accumulator_base = 0;   // 0: evaluate the expression instead
    StrVal expression{"", 0};
    int target = kNoTarget;
    StrVal write_condition{"", 0};
    StrVal rule_list{"", 0};
};

// A selection of the file (start value as it is, limit, condition); for
// each record read into the working record: with an accumulator base b,
// each numeric field i adds its value to accumulator b + i - 1 (cleared
// first); else the expression is evaluated (a text or a failure skips the
// record). Each record not skipped gets the write step. The selection is
// released in every case. 0, 2 when nothing qualifies, or the last result
// of 128 or more.
ErrCode dat_select_insert(const SelectInsert& transfer);

}  // namespace vtl::data
