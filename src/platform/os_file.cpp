/*
 * Carries out the file service on POSIX descriptors, with one switch that can make any counted
 * call fail or kill the process. Each counted call first passes injected(), which raises that
 * kind's tally in the shared context and, when the tally reaches the armed count, hands strike()
 * the mode to act on. OsFile keeps apart descriptors it opened itself (owned, counted, bytes as
 * they are) from attached standard streams (uncounted, text converted between code page 1252 and
 * UTF-8). The free functions build whole-file replacement, no-replace renames and flock-held lock
 * files from the same counted calls.
 */
#include "platform/os_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <optional>

#include "platform/context.h"
#include "platform/text_codec.h"

namespace vtl::platform {

namespace {

// The tallies and armed settings live in the shared context, so every OsFile and every free
// function here counts into the same per-kind figures.
FileFaults& faults() { return context().faults; }

// Indexed by OsOp's value, and os_fault_parse matches KIND against these, so the order must follow
// the enum.
constexpr std::string_view kOpNames[kOsOpKinds] = {"open", "read", "write", "sync", "rename", "remove", "lock"};
constexpr char kFaultVariable[] = "VENTALIO_FAULT";

// SIGKILL stops the process with no handler, atexit or buffer flush running; _exit follows so the
// function keeps its noreturn promise even if kill returns.
[[noreturn]] void die_now() {
    ::kill(::getpid(), SIGKILL);
    ::_exit(137);
}

// What VENTALIO_FAULT asks for, counted from the start of the process.
void read_environment(FileFaults& f) {
    // Set before parsing, so an unset or malformed variable is never read a second time. Every
    // kind is disarmed, then only the one named is armed, at an absolute count: "write:3" strikes
    // the third write of the process, not the third from now.
    f.environment_read = true;
    f.strike_at.fill(0);
    const char* text = std::getenv(kFaultVariable);
    OsOp op;
    std::uint32_t nth;
    OsFaultMode mode;
    if (text == nullptr || !os_fault_parse(text, op, nth, mode)) return;
    const auto k = static_cast<std::size_t>(op);
    f.strike_at[k] = nth;
    f.mode[k] = mode;
}

// The armed call of `op` has come (or the first call of any kind, which
// reads the environment first): the mode to act on, or nothing.
std::optional<OsFaultMode> strike(FileFaults& f, std::size_t k) {
    // The first strike also reads the variable, which replaces strike_at, so the call goes on only
    // when the new setting names this very call: "open:1" at the first open matches calls of 1.
    if (!f.environment_read) {
        read_environment(f);
        if (f.strike_at[k] != f.calls[k]) return std::nullopt;
    }
    // Disarmed before acting, so each arming strikes once; later calls of the kind pass until
    // armed again.
    f.strike_at[k] = 0;
    // Kill dies here, before the caller performs the operation.
    if (f.mode[k] == OsFaultMode::Kill) die_now();
    return f.mode[k];
}

// Counts a call of `op`: how it is to fail, or nothing.
inline std::optional<OsFaultMode> injected(OsOp op) {
    FileFaults& f = faults();
    const auto k = static_cast<std::size_t>(op);
    // The count includes this call, so strike_at N means the Nth call; with strike_at 0 no count
    // from 1 upward matches, so a disarmed kind costs only this comparison.
    if (++f.calls[k] != f.strike_at[k]) return std::nullopt;
    return strike(f, k);
}

// Writes everything or answers -errno. Writes to a file (`counted`) go
// through the failure switch.
std::int64_t write_all(int fd, std::string_view data, std::int64_t offset, bool positioned, bool counted = true) {
    std::size_t done = 0;
    while (done < data.size()) {
        if (counted) {
            if (const std::optional<OsFaultMode> m = injected(OsOp::Write)) {
                // A failed write reports a full disk rather than EIO.
                if (*m == OsFaultMode::Fail) return -ENOSPC;
                // Torn: the first half reaches the file, then the process dies.
                const std::size_t half = (data.size() - done) / 2;
                // With 10 bytes left, 5 are written and the process dies; with 1 byte left half is
                // 0, so it dies without writing. The result is ignored since the process dies
                // next.
                if (half > 0) {
                    if (positioned)
                        (void)::pwrite(fd, data.data() + done, half,
                                       static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
                    else
                        (void)::write(fd, data.data() + done, half);
                }
                die_now();
            }
        }
        const ssize_t n = positioned ? ::pwrite(fd, data.data() + done, data.size() - done,
                                                static_cast<off_t>(offset + static_cast<std::int64_t>(done)))
                                     : ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -errno;
        }
        // A write that takes no bytes would loop forever, so it is reported as EIO.
        if (n == 0) return -EIO;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

std::int64_t read_byte(int fd, char& out) {
    for (;;) {
        const ssize_t n = ::read(fd, &out, 1);
        if (n >= 0) return n;
        if (errno != EINTR) return -errno;
    }
}

// Continuation bytes and ASCII count as 1, and any lead from 0xF0 up as 4: 0xC3 gives 2, 0xE2
// gives 3.
int utf8_length(unsigned char lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

mode_t default_mode() {
    // umask can only be read by setting it, so it is set to 0 and put back at once. With a mask of
    // 022 the result is 0644, what open with 0666 would give.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void os_fault_arm(OsOp op, std::uint32_t nth, OsFaultMode mode) {
    FileFaults& f = faults();
    // The environment is read first, so a later first strike cannot overwrite this arming. The
    // count is relative: after 5 opens, nth 2 strikes the 7th.
    if (!f.environment_read) read_environment(f);
    const auto k = static_cast<std::size_t>(op);
    f.strike_at[k] = nth == 0 ? 0 : f.calls[k] + nth;
    f.mode[k] = mode;
}

void os_fault_clear() {
    FileFaults& f = faults();
    // Marked read so VENTALIO_FAULT is never read afterwards; the tallies go on.
    f.environment_read = true;
    f.strike_at.fill(0);
    f.mode.fill(OsFaultMode::Fail);
}

std::uint64_t os_call_count(OsOp op) { return faults().calls[static_cast<std::size_t>(op)]; }

bool os_fault_parse(std::string_view text, OsOp& op, std::uint32_t& nth, OsFaultMode& mode) {
    // "sync:2:kill" splits into kind "sync", count "2" and mode "kill"; with no third part, or
    // "fail", the mode is Fail. The outputs are written only when everything is accepted.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view kind = text.substr(0, colon);
    std::string_view rest = text.substr(colon + 1);
    std::string_view how;
    if (const std::size_t second = rest.find(':'); second != std::string_view::npos) {
        how = rest.substr(second + 1);
        rest = rest.substr(0, second);
    }
    int found = -1;
    // Kinds are matched exactly, so "Write:1" is refused.
    for (int i = 0; i < kOsOpKinds; ++i)
        if (kOpNames[i] == kind) found = i;
    if (found < 0) return false;
    std::uint32_t n = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    // The count must be all digits, fit in 32 bits and not be 0: "3x", "+3" and "0" are refused. A
    // fourth part such as "write:3:kill:x" leaves how as "kill:x", which is refused.
    if (ec != std::errc() || end != rest.data() + rest.size() || n == 0) return false;
    OsFaultMode m = OsFaultMode::Fail;
    if (how == "kill") m = OsFaultMode::Kill;
    else if (how == "torn") m = OsFaultMode::Torn;
    else if (!how.empty() && how != "fail") return false;
    // Only a write can be torn.
    if (m == OsFaultMode::Torn && found != static_cast<int>(OsOp::Write)) return false;
    op = static_cast<OsOp>(found);
    nth = n;
    mode = m;
    return true;
}

OsFile::~OsFile() { close(); }

// The members' default values leave a closed object first, so the close inside the assignment does
// nothing.
OsFile::OsFile(OsFile&& other) noexcept { *this = std::move(other); }

// The source is reset after its fields are taken, so its destructor will not close the descriptor
// now held here.
OsFile& OsFile::operator=(OsFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        owned_ = other.owned_;
        seekable_ = other.seekable_;
        append_ = other.append_;
        dev_ = other.dev_;
        ino_ = other.ino_;
        held_byte_ = other.held_byte_;
        other.reset();
    }
    return *this;
}

void OsFile::reset() {
    fd_ = -1;
    owned_ = false;
    seekable_ = false;
    append_ = false;
    dev_ = 0;
    ino_ = 0;
    held_byte_ = -1;
}

int OsFile::open(const std::string& os_path, const OsOpenMode& mode) {
    // Any current file is closed first, so a failed open leaves the object closed; an injected
    // failure returns before any system call.
    close();
    if (injected(OsOp::Open)) return EIO;
    int flags = O_CLOEXEC;
    switch (mode.access) {
        case OsAccess::Read: flags |= O_RDONLY; break;
        case OsAccess::Write: flags |= O_WRONLY; break;
        case OsAccess::ReadWrite: flags |= O_RDWR; break;
    }
    if (mode.create) flags |= O_CREAT;
    if (mode.truncate) flags |= O_TRUNC;
    if (mode.append) flags |= O_APPEND;
    const int fd = ::open(os_path.c_str(), flags, 0666);
    if (fd < 0) return errno;
    struct stat st;
    // fstat on the descriptor, not stat on the path, so the checks and the identity belong to what
    // was opened even if the path changes meanwhile.
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return e;
    }
    // A folder can be opened read only, so it is refused here, after the open.
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return EISDIR;
    }
    fd_ = fd;
    owned_ = true;
    // Pipes, FIFOs and character devices are not seekable: reads ignore the offset and size
    // answers ESPIPE.
    seekable_ = S_ISREG(st.st_mode) || S_ISBLK(st.st_mode);
    append_ = mode.append;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    return 0;
}

void OsFile::attach_standard(int fd) {
    close();
    // Not owned: close leaves the stream open, same_file never matches it, and reads and writes
    // convert text.
    fd_ = fd;
    owned_ = false;
    seekable_ = false;
}

int OsFile::close() {
    int result = 0;
    // EINTR from close is not reported, and the object is reset whatever close answered.
    if (fd_ >= 0 && owned_ && ::close(fd_) != 0 && errno != EINTR) result = errno;
    reset();
    return result;
}

bool OsFile::same_file(const OsFile& other) const {
    return is_open() && other.is_open() && owned_ && other.owned_ && dev_ == other.dev_ && ino_ == other.ino_;
}

std::int64_t OsFile::read_at(std::int64_t offset, char* dest, std::size_t n) {
    if (fd_ < 0) return -EBADF;
    if (n == 0) return 0;
    // An empty read returns before counting; standard streams are never counted.
    if (owned_ && injected(OsOp::Read)) return -EIO;
    for (;;) {
        // A short count is returned as is, not looped over.
        const ssize_t got = seekable_ ? ::pread(fd_, dest, n, static_cast<off_t>(offset)) : ::read(fd_, dest, n);
        if (got >= 0) return got;
        if (errno != EINTR) return -errno;
    }
}

std::int64_t OsFile::count_read() {
    if (fd_ < 0) return -EBADF;
    // Counts one read without touching the descriptor.
    if (owned_ && injected(OsOp::Read)) return -EIO;
    return 0;
}

std::int64_t OsFile::read_char(char& out) {
    if (fd_ < 0) return -EBADF;
    if (owned_ && injected(OsOp::Read)) return -EIO;
    char lead;
    // A byte held back by the previous character becomes this character's lead.
    if (held_byte_ >= 0) {
        lead = static_cast<char>(held_byte_);
        held_byte_ = -1;
    } else if (std::int64_t n = read_byte(fd_, lead); n <= 0) {
        return n;
    }
    if (owned_) {  // a device or a pipe opened by name: bytes as they come
        out = lead;
        return 1;
    }
    // A standard stream's character is its lead byte plus up to length minus one continuation
    // bytes; a byte that does not continue it ends the sequence and is held for the next call, and
    // end of input keeps what came. If nothing converts, '?' stands for it.
    std::string utf8(1, lead);
    const int length = utf8_length(static_cast<unsigned char>(lead));
    while (static_cast<int>(utf8.size()) < length) {
        char next;
        const std::int64_t n = read_byte(fd_, next);
        if (n < 0) return n;
        if (n == 0) break;
        if ((static_cast<unsigned char>(next) & 0xC0) != 0x80) {
            held_byte_ = static_cast<unsigned char>(next);
            break;
        }
        utf8 += next;
    }
    const std::string text = utf8_to_cp1252(utf8);
    out = text.empty() ? '?' : text.front();
    return 1;
}

std::int64_t OsFile::write_at(std::int64_t offset, std::string_view data) {
    if (fd_ < 0) return -EBADF;
    // The offset is ignored for a standard stream, the write is uncounted, and success reports the
    // length of the caller's bytes, not of the UTF-8 form.
    if (!owned_) {
        const std::string utf8 = cp1252_to_utf8(data);
        const std::int64_t n = write_all(fd_, utf8, 0, false, false);
        return n < 0 ? n : static_cast<std::int64_t>(data.size());
    }
    // Positioned only when seekable and not appending; under O_APPEND the system puts the bytes at
    // the end anyway.
    return write_all(fd_, data, offset, seekable_ && !append_);
}

std::int64_t OsFile::append(std::string_view data) {
    if (fd_ < 0) return -EBADF;
    // Without O_APPEND the end is taken from size: a 100-byte file appended with 20 bytes is
    // written at 100 and gives 120. A pipe's end counts as 0, so the answer is the data length.
    if (!seekable_ || !append_) {
        const std::int64_t end = seekable_ ? size() : 0;
        if (end < 0) return end;
        const std::int64_t n = write_at(end, data);
        return n < 0 ? n : end + n;
    }
    // Opened for appending: the system puts every write at the end.
    const std::int64_t n = write_all(fd_, data, 0, false);
    // The new end comes from fstat, so it includes what other writers appended in between.
    if (n < 0) return n;
    return size();
}

std::int64_t OsFile::size() const {
    if (fd_ < 0) return -EBADF;
    if (!seekable_) return -ESPIPE;
    struct stat st;
    if (::fstat(fd_, &st) != 0) return -errno;
    return static_cast<std::int64_t>(st.st_size);
}

int OsFile::sync() {
    if (fd_ < 0) return EBADF;
    // A standard stream answers 0 uncounted; an owned pipe is counted but not synced.
    if (!owned_) return 0;
    if (injected(OsOp::Sync)) return EIO;
    if (!seekable_) return 0;
    return ::fsync(fd_) == 0 ? 0 : errno;
}

int OsFile::truncate(std::int64_t size) {
    if (fd_ < 0) return EBADF;
    // Refused before counting. As a counted write, Fail answers EIO rather than ENOSPC, and Kill
    // and Torn both die before cutting.
    if (!owned_ || !seekable_ || size < 0) return EINVAL;
    if (const std::optional<OsFaultMode> m = injected(OsOp::Write)) {
        if (*m == OsFaultMode::Fail) return EIO;
        die_now();
    }
    while (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

int OsFile::try_lock() {
    if (fd_ < 0) return EBADF;
    // Counted even for a standard stream. The flock lock belongs to this open, so another OsFile
    // on the same file, even in this process, gets EWOULDBLOCK.
    if (injected(OsOp::Lock)) return ENOLCK;
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno != EINTR) return errno == EAGAIN ? EWOULDBLOCK : errno;
    }
}

std::string os_folder_of(const std::string& os_path) {
    // "/a/b" gives "/a", "/b" gives "/", "b" gives "." and "a/b/" gives "a/b".
    const std::size_t slash = os_path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return os_path.substr(0, slash == 0 ? 1 : slash);
}

int os_sync_folder(const std::string& os_folder) {
    // Counted before opening; O_DIRECTORY refuses a path that is not a folder. The close result is
    // ignored.
    if (injected(OsOp::Sync)) return EIO;
    const int fd = ::open(os_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

int os_replace_file(const std::string& os_path, std::string_view data) {
    const std::size_t slash = os_path.find_last_of('/');
    const std::string folder = os_folder_of(os_path);
    const std::string name = slash == std::string::npos ? os_path : os_path.substr(slash + 1);
    // A path ending in '/' has no name and is refused.
    if (name.empty()) return EISDIR;
    // The temporary file sits beside the target, so the rename stays on one file system:
    // "/d/f.txt" gives "/d/.f.txt.vtlXXXXXX", whose six X's mkostemp fills.
    std::string temp = (slash == std::string::npos ? std::string() : os_path.substr(0, slash + 1)) + "." + name + ".vtlXXXXXX";

    if (injected(OsOp::Open)) return EIO;
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return errno;

    // mkostemp creates mode 0600; the file takes the old file's mode bits, or what a plain create
    // would give when there is none. The fchmod result is ignored.
    struct stat st;
    ::fchmod(fd, ::stat(os_path.c_str(), &st) == 0 ? (st.st_mode & 07777) : default_mode());

    int result = 0;
    // Each step runs only if all before succeeded: write, sync, close, rename, each counted, so a
    // test can strike any of them.
    if (const std::int64_t n = write_all(fd, data, 0, false); n < 0) result = static_cast<int>(-n);
    if (result == 0) result = injected(OsOp::Sync) ? EIO : (::fsync(fd) == 0 ? 0 : errno);
    if (::close(fd) != 0 && result == 0 && errno != EINTR) result = errno;
    if (result == 0) result = injected(OsOp::Rename) ? EIO : (::rename(temp.c_str(), os_path.c_str()) == 0 ? 0 : errno);
    // Until the rename the target is untouched. A failed folder sync still returns its errno,
    // though the new content already stands under the name.
    if (result != 0) {
        ::unlink(temp.c_str());
        return result;
    }
    // The new name must survive a power cut too.
    return os_sync_folder(folder);
}

int os_remove(const std::string& os_path) {
    if (injected(OsOp::Remove)) return EIO;
    return ::unlink(os_path.c_str()) == 0 ? 0 : errno;
}

int os_rename(const std::string& from, const std::string& to, bool no_replace) {
    // Counted as one rename, even when the fallback uses link and unlink.
    if (injected(OsOp::Rename)) return EIO;
    if (no_replace) {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
        // EINVAL or ENOSYS means the flag is unsupported; anything else, EEXIST included, is the
        // answer. link fails with EEXIST when the new name is taken, giving the same refusal.
        if (errno != EINVAL && errno != ENOSYS) return errno;
        // A file system without the flag: a second name is made in one step
        // that fails when the name is taken, then the old name goes.
        if (::link(from.c_str(), to.c_str()) != 0) return errno;
        // If the old name cannot go, the new one is removed, so only the old name remains, and the
        // unlink's errno is returned.
        if (::unlink(from.c_str()) != 0) {
            const int e = errno;
            ::unlink(to.c_str());
            return e;
        }
        return 0;
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int os_create_new(const std::string& os_path) {
    if (injected(OsOp::Open)) return EIO;
    // O_EXCL checks and creates in one step; the empty file is closed at once.
    const int fd = ::open(os_path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

namespace {

// Bounds the restarts when the lock file keeps being removed or replaced; after that the answer is
// EWOULDBLOCK, as if held.
inline constexpr int kLockAttempts = 16;

// Locks an open lock file and checks that its path still names it: 0,
// kStartAgain, or errno (EWOULDBLOCK: a living owner).
inline constexpr int kStartAgain = -1;

// If the path is gone or names another file, its owner removed the locked file between the open
// and the lock, and holding it would mean nothing. The lock stays on fd for the caller to close.
int lock_and_check(int fd, const std::string& os_path) {
    if (injected(OsOp::Lock)) return ENOLCK;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        return errno == EAGAIN ? EWOULDBLOCK : errno;
    }
    struct stat mine, named;
    if (::fstat(fd, &mine) != 0) return errno;
    if (::stat(os_path.c_str(), &named) != 0) return errno == ENOENT ? kStartAgain : errno;
    return mine.st_dev == named.st_dev && mine.st_ino == named.st_ino ? 0 : kStartAgain;
}

}  // namespace

int os_lock_file_take(const std::string& os_path, std::string_view content, int& held) {
    // held stays -1 on every failure; each attempt is counted as one open.
    held = -1;
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        bool made = true;
        if (injected(OsOp::Open)) return EIO;
        // A successful exclusive create means this call made the file; on EEXIST the existing file
        // is opened.
        int fd = ::open(os_path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
        // A file removed between the two opens sends the loop to its next attempt.
        if (fd < 0 && errno == EEXIST) {
            made = false;
            fd = ::open(os_path.c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT) continue;  // its owner removed it: make it again
        }
        if (fd < 0) return errno;
        int e = lock_and_check(fd, os_path);
        if (e == kStartAgain) {
            ::close(fd);
            continue;
        }
        // Written at 0 and cut to the content's length, so older, longer content leaves no tail:
        // 10 old bytes and 4 new leave 4.
        if (e == 0) {
            // Made or taken over: it holds the content and nothing else.
            const std::int64_t n = write_all(fd, content, 0, true);
            if (n < 0) e = static_cast<int>(-n);
            else if (::ftruncate(fd, static_cast<off_t>(content.size())) != 0) e = errno;
        }
        // EWOULDBLOCK on a file this call made means another process locked it between the create
        // and the lock and now owns it, so it is kept. Closing lets this call's lock go.
        if (e != 0) {
            // A file this call made is removed again, unless someone took it
            // over in the meantime.
            if (made && e != EWOULDBLOCK) ::unlink(os_path.c_str());
            ::close(fd);
            return e;
        }
        // Kept open and locked until os_lock_file_release.
        held = fd;
        return 0;
    }
    return EWOULDBLOCK;
}

bool os_lock_file_held(const std::string& os_path) {
    // Read only is enough for flock. Any error but EINTR counts as held; a lock taken on a free
    // file goes with the close. Uncounted.
    const int fd = ::open(os_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool held = false;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        held = true;
        break;
    }
    ::close(fd);
    return held;
}

void os_lock_file_release(const std::string& os_path, int held) {
    if (held < 0) return;
    // Removed before the close: a taker that opened the file earlier locks it after the close,
    // finds the path gone or naming a new file, and starts again. An injected remove failure, or
    // an empty path, only closes.
    if (!os_path.empty() && injected(OsOp::Remove) == std::nullopt) ::unlink(os_path.c_str());
    ::close(held);
}

int os_create_temp(const std::string& os_folder, std::string_view prefix, std::string_view suffix,
                   std::string& name_out) {
    if (injected(OsOp::Open)) return EIO;
    // An empty folder means the current one. With "/t", "a" and ".x" the template is
    // "/t/aXXXXXX.x"; the suffix length tells mkostemps where the six X's are. Counted as one
    // open; the file is closed at once.
    std::string path = os_folder.empty() ? std::string(".") : os_folder;
    if (path.back() != '/') path += '/';
    const std::size_t name_at = path.size();
    path += prefix;
    path += "XXXXXX";
    path += suffix;
    const int fd = ::mkostemps(path.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0) return errno;
    ::close(fd);
    name_out = path.substr(name_at);
    return 0;
}

}  // namespace vtl::platform
