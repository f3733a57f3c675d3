#include "core/file_service.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>

#include "core/arena.h"
#include "core/blocks.h"
#include "core/context.h"
#include "core/env_table.h"
#include "core/pending_error.h"
#include "core/file_service_state.h"
#include "core/file_view.h"
#include "platform/os_path.h"

namespace vtl::core {

// ---------------------------------------------------------------------------
// The table and the shared helpers.

FileServiceState& file_service_state() {
    FileServiceState& state = context().files;
    if (!state.ready) {
        state.ready = true;
        for (int fd = kStdIn; fd <= kStdErr; ++fd) {
            FileSlot& s = state.slots[static_cast<std::size_t>(fd)];
            s.file.attach_standard(fd);
            s.open = true;
            constexpr std::string_view kNames[] = {"stdin", "stdout", "stderr"};
            s.name_len = static_cast<std::uint16_t>(kNames[fd].size());
            std::memcpy(s.name.data(), kNames[fd].data(), s.name_len);
        }
    }
    return state;
}

FileSlot* file_slot(FileHandle h) {
    if (h >= kFileHandles) return nullptr;
    FileSlot& s = file_service_state().slots[h];
    return s.open ? &s : nullptr;
}

ErrCode file_record(std::string_view text, ErrCode code, std::uint8_t flags) {
    if (code < err::kFirstError || code == kAtEnd || (flags & open_flag::kSilent) != 0) return code;
    core::err_raise(vtl::core::kRaiseIfFirst, core::Origin::Streams, code);
    if (core::env_block() != nullptr) core::env_set_error_text(code, core::strval_of(text), false);
    return code;
}

ErrCode file_os_code(int error, ErrCode otherwise) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case EISDIR:
        case ELOOP:
        case ENAMETOOLONG:
            return err::kFileNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
            return err::kPermissionDenied;
        case EEXIST:
            return err::kFileExists;
        default:
            return otherwise;
    }
}

ErrCode file_check_name(StrVal name, std::uint8_t flags) {
    if (ErrCode e = core::strval_error_of(name)) return e;
    if (name.len == 0 || name.len >= kFileNameLimit) return file_record(name.view(), err::kNotHandled, flags);
    return 0;
}

std::string file_os_path(StrVal name) { return platform::os_path_resolve(name.view()); }

void file_forget_ahead(const FileSlot& written) {
    for (FileSlot& s : file_service_state().slots)
        if (&s == &written || s.file.same_file(written.file)) {
            s.ahead_len = 0;
            s.tail_size = -1;
        }
}

namespace {

// ---------------------------------------------------------------------------
// Reading through the read-ahead window.

FileIo fail(FileSlot& s, ErrCode code) { return FileIo{0, file_record(s.name_view(), code, s.flags)}; }

FileIo not_open() { return FileIo{0, core::err_raise(vtl::core::kRaiseIfFirst, core::Origin::Streams, err::kBadFileNumber)}; }

// A view of the file a read may copy its bytes from instead of asking the
// system (file_read_through).
struct Mapped {
    FileView* view;
    FileHandle handle;
};

// One read of the system: up to n bytes at `at`, the count (0 at the end)
// or -errno. Bytes a view holds are copied from it, the read still counted
// as one call (and failing where a failure is injected).
std::int64_t read_at(FileSlot& s, FileOffset at, char* dest, std::size_t n, const Mapped* mapped) {
    if (mapped != nullptr && n > 0 && n <= std::numeric_limits<std::uint32_t>::max()) {
        if (const char* bytes = mapped->view->bytes(mapped->handle, at, static_cast<std::uint32_t>(n))) {
            if (const std::int64_t e = s.file.count_read()) return e;
            std::memcpy(dest, bytes, n);
            return static_cast<std::int64_t>(n);
        }
    }
    return s.file.read_at(at, dest, n);
}

// Makes the window hold the byte at `at`: 1, 0 when `at` is past the end,
// or -errno.
std::int64_t window_at(FileSlot& s, FileOffset at, const Mapped* mapped = nullptr) {
    if (at >= s.ahead_at && at < s.ahead_at + static_cast<FileOffset>(s.ahead_len)) return 1;
    const std::int64_t got = read_at(s, at, s.ahead.data(), kReadAhead, mapped);
    if (got < 0) {
        s.ahead_len = 0;
        return got;
    }
    s.ahead_at = at;
    s.ahead_len = static_cast<std::uint32_t>(got);
    return got > 0 ? 1 : 0;
}

// Copies up to n bytes from `at`: the count (short only at the end) or -errno.
// Reading ahead pays only for reads that go on where the last one ended: a
// read elsewhere (a record picked by a key) outside the window fetches just
// its own bytes.
std::int64_t fetch(FileSlot& s, FileOffset at, char* dest, std::size_t n, const Mapped* mapped = nullptr) {
    std::size_t done = 0;
    const bool sequential = at == s.read_end || at == 0;
    while (done < n) {
        const FileOffset here = at + static_cast<FileOffset>(done);
        const bool in_window = here >= s.ahead_at && here < s.ahead_at + static_cast<FileOffset>(s.ahead_len);
        if ((n - done >= kReadAhead || !sequential) && !in_window) {
            // A large piece, or a piece of a read elsewhere, goes straight
            // to the destination.
            const std::int64_t got = read_at(s, here, dest + done, n - done, mapped);
            if (got < 0) return got;
            if (got == 0) break;
            done += static_cast<std::size_t>(got);
            continue;
        }
        const std::int64_t r = window_at(s, here, mapped);
        if (r < 0) return r;
        if (r == 0) break;
        const std::size_t offset = static_cast<std::size_t>(here - s.ahead_at);
        const std::size_t k = std::min<std::size_t>(n - done, s.ahead_len - offset);
        std::memcpy(dest + done, s.ahead.data() + offset, k);
        done += k;
    }
    s.read_end = at + static_cast<FileOffset>(done);
    return static_cast<std::int64_t>(done);
}

// One byte of a stream, the held one first: 1, 0 at the end, or -errno.
std::int64_t stream_char(FileSlot& s, char& c) {
    if (s.held >= 0) {
        c = static_cast<char>(s.held);
        s.held = -1;
        return 1;
    }
    return s.file.read_char(c);
}

FileIo line_too_long(FileSlot& s, ErrCode code) {
    // "NAME, línea N" tells the user where the file needs mending.
    std::array<char, kFileNameLimit + 32> text{};
    const std::string_view name = s.name_view();
    std::memcpy(text.data(), name.data(), name.size());
    constexpr std::string_view kLine = ", l\xEDnea ";
    std::memcpy(text.data() + name.size(), kLine.data(), kLine.size());
    char* end = text.data() + name.size() + kLine.size();
    end = std::to_chars(end, text.data() + text.size(), s.line + 1).ptr;
    return FileIo{0, file_record(std::string_view(text.data(), static_cast<std::size_t>(end - text.data())), code, s.flags)};
}

FileIo read_line_stream(FileSlot& s, std::span<char> dest, ErrCode too_long) {
    std::size_t len = 0;
    bool any = false;
    for (;;) {
        char c;
        const std::int64_t r = stream_char(s, c);
        if (r < 0) return fail(s, err::kReadError);
        if (r == 0) {
            if (!any) return FileIo{0, kAtEnd};
            break;
        }
        any = true;
        if (c == '\n') break;
        if (c == '\r') {
            char next;
            const std::int64_t r2 = stream_char(s, next);
            if (r2 < 0) return fail(s, err::kReadError);
            if (r2 > 0 && next != '\n') s.held = static_cast<unsigned char>(next);
            break;
        }
        // A stream cannot be read again: what was taken of a long line is gone.
        if (len == dest.size()) return line_too_long(s, too_long);
        dest[len++] = c;
    }
    ++s.line;
    return FileIo{static_cast<std::uint32_t>(len), 0};
}

FileIo read_line_file(FileSlot& s, FileOffset start, std::span<char> dest, ErrCode too_long) {
    const std::int64_t size = s.file.size();
    if (size < 0) return fail(s, err::kReadError);
    FileOffset end = size;
    if (size > 0) {
        // A final Ctrl-Z ends the text; the last byte is looked at again
        // only when the size has changed.
        if (s.tail_size != size) {
            char last = 0;
            const std::int64_t r = s.file.read_at(size - 1, &last, 1);
            if (r < 0) return fail(s, err::kReadError);
            s.tail_size = size;
            s.tail_ctrl_z = r == 1 && last == kCtrlZ;
        }
        if (s.tail_ctrl_z) end = size - 1;
    }
    if (start >= end) return FileIo{0, kAtEnd};
    if (start == 0) s.line = 0;

    // One byte beyond the destination is looked at: a line that fills it
    // exactly may have its end right after.
    const FileOffset limit = std::min<FileOffset>(end, start + static_cast<FileOffset>(dest.size()) + 1);
    FileOffset at = start;
    FileOffset line_end = -1;
    FileOffset next = -1;
    while (at < limit && line_end < 0) {
        const std::int64_t r = window_at(s, at);
        if (r < 0) return fail(s, err::kReadError);
        if (r == 0) break;
        const char* w = s.ahead.data() + (at - s.ahead_at);
        const std::size_t avail =
            static_cast<std::size_t>(std::min<FileOffset>(s.ahead_at + s.ahead_len, limit) - at);
        for (std::size_t i = 0; i < avail; ++i) {
            if (w[i] != '\r' && w[i] != '\n') continue;
            line_end = at + static_cast<FileOffset>(i);
            next = line_end + 1;
            if (w[i] == '\r' && next < size) {
                // The LF of a CR LF may lie beyond the window: look at it there.
                const std::int64_t r2 = window_at(s, next);
                if (r2 < 0) return fail(s, err::kReadError);
                if (r2 > 0 && s.ahead[static_cast<std::size_t>(next - s.ahead_at)] == '\n') ++next;
            }
            break;
        }
        at += static_cast<FileOffset>(avail);
    }
    if (line_end < 0) {
        if (limit < end) return line_too_long(s, too_long);
        line_end = end;  // the last line, with no end of its own
        next = end;
    }
    const std::size_t len = static_cast<std::size_t>(line_end - start);
    if (len > dest.size()) return line_too_long(s, too_long);
    const std::int64_t got = fetch(s, start, dest.data(), len);
    if (got < 0) return fail(s, err::kReadError);
    s.pos = next;
    ++s.line;
    return FileIo{static_cast<std::uint32_t>(got), 0};
}

FileIo read_count(FileSlot& s, FileOffset start, std::span<char> dest, std::uint32_t count,
                  const Mapped* mapped = nullptr) {
    const std::size_t n = std::min<std::size_t>(count, dest.size());
    if (n == 0) return FileIo{};
    if (!s.file.seekable()) {
        std::size_t done = 0;
        while (done < n) {
            const std::int64_t r = stream_char(s, dest[done]);
            if (r < 0) return fail(s, err::kReadError);
            if (r == 0) break;
            ++done;
        }
        if (done == 0) return FileIo{0, kAtEnd};
        return FileIo{static_cast<std::uint32_t>(done), 0};
    }
    const std::int64_t got = fetch(s, start, dest.data(), n, mapped);
    if (got < 0) return fail(s, err::kReadError);
    if (got == 0) return FileIo{0, kAtEnd};
    s.pos = start + got;
    return FileIo{static_cast<std::uint32_t>(got), 0};
}

// The offset a read or write at `pos` means, or -1 when it means nothing.
FileOffset offset_of(FileSlot& s, FileOffset pos) {
    if (pos >= 0) return pos;
    if (pos == kPosCurrent) return s.pos;
    if (pos == kPosEnd) return s.file.size();
    return -1;
}

// A line too long for the destination answers `too_long`.
FileIo read_line(FileSlot& s, FileOffset pos, std::span<char> dest, ErrCode too_long) {
    if (!s.file.seekable()) return read_line_stream(s, dest, too_long);
    const FileOffset start = offset_of(s, pos);
    if (start < 0) return fail(s, err::kDiskIo);
    return read_line_file(s, start, dest, too_long);
}

platform::OsOpenMode open_mode_of(std::uint8_t flags) {
    platform::OsOpenMode mode;
    const bool plus = (flags & open_flag::kReadOnly) == 0;
    if ((flags & open_flag::kTruncate) != 0) {
        mode.access = plus ? platform::OsAccess::ReadWrite : platform::OsAccess::Write;
        mode.create = true;
        mode.truncate = true;
    } else if ((flags & open_flag::kAppend) != 0) {
        mode.access = plus ? platform::OsAccess::ReadWrite : platform::OsAccess::Write;
        mode.create = true;
        mode.append = true;
    } else {
        // An existing file is never emptied here: a missing one is created
        // as it is opened, so no other failure can lead to a truncation.
        mode.access = plus ? platform::OsAccess::ReadWrite : platform::OsAccess::Read;
        mode.create = plus;
    }
    return mode;
}

}  // namespace

// ---------------------------------------------------------------------------
// The operations.

FileOpen file_open(StrVal name, std::uint8_t flags) {
    FileServiceState& state = file_service_state();
    if (ErrCode e = file_check_name(name, flags)) return FileOpen{kNoHandle, e};
    const std::string_view text = name.view();

    FileSlot* free_slot = nullptr;
    FileHandle h = kFirstFileHandle;
    for (; h < kFileHandles; ++h) {
        if (!state.slots[h].open) {
            free_slot = &state.slots[h];
            break;
        }
    }
    if (free_slot == nullptr) return FileOpen{kNoHandle, file_record(text, err::kDataOutBound, flags)};
    if (text == kConsoleName)
        return FileOpen{(flags & open_flag::kModeBits) == open_flag::kTruncate ? kStdOut : kStdIn, 0};

    FileSlot& s = *free_slot;
    if (const int e = s.file.open(file_os_path(name), open_mode_of(flags)))
        return FileOpen{kNoHandle, file_record(text, file_os_code(e, err::kFileNotFound), flags)};
    s.open = true;
    s.flags = flags;
    s.pos = 0;
    s.line = 0;
    s.held = -1;
    s.tail_size = -1;
    s.ahead_at = 0;
    s.ahead_len = 0;
    s.name_len = static_cast<std::uint16_t>(text.size());
    std::memcpy(s.name.data(), text.data(), text.size());
    return FileOpen{h, 0};
}

ErrCode file_close(FileHandle h) {
    if (h < kFirstFileHandle) return 0;
    FileSlot* s = file_slot(h);
    if (s == nullptr) return 0;
    const int e = s->file.close();
    s->open = false;
    s->ahead_len = 0;
    if (e != 0) return file_record(s->name_view(), err::kWriteError, s->flags);
    return 0;
}

FileIo file_read(FileHandle h, FileOffset pos, std::span<char> dest, std::uint32_t count) {
    FileSlot* s = file_slot(h);
    if (s == nullptr) return not_open();
    if (count == kReadLine) return read_line(*s, pos, dest, err::kStringTooLong);
    if (!s->file.seekable()) return read_count(*s, 0, dest, count);
    const FileOffset start = offset_of(*s, pos);
    if (start < 0) return fail(*s, err::kDiskIo);
    return read_count(*s, start, dest, count);
}

FileIo file_read_through(FileView& view, FileHandle h, FileOffset pos, std::span<char> dest, std::uint32_t count) {
    FileSlot* s = file_slot(h);
    if (s == nullptr) return not_open();
    if (count == kReadLine || !s->file.seekable() || pos < 0) return file_read(h, pos, dest, count);
    const Mapped mapped{&view, h};
    return read_count(*s, pos, dest, count, &mapped);
}

StrVal file_read_line(FileHandle h) {
    FileSlot* s = file_slot(h);
    if (s == nullptr) return core::strval_error(not_open().code);
    // The line is read straight into the arena's free room; when that room
    // is smaller than the longest text, a line that does not fit means the
    // arena is full rather than the line too long.
    const StrVal room = core::arena_free_region();
    const ErrCode too_long = room.len < core::kMaxText ? err::kOutOfMemory : err::kStringTooLong;
    const FileIo r = read_line(*s, kPosCurrent, std::span<char>(const_cast<char*>(room.ptr), room.len), too_long);
    if (r.code == kAtEnd) return core::strval_error(err::kDiskIo);
    if (r.code != 0) return core::strval_error(r.code);
    // The line already lies where the next entry starts: claim it.
    if (ErrCode e = core::arena_alloc(r.bytes, core::kNoFill)) return core::strval_error(e);
    return core::arena_current();
}

FileIo file_write(FileHandle h, FileOffset pos, std::string_view data) {
    FileSlot* s = file_slot(h);
    if (s == nullptr) return not_open();
    if (data.empty()) return FileIo{};
    if (!s->file.seekable()) {
        if (s->file.write_at(0, data) < 0) return fail(*s, err::kWriteError);
        return FileIo{static_cast<std::uint32_t>(data.size()), 0};
    }
    std::int64_t end;
    if (s->file.appending()) {
        end = s->file.append(data);
    } else {
        const FileOffset start = offset_of(*s, pos);
        if (start < 0) return fail(*s, err::kDiskIo);
        const std::int64_t n = s->file.write_at(start, data);
        end = n < 0 ? n : start + n;
    }
    file_forget_ahead(*s);
    if (end < 0) return fail(*s, err::kWriteError);
    s->pos = end;
    return FileIo{static_cast<std::uint32_t>(data.size()), 0};
}

FileIo file_write_value(FileHandle h, FileOffset pos, StrVal value) {
    if (ErrCode e = core::strval_error_of(value)) return FileIo{0, e};
    return file_write(h, pos, value.view());
}

ErrCode file_seek(FileHandle h, FileOffset pos) {
    FileSlot* s = file_slot(h);
    if (s == nullptr) return not_open().code;
    if (!s->file.seekable()) return err::kDiskIo;
    const FileOffset at = offset_of(*s, pos);
    if (at < 0) return err::kDiskIo;
    s->pos = at;
    return 0;
}

FileOffset file_tell(FileHandle h) {
    FileSlot* s = file_slot(h);
    return s != nullptr && s->file.seekable() ? s->pos : 0;
}

FileOffset file_size(FileHandle h) {
    FileSlot* s = file_slot(h);
    if (s == nullptr || !s->file.seekable()) return kNoSize;
    const std::int64_t size = s->file.size();
    return size < 0 ? kNoSize : size;
}

bool file_at_end(FileHandle h) {
    FileSlot* s = file_slot(h);
    if (s == nullptr) return true;
    if (!s->file.seekable()) {
        // A stream ends when the next byte does not come; it is kept for the next read.
        if (s->held >= 0) return false;
        char c;
        if (s->file.read_char(c) <= 0) return true;
        s->held = static_cast<unsigned char>(c);
        return false;
    }
    return s->pos >= s->file.size();
}

ErrCode file_truncate(FileHandle h, FileOffset size) {
    FileSlot* s = file_slot(h);
    if (s == nullptr) return not_open().code;
    const int e = s->file.truncate(size);
    file_forget_ahead(*s);
    if (e != 0) return file_record(s->name_view(), err::kWriteError, s->flags);
    if (s->pos > size) s->pos = size;
    return 0;
}

ErrCode file_sync(FileHandle h) {
    FileSlot* s = file_slot(h);
    if (s == nullptr) return not_open().code;
    if (s->file.sync() != 0) return file_record(s->name_view(), err::kWriteError, s->flags);
    return 0;
}

bool file_is_open(FileHandle h) { return file_slot(h) != nullptr; }

bool file_same(FileHandle a, FileHandle b) {
    const FileSlot* x = file_slot(a);
    const FileSlot* y = file_slot(b);
    return x != nullptr && y != nullptr && x->file.same_file(y->file);
}

ErrCode file_lock(FileHandle h) {
    FileSlot* s = file_slot(h);
    if (s == nullptr) return not_open().code;
    if (s->file.try_lock() != 0) return file_record(s->name_view(), err::kPermissionDenied, s->flags);
    return 0;
}

ErrCode file_sync_folder(StrVal name) {
    if (ErrCode e = file_check_name(name, 0)) return e;
    if (platform::os_sync_folder(platform::os_folder_of(file_os_path(name))) != 0)
        return file_record(name.view(), err::kWriteError, 0);
    return 0;
}

static_assert(static_cast<int>(FileCall::Lock) == static_cast<int>(platform::OsOp::Lock));
static_assert(static_cast<int>(FileFault::Torn) == static_cast<int>(platform::OsFaultMode::Torn));

void file_fault_arm(FileCall kind, std::uint32_t nth, FileFault how) {
    platform::os_fault_arm(static_cast<platform::OsOp>(kind), nth, static_cast<platform::OsFaultMode>(how));
}

void file_fault_clear() { platform::os_fault_clear(); }

std::uint64_t file_calls(FileCall kind) { return platform::os_call_count(static_cast<platform::OsOp>(kind)); }

}  // namespace vtl::core
