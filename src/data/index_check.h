// Checking a record file's index file against its data file before the
// index is used. Every size is worked out in 64-bit arithmetic and checked
// against the real files before anything is allocated, so an index that
// claims four thousand million records costs nothing but its eight bytes.
//
// A sound pair: the index holds exactly 8 + 4F + 4NK bytes; the data file
// holds exactly N + F whole records; every number is below that count;
// each key list holds the same N record numbers, each once; the free
// numbers are distinct, on no list, and name deleted records (first byte
// ESC). A missing, empty or short index is sound only beside an empty data
// file.
//
// Which records are deleted and whether the lists are in key order is only
// known by reading the data file. When the data file is small (at most
// kWholeCheckBytes) it is read whole, once, and both are checked: a listed
// record must not be deleted and each list must be in ascending key order.
// A larger file only has its free records' first bytes read; an unsorted
// list there is used as it is (searches then miss records but read and
// write nothing out of place) until a reorganisation.
//
// While another process is writing the pair (its mark is present and its
// writer alive) the data file may run ahead of the index as saved: only
// the structure is checked then, and the index is used as saved.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/errcode.h"

namespace vtl::data {

struct FileRef;

// What is wrong with an index, the first thing found.
enum class IndexFault : std::uint8_t {
    None,
    Missing,        // no counts beside a non-empty data file
    Size,           // not exactly 8 + 4F + 4NK bytes
    TornRecord,     // the data file ends inside a record
    Count,          // the data file does not hold N + F records
    OutOfRange,     // a number at or past the data file's record count
    Repeated,       // a list holds a record twice, or one another list lacks
    FreeInUse,      // a free number that is listed, freed twice or not deleted
    ListedDeleted,  // a listed record that is deleted
    Unsorted,       // a list out of key order
};

// A short description of the fault for the error log (code page 1252).
std::string_view index_fault_text(IndexFault fault);

// How much to check.
enum class CheckDepth : std::uint8_t {
    Whole,      // a pair nobody is writing: everything above
    Structure,  // a living writer's pair: sizes, ranges and lists only
};

// Data files up to this size are read whole by the check.
inline constexpr std::uint64_t kWholeCheckBytes = 8u << 20;

// The most records a data file can hold: record numbers are 32-bit and the
// highest number means "none".
inline constexpr std::uint64_t kMaxRecordCount = 0xFFFFFFFFu;

// The index file as read: the counts and the numbers in file order (the F
// free numbers, then each key's list of N).
struct IndexImage {
    std::uint32_t f = 0;
    std::uint32_t n = 0;
    std::vector<std::uint32_t> numbers;

    std::span<const std::uint32_t> free_list() const { return {numbers.data(), f}; }
    std::span<const std::uint32_t> lists() const { return std::span<const std::uint32_t>(numbers).subspan(f); }
};

struct IndexCheck {
    IndexFault fault = IndexFault::None;
    IndexImage image;  // the index, when sound
};

// Checks the index of an open file (through its data and index handles).
// 0 with `out.fault` telling what was found; a failed read answers its code
// (130 for the index, 136 for the data file, with the file's name), and a
// data file of more than kMaxRecordCount records 130.
core::ErrCode dat_index_check(const FileRef& ref, CheckDepth depth, IndexCheck& out,
                              std::uint64_t whole_limit = kWholeCheckBytes);

}  // namespace vtl::data
