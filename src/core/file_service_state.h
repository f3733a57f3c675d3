// The handle table of the file service and the helpers its operations
// share: name checks, the mapping of system errors to codes, and the
// recording of a failure as the last error text and the pending error.
// Only the file service's own files and the core's context include this.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/file_service.h"
#include "platform/os_file.h"

namespace vtl::core {

// Bytes a handle reads ahead, so that lines and small records do not cost
// one system call each.
inline constexpr std::size_t kReadAhead = 8192;

inline constexpr char kCtrlZ = 26;

struct FileSlot {
    platform::OsFile file;
    bool open = false;
    std::uint8_t flags = 0;
    FileOffset pos = 0;
    std::uint32_t line = 0;  // lines read since the start of the file, for error texts
    int held = -1;           // a stream's byte read past a lone CR
    FileOffset tail_size = -1;  // the size at which the last byte was looked at
    bool tail_ctrl_z = false;   // and whether it was a Ctrl-Z
    FileOffset ahead_at = 0;
    std::uint32_t ahead_len = 0;
    FileOffset read_end = 0;    // where the last read of counted bytes ended
    std::array<char, kReadAhead> ahead{};
    std::array<char, kFileNameLimit> name{};
    std::uint16_t name_len = 0;

    std::string_view name_view() const { return std::string_view(name.data(), name_len); }
};

// The file service's share of the process: one table of handles, its
// standard streams set up at first use.
struct FileServiceState {
    std::array<FileSlot, kFileHandles> slots;
    bool ready = false;
};

FileServiceState& file_service_state();

// The slot of an open handle (the standard streams always are), or null.
FileSlot* file_slot(FileHandle h);

// For a failure of 128 or more, unless `flags` holds kSilent: the pending
// error becomes (code, Streams) when none is pending, and `text` becomes
// the last error text. Answers the code.
ErrCode file_record(std::string_view text, ErrCode code, std::uint8_t flags);

// The code of a system error: 164 for a name or folder that is not there,
// 175 for a refusal, 165 for a name that is taken, else `otherwise`.
ErrCode file_os_code(int error, ErrCode otherwise);

// 0 for a usable name; the code of an error value; 163 for an empty name
// or one of kFileNameLimit characters or more (recorded unless silent).
ErrCode file_check_name(StrVal name, std::uint8_t flags);

// The operating-system path of a runtime name (found without case).
std::string file_os_path(StrVal name);

// Forgets what every handle on the same file as `written` read ahead or
// knew of its last byte.
void file_forget_ahead(const FileSlot& written);

}  // namespace vtl::core
