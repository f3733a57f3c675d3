// Positioning a record file: finding a key value, moving to the first,
// last, next or previous entry of the current key's list, and what the
// position stands for. Every positioning answers a status (0 found, 1
// nearest, 2 nothing there, 3 cleared), stores it as the file's status and,
// when it lands on a record, reads it into the whole buffer. A file opened
// without index has no position: its key operations answer 168.
#pragma once

#include <cstdint>

#include "core/errcode.h"
#include "core/strval.h"
#include "data/file_ref.h"

namespace vtl::data {

using core::ErrCode;
using core::StrVal;

inline constexpr int kKeepKey = 0xFFFF;

// Find flags.
namespace find_flag {
inline constexpr std::uint8_t kKeyFill = 0x01;  // no match: clear and fill the key's fields
inline constexpr std::uint8_t kNear = 0x02;     // also read the record on status 1
}  // namespace find_flag

// Move flags: 0x01 clear, 0x02 near; the bits of 0x34 choose the move.
namespace move_flag {
inline constexpr std::uint8_t kClear = 0x01;
inline constexpr std::uint8_t kNear = 0x02;
inline constexpr std::uint8_t kBackwards = 0x04;
inline constexpr std::uint8_t kMoveBits = 0x34;
inline constexpr std::uint8_t kNext = 0x10;
inline constexpr std::uint8_t kPrevious = 0x14;
inline constexpr std::uint8_t kBottom = 0x20;
inline constexpr std::uint8_t kTop = 0x24;
inline constexpr std::uint8_t kScanFirst = 0x80;
}  // namespace move_flag

// Makes the key current for a search (kKeepKey keeps it; a current key of
// 0 counts as 1): 168 for a key above the file's key count.
ErrCode dat_use_key(FileRef& ref, int key);

// Makes the key current (kKeepKey keeps it; a current key of 0 counts as
// 1) and finds the value in its list: the first entry whose key begins
// with the value (status 0), else the next greater (1) or the end (2). On
// 0, or 1 with near, the record is read. 168 for a key above the file's
// key count. Otherwise, with flag 0x01, the buffer is cleared and the
// value put into the key's fields (dat_key_fill); else the buffer is left
// as it was.
ErrCode dat_find(int file, int key, StrVal value, std::uint8_t flags);

// Moves as the flags say. With no entries the status is 2; before the
// start, position 0 and status 1; past the end, the last entry and status
// 2. On 0, or 1 with near, the record is read; otherwise the buffer is
// cleared to spaces and holds no record.
ErrCode dat_move(int file, std::uint8_t flags);

// The record number at the current position of the current key, or
// kNoRecord (0xFFFFFFFF) when the position is on no entry.
std::uint32_t dat_record_number(int file);

// The status of the file's last positioning or change, as IER reads it:
// 2 for a file that is not open or not declared.
std::uint16_t dat_status(int file);

// True when the reference names a declared file that is open.
bool dat_is_open(int file);

// The number of records: for a file opened without index the data file's
// size divided by L; otherwise the entries of the current key whose key is
// not below " ", found by one search without reading the records and
// without moving the file. 169 for a file that is not open.
ErrCode dat_record_count(int file, std::uint32_t& count);

}  // namespace vtl::data
