// Files of the operating system for the file service: descriptors that are
// opened, read and written at explicit offsets (so reads after writes on one
// descriptor always see the new bytes), synced and closed; the standard
// streams, across which text travels as UTF-8; and the whole-file
// replacement that goes through a synced temporary file in the same folder,
// so that a crash leaves either the old file or the new one, never a mix.
//
// Every open, read, write, sync (of a file or a folder), rename, remove and
// lock of a file is counted from the start of the process, and one switch
// makes the Nth call of one kind fail as the system would (EIO; ENOSPC for
// a write; ENOLCK for a lock), kill the process at that call, or, for a write, write part of
// it and then kill the process: tests arm it with os_fault_arm, child
// processes and users with the environment variable VENTALIO_FAULT
// ("write:3", "sync:2:kill", "write:3:torn"), read at the first call. When
// nothing is armed a call costs one comparison. The standard streams are
// neither counted nor failed.
//
// Paths here are operating-system paths (os_path.h); results are 0 or an
// errno value, counts or -errno.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vtl::platform {

enum class OsOp : std::uint8_t { Open, Read, Write, Sync, Rename, Remove, Lock };
inline constexpr int kOsOpKinds = 7;

enum class OsFaultMode : std::uint8_t {
    Fail,  // the call fails: EIO, ENOSPC for a write, ENOLCK for a lock
    Kill,  // the process is killed (SIGKILL) at the call, before it acts
    Torn,  // a write writes the first half of its bytes, then as Kill
};

// The nth call of `op` from now on (1 = the next one) strikes as `mode`;
// 0 disarms that kind. os_fault_clear disarms every kind (and what
// VENTALIO_FAULT asked for); the counts go on.
void os_fault_arm(OsOp op, std::uint32_t nth, OsFaultMode mode = OsFaultMode::Fail);
void os_fault_clear();

// Calls of that kind since the process started.
std::uint64_t os_call_count(OsOp op);

// Reads a switch setting "KIND:N" or "KIND:N:kill" / "KIND:N:torn" (kinds
// open, read, write, sync, rename, remove, lock): false when it is not one.
bool os_fault_parse(std::string_view text, OsOp& op, std::uint32_t& nth, OsFaultMode& mode);

enum class OsAccess : std::uint8_t { Read, Write, ReadWrite };

struct OsOpenMode {
    OsAccess access = OsAccess::Read;
    bool create = false;    // create when missing; an existing file is kept as it is
    bool truncate = false;  // empty an existing file
    bool append = false;    // every write goes to the end
};

class OsFile {
public:
    OsFile() = default;
    ~OsFile();
    OsFile(OsFile&& other) noexcept;
    OsFile& operator=(OsFile&& other) noexcept;
    OsFile(const OsFile&) = delete;
    OsFile& operator=(const OsFile&) = delete;

    // 0 or errno; a folder is refused with EISDIR.
    int open(const std::string& os_path, const OsOpenMode& mode);
    // Standard input, output or error (0, 1, 2); never closed by this object.
    void attach_standard(int fd);
    // 0 or the errno of a failed close (data that did not reach the disk).
    int close();

    bool is_open() const { return fd_ >= 0; }
    bool seekable() const { return seekable_; }
    bool appending() const { return append_; }
    bool same_file(const OsFile& other) const;
    // The system's descriptor, for a mapping of the file (os_map.h); -1 when closed.
    int descriptor() const { return fd_; }

    // Up to n bytes at the offset: the count (0 at the end) or -errno.
    std::int64_t read_at(std::int64_t offset, char* dest, std::size_t n);
    // A read of this file served from elsewhere (a mapping of it) counts as
    // one read call, and an injected failure strikes it as it would strike
    // read_at: 0, or -errno for the failure.
    std::int64_t count_read();
    // One character of standard input as a code page 1252 byte: 1, 0 at the
    // end, or -errno.
    std::int64_t read_char(char& out);
    // All of `data` at the offset: its length or -errno.
    std::int64_t write_at(std::int64_t offset, std::string_view data);
    // All of `data` at the end of the file: the new end or -errno.
    std::int64_t append(std::string_view data);
    // All of `data` to a standard stream, as UTF-8: its length or -errno.
    std::int64_t write_stream(std::string_view data);
    // The length of the file or -errno.
    std::int64_t size() const;
    int sync();
    // Cuts the file to `size` bytes (a longer file keeps its bytes up to
    // there; a shorter one is not lengthened by more than the system does):
    // 0 or errno. Counted as a write; a torn one kills without cutting.
    int truncate(std::int64_t size);
    // Takes an exclusive lock of the whole file without waiting (flock: it
    // belongs to this open of the file and goes with its close): 0,
    // EWOULDBLOCK when another open of the file holds it, or errno.
    int try_lock();

private:
    void reset();

    int fd_ = -1;
    bool owned_ = false;
    bool seekable_ = false;
    bool append_ = false;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    int held_byte_ = -1;  // a byte of standard input read ahead of its character
};

// Writes `data` as the whole content of the file: a temporary file in the
// same folder is written, synced and renamed over the old one (whose
// permissions it takes). 0 or errno; on failure the old file is untouched
// and the temporary file is gone.
int os_replace_file(const std::string& os_path, std::string_view data);

// 0 or errno.
int os_remove(const std::string& os_path);
// With no_replace an existing new name is refused with EEXIST, in one step
// with the rename (never a look followed by a rename).
int os_rename(const std::string& from, const std::string& to, bool no_replace);
// Puts the folder's entries (names made, renamed, removed) on the disk:
// 0 or errno. Counted as a sync.
int os_sync_folder(const std::string& os_folder);
// The folder of a path ("." for a bare name).
std::string os_folder_of(const std::string& os_path);
// Creates a new empty file; EEXIST when the name is taken.
int os_create_new(const std::string& os_path);

// Lock files: a file whose presence tells that some process holds what it
// stands for, and which that process keeps open and locked (flock) for as
// long as it holds it, so that one left by a process that died can be told
// from one held by a living owner.
//
// os_lock_file_take makes it with an exclusive create and writes `content`
// into it; when the name is taken it tries the existing file's lock: held,
// the answer is EWOULDBLOCK (a living owner); free, the owner is gone and
// the file is taken over (its content written again). After locking, the
// path must still name the locked file (its owner may have removed it in
// the meantime), else it starts again. 0 and the held descriptor in
// `held`, or errno.
int os_lock_file_take(const std::string& os_path, std::string_view content, int& held);
// True when the lock file exists and a living owner holds it.
bool os_lock_file_held(const std::string& os_path);
// Removes the lock file (while still holding it), then lets it go.
void os_lock_file_release(const std::string& os_path, int held);

// Creates a new empty file in `os_folder` under a name no one else holds:
// `prefix`, six letters or digits, then `suffix`, made and taken in one
// step. 0 and the name (without the folder) in `name_out`, or errno.
int os_create_temp(const std::string& os_folder, std::string_view prefix, std::string_view suffix,
                   std::string& name_out);

}  // namespace vtl::platform
