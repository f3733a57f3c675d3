// Copying files, whole or from an offset, so that a target is never left
// half written: the source is read read-only (a missing one is 164 and is
// never created), the bytes go to a new file under a temporary name beside
// the target, which is synced, read back and checked against what was
// read, given the source's last-write time, and only then renamed over the
// target. A crash leaves the old target or the new one, and at worst a
// temporary file ("~cp" names) nobody reads.
//
// A copy can also be staged: made and checked under its temporary name and
// put in place later, so that the files of a record file (data and index)
// replace the old ones one right after the other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errcode.h"
#include "core/file_service.h"

namespace vtl::data {

// Told after each piece: the bytes copied so far and the piece's size. A
// non-zero answer stops the copy with that answer (nothing is replaced).
using CopyProgress = core::ErrCode (*)(std::uint64_t total, std::uint32_t piece);

// Bytes read and written at a time.
inline constexpr std::uint32_t kCopyPiece = 0x3000;
// The largest count: everything from the offset to the end of the source.
inline constexpr std::uint64_t kCopyAll = ~std::uint64_t{0};

// What a copy wrote: its size and SHA-256 (lower-case hexadecimal).
struct CopyCheck {
    std::int64_t size = 0;
    std::string sha256;
};

// A copy made under its temporary name and not yet in place.
struct StagedCopy {
    std::string temp;    // runtime path of the temporary file; empty when none
    std::string target;  // runtime path it replaces
    CopyCheck check;
};

// Copies the source's bytes from `source_at` (at most `count` of them) to
// the target at `target_at`: the target's own bytes before that offset are
// kept and nothing of it remains after the copied ones. Answers 0; 163 for
// an empty name; 164 when the source is missing; 175 when refused; 131
// when a piece cannot be read or written, the check fails or the target is
// shorter than `target_at`; or the progress routine's answer. Failures of
// 128 or more are recorded with the file's name.
core::ErrCode file_copy_range(std::string_view source, core::FileOffset source_at, std::string_view target,
                              core::FileOffset target_at, std::uint64_t count, CopyProgress progress,
                              CopyCheck* check = nullptr);

// The whole source over the target (its folder made when missing).
core::ErrCode file_copy(std::string_view source, std::string_view target, CopyProgress progress,
                        CopyCheck* check = nullptr);

// As file_copy, stopping before the rename: the temporary file is synced
// and checked; `out` says where it is. After a failure nothing is left.
core::ErrCode file_copy_stage(std::string_view source, std::string_view target, CopyProgress progress,
                              StagedCopy& out);
// Renames the staged copy over its target (the folder is not synced):
// 0, or 131 recorded with the target's name (the temporary file stays).
core::ErrCode file_copy_commit(StagedCopy& staged);
// Removes a staged copy that will not be used.
void file_copy_discard(StagedCopy& staged);

// The code of a refusal of the system for a file: 164 for a name or folder
// that is not there, 175 for a refusal, else `otherwise`.
core::ErrCode copy_os_code(int error, core::ErrCode otherwise);

}  // namespace vtl::data
