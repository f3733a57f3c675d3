// Whole files by name: loading a file (or a piece of it) as one text,
// loading it with its line ends replaced, saving bytes into it, its size,
// whether it exists, removing and renaming it, and loading the lines of a
// line file into a queue of the environment table, kept by the number
// field that the file's line layout places.
//
// Texts come back in the scratch arena at the caller's level (valid until
// the caller releases to a mark at or below them), or as error values.
// A failure to open records the name as the last error text, as file_open
// does (file_service.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/file_service.h"

namespace vtl::core {

// file_load's count for "to the end of the file".
inline constexpr std::int64_t kLoadAll = -1;

// The bytes from `pos` (kPosCurrent counts as 0): `count` of them, or all
// to the end with kLoadAll. Error values: the open's code; 146 for more
// than 65535 bytes; 145 when the arena has no room; 0xFFFF when the file
// holds fewer bytes than asked; 136 when the system refuses.
StrVal file_load(StrVal name, FileOffset pos, std::int64_t count);

// The whole file with every line end (CR LF, LF or a lone CR) replaced by
// `separator` and a final Ctrl-Z dropped. Errors as file_load; 146 when the
// result is longer than 65535 bytes.
StrVal file_load_text(StrVal name, std::string_view separator);

// Writes `data` into the file at `pos` (kPosEnd: at the end); a missing
// file is created, an existing one is not emptied. With kPosReplace the
// data becomes the whole file: it is written to a temporary file in the
// same folder, synced and renamed over the old one, so that a crash leaves
// the old file or the new one, never a mix. Answers 0 when every byte is
// written; the open's code (164, 175) when the file or its folder cannot
// be reached; 131, with the name as error text, when writing fails.
ErrCode file_save(StrVal name, FileOffset pos, std::string_view data);

// As file_save with kPosReplace (a temporary file written, synced and
// renamed over the old one, then the folder synced), for callers that
// report a failure in their own terms: the code is answered, nothing is
// recorded. 131 when a write, sync or rename fails.
ErrCode file_replace_unrecorded(StrVal name, std::string_view data);

// The size in bytes; 0 when the file cannot be opened (nothing recorded).
FileOffset file_size_by_name(StrVal name);

// True when the name (found without case) is an existing entry.
bool file_exists(StrVal name);

// 0; 164 for a missing file (callers that only want it gone ignore it);
// 175 when refused; 163 for a bad name. Nothing is recorded.
ErrCode file_remove(StrVal name);

// 0; 164 when the old name is missing; 165 when the new name exists (an
// existing file is never replaced); 175 when refused. A new name that
// differs from the old one only in case renames the file to that spelling.
// Nothing is recorded.
ErrCode file_rename(StrVal old_name, StrVal new_name);

// How a line file places its number field and the text kept of a line.
// Columns are 1-based; layouts above 6 (or negative) count as 0.
inline constexpr int kLineLayouts = 7;

// No line was kept.
inline constexpr ErrCode kNoLines = 0xFFFF;

struct FileLines {
    std::uint16_t count = 0;  // lines appended to the queue
    ErrCode code = 0;         // 0, kNoLines, or the failure that stopped the load
};

// Appends to the environment table's `section` the text of every line whose
// number field reads as `wanted` (an empty or unreadable field reads as 0):
//   0 no field, the whole line      4 columns 1-2, text from column 3
//   1 columns 1-2, text from col 4  5 no field, the whole line
//   2 columns 2-3, text from col 4  6 columns 1-5, the whole line
//     up to the last character
//   3 columns 1-4, text from col 6
// The file is opened read only and silently; a name without a folder part
// that is not found is looked for in each folder of the definitions folder
// list (environment slot 0, 5). Codes: the open's (164, nothing recorded),
// kNoLines, or the failure of a line read or of the table.
FileLines file_load_lines(StrVal name, int layout, std::int32_t wanted, int section);

}  // namespace vtl::core
