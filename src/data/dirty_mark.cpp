/*
 * Makes, finds and removes the crash mark of a record file, whose name is the data file's runtime
 * name with its last two characters "FD" replaced by "DRT". A writer creates and syncs the mark
 * once per open or save, before its first change, and removes it after the save. Whether a writer
 * is still running is judged by trying the data file's lock through a separate read-only open. The
 * flag ctrl->marked ties set and clear together, so a clear does nothing unless a set succeeded.
 */
#include "data/dirty_mark.h"

#include "core/file_service.h"
#include "core/file_service_whole.h"
#include "data/file_names.h"

namespace vtl::data {

namespace {

constexpr std::string_view kDataExtension = "FD";
constexpr std::string_view kMarkExtension = "DRT";

// Only a read-write open outside temporary mode (no temp_data) gets a mark.
bool needs_mark(const FileRef& ref) {
    return ref.open() && !ref.read_only() && ref.ctrl->temp_data.empty();
}

}  // namespace

std::string dirty_mark_name(int file) {
    std::string name = dat_file_name(file, FileKind::Data);
    // A name shorter than the extension, such as the empty name of an undeclared file, gives the
    // empty name, which the callers here take as no mark.
    if (name.size() < kDataExtension.size()) return {};
    name.resize(name.size() - kDataExtension.size());
    name += kMarkExtension;
    return name;
}

bool dirty_mark_present(const FileRef& ref) {
    const std::string name = dirty_mark_name(ref.number);
    return !name.empty() && core::file_exists(core::strval_of(name));
}

bool dirty_mark_writer_running(const FileRef& ref) {
    const std::string data = ref.open() && !ref.ctrl->data_name.empty() ? ref.ctrl->data_name.str()
                                                                        : dat_file_name(ref.number, FileKind::Data);
    if (data.empty()) return false;
    const std::uint8_t flags = core::open_flag::kUpdate | core::open_flag::kReadOnly | core::open_flag::kSilent;
    const core::FileOpen o = core::file_open(core::strval_of(data), flags);
    if (!o.ok()) return false;
    // A nonzero answer from file_lock is read as the lock being held by a writer; the handle is
    // closed either way.
    const bool running = core::file_lock(o.handle) != 0;
    core::file_close(o.handle);
    return running;
}

core::ErrCode dirty_mark_set(FileRef& ref) {
    if (ref.ctrl->marked || !needs_mark(ref)) return core::err::kOk;
    const std::string name = dirty_mark_name(ref.number);
    const core::StrVal n = core::strval_of(name);
    // A mark left by an earlier writer stays whatever happens here.
    const bool existed = core::file_exists(n);
    // The open with kUpdate is what makes the mark when it is missing.
    const core::FileOpen o = core::file_open(n, core::open_flag::kUpdate);
    if (!o.ok()) return o.code;
    core::ErrCode e = core::file_sync(o.handle);
    const core::ErrCode closed = core::file_close(o.handle);
    // A close failure counts only when the sync succeeded, so the first failure is the one
    // returned; the folder is synced last so the mark's entry itself lasts.
    if (e == 0) e = closed;
    if (e == 0) e = core::file_sync_folder(n);
    if (e != 0) {
        // No change follows a mark that may not last: the half-made one goes.
        if (!existed) core::file_remove(n);
        return e;
    }
    ref.ctrl->marked = true;
    return core::err::kOk;
}

core::ErrCode dirty_mark_remove(const FileRef& ref) {
    const std::string name = dirty_mark_name(ref.number);
    const core::ErrCode e = core::file_remove(core::strval_of(name));
    // A mark already gone is no failure; any other failure is recorded as kFileIo with the mark's
    // name.
    if (e != 0 && e != core::err::kFileNotFound) return dat_fail(core::err::kFileIo, name);
    return core::err::kOk;
}

core::ErrCode dirty_mark_clear(FileRef& ref) {
    if (!ref.ctrl->marked) return core::err::kOk;
    if (ErrCode e = dirty_mark_remove(ref)) return e;
    ref.ctrl->marked = false;
    return core::err::kOk;
}

}  // namespace vtl::data
