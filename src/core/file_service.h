// The file service: the runtime's only road to the disk. Files are reached
// through small handles (0 to 39) into one table; 0, 1 and 2 are standard
// input, output and error and are never closed. Names are runtime paths
// (code page 1252, "\" separators, perhaps a drive letter) shorter than 384
// characters, passed on as they are: no case change and no joining with a
// folder here; the platform layer finds them on the disk without case.
//
// Failures come back as codes. Any failure of 128 or more on a file, unless
// the handle was opened silent (flag 0x80), also records the file's name as
// the last error text and becomes the pending error with origin Streams
// when none is pending yet. Reaching the end of a file is not a failure:
// reads answer kAtEnd and file_read_line the error value 130, and neither
// is recorded.
//
// Positions and sizes are 64-bit; "current", "end" and "replace" are the
// negative sentinels below and never a real offset.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::core {


using FileHandle = std::uint16_t;
using FileOffset = std::int64_t;

inline constexpr int kFileHandles = 40;
inline constexpr FileHandle kStdIn = 0;
inline constexpr FileHandle kStdOut = 1;
inline constexpr FileHandle kStdErr = 2;
inline constexpr FileHandle kFirstFileHandle = 3;
inline constexpr FileHandle kNoHandle = 0xFFFF;

// File names must be shorter than this.
inline constexpr std::size_t kFileNameLimit = 384;

// Open flags. Bit 0x01 carries no mode of its own: flags 1 open an existing
// file for reading and writing (creating it empty when missing), flags 9
// open it for reading only and never create it.
namespace open_flag {
inline constexpr std::uint8_t kUpdate = 0x01;    // "rb+", created when missing
inline constexpr std::uint8_t kTruncate = 0x02;  // "wb+": emptied or created
inline constexpr std::uint8_t kAppend = 0x04;    // "ab+": every write goes to the end
inline constexpr std::uint8_t kReadOnly = 0x08;  // no "+": never created by the service
inline constexpr std::uint8_t kSilent = 0x80;    // failures are answered, not recorded
inline constexpr std::uint8_t kModeBits = 0x1F;
}  // namespace open_flag

// The name that opens no file: standard output with flags 2, else standard
// input.
inline constexpr std::string_view kConsoleName = "CON";

// Where a read or write happens, besides a real offset.
inline constexpr FileOffset kPosCurrent = -1;  // the handle's current position
inline constexpr FileOffset kPosEnd = -2;      // the end of the file
inline constexpr FileOffset kPosReplace = -3;  // file_save: the whole file is replaced

// file_read's count that asks for one line.
inline constexpr std::uint32_t kReadLine = 0xFFFFFFFF;

// Nothing could be read: the read started at or after the end.
inline constexpr ErrCode kAtEnd = 0xFFFF;

// file_size of a standard stream, which has none.
inline constexpr FileOffset kNoSize = -1;

struct FileOpen {
    FileHandle handle = kNoHandle;
    ErrCode code = 0;
    bool ok() const { return code == 0; }
};

// The outcome of a read or a write: bytes moved and a code (0, kAtEnd or a
// failure).
struct FileIo {
    std::uint32_t bytes = 0;
    ErrCode code = 0;
    bool ok() const { return code == 0; }
};

// Opens a file with the flags above. An existing file is emptied only by
// flag 0x02; a missing one is created for flags 0, 1, 2 and 4 (without
// 0x08). Codes: 163 empty or too long a name, 168 every handle in use, 164
// not found (or no such folder), 175 permission refused.
FileOpen file_open(StrVal name, std::uint8_t flags);

// Frees the handle; 0 for standard streams and handles that are not open.
// A close the system refuses (data that did not reach the disk) gives 137.
ErrCode file_close(FileHandle h);

// Reads `count` bytes (at most the destination's size) at `pos`, or with
// count kReadLine one line into `dest`: its bytes without the line end.
// A line ends at CR LF, else at the earlier of a lone CR or LF; the last
// line needs no end, and a final Ctrl-Z (byte 26) reads as the end of the
// file. The position moves past what was read (past the line end). Codes:
// kAtEnd when the read starts at or after the end, 146 for a line longer
// than the destination (the position stays at the line's start; the error
// text names the file and the line), 136 when the system refuses, 151 for a
// handle that is not open.
FileIo file_read(FileHandle h, FileOffset pos, std::span<char> dest, std::uint32_t count);

// Hands each line from the current position to `each` (its bytes without
// the line end, in `buffer`), until the end of the file, a read failure
// (file_read's code) or the first code `each` answers other than 0.
template <class Each>
ErrCode file_each_line(FileHandle h, std::span<char> buffer, Each&& each) {
    for (;;) {
        const FileIo io = file_read(h, kPosCurrent, buffer, kReadLine);
        if (io.code == kAtEnd) return err::kOk;
        if (io.code != err::kOk) return io.code;
        if (const ErrCode e = each(std::string_view(buffer.data(), io.bytes)); e != err::kOk) return e;
    }
}

// The next line at the current position, built as the current entry of the
// scratch arena (the caller's ScratchScope releases it); the error value
// 130 at the end of the file, 145 when the arena has no room for the line,
// or the code of file_read's failure.
StrVal file_read_line(FileHandle h);

// Writes all of `data` at `pos` (kPosEnd for the end; handles opened with
// flag 0x04 always write at the end) and leaves the position after it.
// Text written to standard output or error goes to the terminal as UTF-8.
// Codes: 137 when the system refuses or writes short, 130 for a negative
// offset, 151 for a handle that is not open. Writing nothing succeeds.
FileIo file_write(FileHandle h, FileOffset pos, std::string_view data);

// As file_write; an error value is answered with its code, unrecorded.
FileIo file_write_value(FileHandle h, FileOffset pos, StrVal value);

// Moves the current position: 0, or 130 for a negative offset or a stream.
ErrCode file_seek(FileHandle h, FileOffset pos);

// The current position; 0 for the standard streams.
FileOffset file_tell(FileHandle h);

// The length of the file, without moving the position; kNoSize for the
// standard streams and handles that are not open.
FileOffset file_size(FileHandle h);

// True when the current position is at or after the end.
bool file_at_end(FileHandle h);

// Cuts the file to `size` bytes: 0, 137 when the system refuses (or the
// size is negative), 151 for a handle that is not open. Counted as a
// write by the failure switch below.
ErrCode file_truncate(FileHandle h, FileOffset size);

// Asks the system to put the file's bytes on the disk: 0 or 137.
ErrCode file_sync(FileHandle h);

// True when the handle is open (the standard streams always are).
bool file_is_open(FileHandle h);

// True when both handles are open on the same file of the disk.
bool file_same(FileHandle a, FileHandle b);

// Takes an exclusive lock of the whole file without waiting; it lasts
// until the handle is closed and no other open of the file (in this
// process or another) can take it meanwhile. 0, or 175 when it is held
// elsewhere or cannot be taken (recorded unless the handle is silent).
ErrCode file_lock(FileHandle h);

// Puts the entries of the folder that holds the named file (names made,
// renamed or removed there) on the disk: 0, or 137 recorded with the name.
ErrCode file_sync_folder(StrVal name);

// The failure switch of the service, for tests and for checks run from
// outside (the environment variable VENTALIO_FAULT, "write:3",
// "rename:1:kill", "write:2:torn", counted from the start of the process):
// the Nth call of a kind fails as the system would (an I/O error, or no
// space left for a write), or the process is killed at that call, or a
// write writes the first half of its bytes and then the process is killed.
// Standard streams are neither counted nor failed.
enum class FileCall : std::uint8_t { Open, Read, Write, Sync, Rename, Remove, Lock };
enum class FileFault : std::uint8_t { Fail, Kill, Torn };

// The nth call of `kind` from now on (1 = the next one); 0 disarms it.
void file_fault_arm(FileCall kind, std::uint32_t nth, FileFault how = FileFault::Fail);
// Disarms every kind, including what VENTALIO_FAULT asked for.
void file_fault_clear();
// Calls of that kind since the process started (a folder sync is a sync).
std::uint64_t file_calls(FileCall kind);

}  // namespace vtl::core
