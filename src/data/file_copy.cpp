/*
 * Copies a file, or a byte range of one into another, by staging it. stage writes the target's
 * leading bytes and the source range into a fresh temporary file beside the target, gives it the
 * source's written time, syncs it and reads it all back against a SHA-256 digest. file_copy_commit
 * then renames the temporary over the target. file_copy_range runs stage, commit and a folder sync
 * in that order, while file_copy_stage lets a caller commit or discard the StagedCopy itself. Any
 * failure after the temporary exists removes it.
 */
#include "data/file_copy.h"

#include <cerrno>
#include <string>
#include <vector>

#include "core/file_service_whole.h"
#include "core/paths.h"
#include "core/sha256.h"
#include "data/file_ref.h"
#include "platform/os_file.h"
#include "platform/os_path.h"
#include "platform/os_tree.h"

namespace vtl::data {

namespace {

using core::ErrCode;
namespace err = core::err;

core::StrVal sv(std::string_view s) { return core::strval_of(s); }

// The folder part of a runtime path, without its last "\" (empty for a
// bare name).
std::string folder_of(std::string_view path) {
    // Both separators count; when the only separator is the first character it is kept, so "\DATA"
    // gives "\".
    const std::size_t cut = path.find_last_of("\\/");
    if (cut == std::string_view::npos) return {};
    return std::string(path.substr(0, cut == 0 ? 1 : cut));
}

class Handle {
public:
    Handle() = default;
    explicit Handle(core::FileHandle h) : h_(h) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    core::FileHandle get() const { return h_; }
    ErrCode close() {
        // A cleared handle closes as 0, so the destructor after an explicit close does nothing
        // more.
        const ErrCode e = h_ == core::kNoHandle ? 0 : core::file_close(h_);
        h_ = core::kNoHandle;
        return e;
    }

private:
    core::FileHandle h_ = core::kNoHandle;
};

// Reads `n` bytes at `at` into `buf`: true when all of them came.
bool read_exact(core::FileHandle h, core::FileOffset at, std::vector<char>& buf, std::uint32_t n) {
    // The callers cap n at kCopyPiece, the buffer's size.
    if (n == 0) return true;
    const core::FileIo io = core::file_read(h, at, std::span<char>(buf.data(), n), n);
    return io.ok() && io.bytes == n;
}

// Makes the temporary file beside the target: its runtime path.
ErrCode make_temp(std::string_view target, std::string& temp) {
    const std::string folder = folder_of(target);
    // The target's missing folders are made first so the temporary can be created beside it.
    if (!folder.empty() && !core::path_exists(folder)) {
        if (const int e = platform::os_make_folders(platform::os_path_resolve(folder)))
            return dat_fail(copy_os_code(e, err::kFileIo), folder);
    }
    const std::string os_folder = platform::os_folder_of(platform::os_path_resolve(target));
    std::string name;
    if (const int e = platform::os_create_temp(os_folder, "~cp", ".tmp", name))
        return dat_fail(copy_os_code(e, err::kFileIo), target);
    // The temporary's runtime path joins the target's folder as written with the new name.
    temp = folder.empty() ? name : core::path_join(folder, name);
    return err::kOk;
}

// The copy into a new temporary file, synced and read back.
ErrCode stage(std::string_view source, core::FileOffset source_at, std::string_view target, core::FileOffset target_at,
              std::uint64_t count, CopyProgress progress, StagedCopy& out) {
    out = StagedCopy{};
    if (source.empty()) return dat_fail(err::kNotHandled, source);
    if (target.empty()) return dat_fail(err::kNotHandled, target);
    platform::OsStamp stamp;
    const std::string os_source = platform::os_path_resolve(source);
    if (const int e = platform::os_stamp(os_source, stamp)) return dat_fail(copy_os_code(e, err::kFileIo), source);
    // A source that is a folder is refused as kFileIo.
    if (stamp.folder) return dat_fail(err::kFileIo, source);
    const core::FileOpen src = core::file_open(sv(source), core::open_flag::kUpdate | core::open_flag::kReadOnly |
                                                                core::open_flag::kSilent);
    if (!src.ok()) return dat_fail(src.code, source);
    Handle from(src.handle);
    const std::int64_t source_size = core::file_size(from.get());
    const std::uint64_t available =
        source_at < source_size ? static_cast<std::uint64_t>(source_size - source_at) : 0;
    // A count larger than what follows the source offset copies only the rest; an offset at or
    // past the end copies nothing.
    const std::uint64_t bytes = std::min(count, available);

    std::string temp;
    if (ErrCode e = make_temp(target, temp)) return e;
    out.temp = temp;
    out.target = std::string(target);
    // fail removes the temporary and clears its name, so a later commit or discard leaves it
    // alone; codes below kFirstError are returned without being recorded.
    const auto fail = [&out](ErrCode code, std::string_view name) {
        core::file_remove(sv(out.temp));
        out.temp.clear();
        return code >= err::kFirstError ? dat_fail(code, name) : code;
    };
    const core::FileOpen dst = core::file_open(sv(temp), core::open_flag::kUpdate | core::open_flag::kSilent);
    if (!dst.ok()) return fail(dst.code, target);
    Handle to(dst.handle);
    std::vector<char> buf(kCopyPiece);

    // The target's bytes before the offset stay as they are.
    core::Sha256 digest;
    // With a target offset, the target's first target_at bytes, which must exist, are copied first
    // and the source range follows; old target bytes past the range are not kept. Keeping 100
    // bytes and copying 50 gives a 150-byte result.
    if (target_at > 0) {
        const core::FileOpen old = core::file_open(sv(target), core::open_flag::kUpdate | core::open_flag::kReadOnly |
                                                                   core::open_flag::kSilent);
        if (!old.ok()) return fail(old.code, target);
        Handle kept(old.handle);
        if (core::file_size(kept.get()) < target_at) return fail(err::kFileIo, target);
        for (core::FileOffset at = 0; at < target_at;) {
            const auto n = static_cast<std::uint32_t>(std::min<core::FileOffset>(kCopyPiece, target_at - at));
            if (!read_exact(kept.get(), at, buf, n)) return fail(err::kFileIo, target);
            const std::string_view piece(buf.data(), n);
            if (!core::file_write(to.get(), at, piece).ok()) return fail(err::kFileIo, target);
            digest.update(piece);
            at += n;
        }
    }
    std::uint64_t done = 0;
    while (done < bytes) {
        const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(kCopyPiece, bytes - done));
        const std::int64_t off = static_cast<std::int64_t>(done);
        if (!read_exact(from.get(), source_at + off, buf, n)) return fail(err::kFileIo, source);
        const std::string_view piece(buf.data(), n);
        if (!core::file_write(to.get(), target_at + off, piece).ok()) return fail(err::kFileIo, target);
        digest.update(piece);
        done += n;
        // The callback gets the running total and the piece size; a nonzero answer stops the copy
        // and removes the temporary.
        if (progress != nullptr)
            if (const ErrCode e = progress(done, n)) return fail(e, target);
    }
    from.close();
    const std::string os_temp = platform::os_path_resolve(temp);
    // The temporary takes the source's written time before it is synced.
    if (platform::os_set_written(os_temp, stamp.written_ns) != 0) return fail(err::kFileIo, target);
    if (core::file_sync(to.get()) != 0) return fail(err::kFileIo, target);
    // The digest covers every byte written, kept bytes included, and the size is the kept bytes
    // plus those copied.
    out.check.sha256 = digest.finish_hex();
    out.check.size = target_at + static_cast<std::int64_t>(bytes);

    // What reached the file is read back and must be what was read.
    if (core::file_size(to.get()) != out.check.size) return fail(err::kFileIo, target);
    for (std::int64_t at = 0; at < out.check.size;) {
        const auto n = static_cast<std::uint32_t>(std::min<std::int64_t>(kCopyPiece, out.check.size - at));
        if (!read_exact(to.get(), at, buf, n)) return fail(err::kFileIo, target);
        digest.update(std::string_view(buf.data(), n));
        at += n;
    }
    // A mismatch on read-back fails the copy before the target is touched.
    if (digest.finish_hex() != out.check.sha256) return fail(err::kFileIo, target);
    // A failed close also discards the temporary.
    if (to.close() != 0) return fail(err::kFileIo, target);
    return err::kOk;
}

}  // namespace

ErrCode copy_os_code(int error, ErrCode otherwise) {
    switch (error) {
        case ENOENT:
        // Missing paths become kFileNotFound, refused access or a read-only file system
        // kPermissionDenied, and any other errno the caller's default.
        case ENOTDIR: return err::kFileNotFound;
        case EACCES:
        case EPERM:
        case EROFS: return err::kPermissionDenied;
        default: return otherwise;
    }
}

ErrCode file_copy_stage(std::string_view source, std::string_view target, CopyProgress progress, StagedCopy& out) {
    return stage(source, 0, target, 0, kCopyAll, progress, out);
}

ErrCode file_copy_commit(StagedCopy& staged) {
    if (staged.temp.empty()) return dat_fail(err::kFileIo, staged.target);
    // The rename is the only step that changes the target; when it fails the temporary remains for
    // the caller to discard.
    if (platform::os_rename(platform::os_path_resolve(staged.temp), platform::os_path_resolve(staged.target), false) != 0)
        return dat_fail(err::kFileIo, staged.target);
    // Clearing the name marks the copy as committed, so a later discard removes nothing.
    staged.temp.clear();
    return err::kOk;
}

void file_copy_discard(StagedCopy& staged) {
    if (!staged.temp.empty()) core::file_remove(sv(staged.temp));
    staged.temp.clear();
}

ErrCode file_copy_range(std::string_view source, core::FileOffset source_at, std::string_view target,
                        core::FileOffset target_at, std::uint64_t count, CopyProgress progress, CopyCheck* check) {
    // Negative offsets are refused before anything is opened.
    if (source_at < 0 || target_at < 0) return dat_fail(err::kFileIo, source);
    StagedCopy staged;
    if (ErrCode e = stage(source, source_at, target, target_at, count, progress, staged)) return e;
    if (ErrCode e = file_copy_commit(staged)) {
        file_copy_discard(staged);
        return e;
    }
    // The folder is synced so the rename reaches the disk too; the check is handed back only after
    // this succeeded.
    if (ErrCode e = core::file_sync_folder(sv(target))) return e;
    if (check != nullptr) *check = staged.check;
    return err::kOk;
}

ErrCode file_copy(std::string_view source, std::string_view target, CopyProgress progress, CopyCheck* check) {
    return file_copy_range(source, 0, target, 0, kCopyAll, progress, check);
}

}  // namespace vtl::data
