#include "data/record_file.h"

#include <string>

#include "core/file_service.h"
#include "core/file_service_whole.h"
#include "data/dirty_mark.h"
#include "data/file_names.h"
#include "data/file_ref.h"
#include "data/index_rebuild.h"
#include "data/key_index.h"
#include "data/lock_file.h"
#include "data/navigation.h"
#include "data/record_buffer.h"
#include "data/reorganise.h"
#include "data/selections.h"
#include "data/transaction.h"

namespace vtl::data {

namespace {

// Opens a file of the record file: read only (created empty first when
// missing) or for reading and writing (created when missing).
core::FileOpen open_part(const std::string& name, bool read_only) {
    const core::StrVal n = core::strval_of(name);
    if (!read_only) return core::file_open(n, core::open_flag::kUpdate);
    const std::uint8_t ro = core::open_flag::kUpdate | core::open_flag::kReadOnly;
    core::FileOpen o = core::file_open(n, ro | core::open_flag::kSilent);
    if (o.ok()) return o;
    const core::FileOpen made = core::file_open(n, core::open_flag::kUpdate);
    if (!made.ok()) return made;
    core::file_close(made.handle);
    return core::file_open(n, ro);
}

// Undoes whatever part of an open exists: handles, lock file, temporary
// files, the index in memory and the control record.
void release(FileRef& ref) {
    DataFileCtrl& c = *ref.ctrl;
    KeyIndex& index = *ref.index;
    if (c.data_handle != core::kNoHandle) core::file_close(c.data_handle);
    if (index.index_handle != core::kNoHandle) core::file_close(index.index_handle);
    lock_release(c.lock_path.str(), c.lock_held);
    for (const PathText* t : {&c.temp_data, &c.temp_index})
        if (!t->empty()) core::file_remove(core::strval_of(t->view()));
    dat_select_release_all(ref.number);
    c = DataFileCtrl{};
    index = KeyIndex{};
}

std::string lock_name(int file) { return std::string(decl_file_name(file).view()) + ".lock"; }

ErrCode open_index(FileRef& ref, const std::string& name) {
    KeyIndex& index = *ref.index;
    if (!index.index_name.assign(name)) return dat_fail(core::err::kNotHandled, name);
    const core::FileOpen o = open_part(name, ref.read_only());
    if (!o.ok()) return o.code;
    index.index_handle = o.handle;
    const ErrCode e = dat_index_open(ref);
    // A repair may have completed a torn last record: the size is asked again.
    ref.ctrl->data_bytes = -1;
    return e;
}

// Opens the data file of a writer and takes its lock, so that no other
// writer (another process, or another declared file naming the same data
// file) changes it meanwhile: the handle, or 175 with the file's name.
core::FileOpen open_data_locked(const std::string& name) {
    const core::FileOpen o = open_part(name, false);
    if (!o.ok()) return o;
    if (core::file_lock(o.handle) != 0) {
        core::file_close(o.handle);
        return core::FileOpen{core::kNoHandle, core::err::kPermissionDenied};
    }
    return o;
}

// Makes the writer's changes last, in an order that a crash at any point
// leaves a pair the next open can trust or repair: the data file is synced
// (a failed sync is a failed write of it, 137), then the index is saved
// (its temporary file written, synced and renamed into place, the folder
// synced; 130 on failure, the old index kept), then the mark goes.
// `free_lists` frees the index lists whatever happens (a close).
ErrCode save_changes(FileRef& ref, bool free_lists) {
    DataFileCtrl& c = *ref.ctrl;
    ErrCode result = core::err::kOk;
    if (!ref.read_only() && c.marked && core::file_sync(c.data_handle) != 0) result = core::err::kWriteError;
    if (ref.has_index()) {
        // After a failed data sync the index is not written: it could name
        // records that never reached the disk.
        if (result == 0) result = free_lists ? dat_index_save(ref) : dat_index_write(ref);
        else if (free_lists) dat_index_free(*ref.index);
    }
    if (result == 0) result = dirty_mark_clear(ref);
    return result;
}

}  // namespace

ErrCode dat_open(int file, std::uint8_t flags) {
    const int f = dat_resolve(file);
    if (f == 0) return dat_fail_field(file, 0);
    if ((flags & open_mode::kCurrent) != 0) dat_set_current_file(f);
    FileRef ref;
    if (ErrCode e = dat_ref(f, ref)) return e;
    DataFileCtrl& c = *ref.ctrl;
    if (c.is_open() && c.open_flags == flags) return core::err::kOk;
    if (ref.length() == 0) return dat_fail(core::err::kFileNotInit, decl_file_name(f).view());
    if (ErrCode e = dat_reorganise_leftover(f, flags)) return e;

    const bool temporary = dat_temporary_mode();
    const bool exclusive = (flags & open_mode::kExclusive) != 0 && !temporary;
    const bool writer = (flags & open_mode::kReadOnly) == 0 && !temporary;
    std::string data_name = dat_reorganise_source(f, flags);
    // What another process holds refuses the open before anything changes;
    // what this open holds itself is given up by the close below and taken
    // again after it.
    std::string lock;
    int lock_held = kNoLockHeld;
    if (exclusive) {
        lock = dat_lock_path(f);
        if (lock.size() > kPathRoom) return dat_fail(core::err::kNotHandled, lock_name(f));
        const bool own = c.is_open() && c.lock_path.view() == lock;
        if (!own) {
            if (ErrCode e = lock_take(lock, lock_held)) return dat_fail(e, lock_name(f));
        }
    }
    core::FileHandle held_data = core::kNoHandle;
    if (writer && !(c.is_open() && !ref.read_only() && c.temp_data.empty())) {
        const core::FileOpen o = open_data_locked(data_name);
        if (!o.ok()) {
            lock_release(lock, lock_held);
            return o.code == core::err::kPermissionDenied ? dat_fail(o.code, data_name) : o.code;
        }
        held_data = o.handle;
    }
    ErrCode closed = core::err::kOk;
    if (c.is_open()) closed = dat_close(f);
    release(ref);
    ErrCode reset = dat_buffer_reset(f);
    if (reset == 0 && closed >= core::err::kFirstError) reset = closed;
    if (reset == 0 && exclusive && lock_held == kNoLockHeld) {
        if (ErrCode e = lock_take(lock, lock_held)) reset = dat_fail(e, lock_name(f));
    }
    if (reset == 0 && writer && held_data == core::kNoHandle) {
        const core::FileOpen o = open_data_locked(data_name);
        if (!o.ok()) reset = o.code == core::err::kPermissionDenied ? dat_fail(o.code, data_name) : o.code;
        held_data = o.handle;
    }
    if (reset != 0) {
        if (held_data != core::kNoHandle) core::file_close(held_data);
        lock_release(lock, lock_held);
        return reset;
    }
    if (exclusive) {
        c.lock_path.assign(lock);
        c.lock_held = lock_held;
    }
    c.open_flags = flags;
    std::string index_name = dat_file_name(f, FileKind::Index);
    if (temporary) {
        ErrCode e = dat_temp_file("FD", data_name);
        if (e == 0) c.temp_data.assign(data_name);
        if (e == 0 && (flags & open_mode::kNoIndex) == 0) {
            e = dat_temp_file("DIR", index_name);
            if (e == 0) c.temp_index.assign(index_name);
        }
        if (e != 0) {
            release(ref);
            return dat_fail(e, "TEMP");
        }
    }
    const core::FileOpen data = held_data != core::kNoHandle ? core::FileOpen{held_data, 0}
                                                             : open_part(data_name, ref.read_only());
    if (!data.ok()) {
        release(ref);
        return data.code;
    }
    c.data_handle = data.handle;
    c.data_name.assign(data_name);
    // A dead writer's transaction over this file is undone before its
    // index is read.
    if (writer && !ref.read_only()) {
        if (ErrCode e = txn_recover_at_open(ref, c.data_handle)) {
            release(ref);
            return e;
        }
    }
    if (!ref.has_index()) {
        c.status = status_code(Status::End);
        return c.status;
    }
    if (ErrCode e = open_index(ref, index_name)) {
        release(ref);
        return e;
    }
    const ErrCode top = dat_move(f, move_flag::kTop);
    if (top >= core::err::kFirstError) release(ref);
    return top;
}

ErrCode dat_close(int file) {
    FileRef ref;
    if (ErrCode e = dat_ref(file, ref)) return e;
    DataFileCtrl& c = *ref.ctrl;
    if (!c.is_open()) return core::err::kOk;
    // The data file stays open (and locked) until its index is saved.
    ErrCode result = save_changes(ref, true);
    const ErrCode closed = core::file_close(c.data_handle);
    c.data_handle = core::kNoHandle;
    if (result == 0) result = closed;
    release(ref);
    return result;
}

ErrCode dat_close_all() {
    ErrCode first = core::err::kOk;
    for (int f = decl_file_count(); f >= 1; --f) {
        const DataFileCtrl& c = data_context().ctrl[f - 1];
        if (!c.is_open()) continue;
        const ErrCode e = dat_close(f);
        if (first == 0) first = e;
    }
    return first;
}

ErrCode data_stop() {
    const ErrCode e = dat_close_all();
    declarations_clear();
    return e;
}

ErrCode dat_refresh(int file, ErrCode code) {
    FileRef ref;
    if (ErrCode e = dat_open_ref(file, ref)) return code != 0 ? code : e;
    DataFileCtrl& c = *ref.ctrl;
    // The data file may be another one afterwards: search probes map it anew.
    dat_index_forget_data(*ref.index);
    c.data_bytes = -1;
    // A copy of a reorganisation read instead of the data file may be gone.
    const std::string data_name = c.temp_data.empty() ? dat_reorganise_source(ref.number, c.open_flags) : c.data_name.str();
    const bool writer = !ref.read_only() && c.temp_data.empty();
    const core::FileOpen data = open_part(data_name, ref.read_only());
    if (!data.ok()) {
        save_changes(ref, true);
        release(ref);
        const ErrCode e = dat_fail(core::err::kFileIo, data_name);
        return code != 0 ? code : e;
    }
    if (writer && core::file_same(data.handle, c.data_handle)) {
        // Still the same file: the handle that holds its lock stays, so no
        // other writer can come in between.
        core::file_close(data.handle);
    } else {
        if (writer && core::file_lock(data.handle) != 0) {
            core::file_close(data.handle);
            save_changes(ref, true);
            release(ref);
            const ErrCode e = dat_fail(core::err::kPermissionDenied, data_name);
            return code != 0 ? code : e;
        }
        core::file_close(c.data_handle);
        c.data_handle = data.handle;
        c.data_name.assign(data_name);
    }
    ErrCode result = save_changes(ref, false);
    if (ref.has_index()) {
        KeyIndex& index = *ref.index;
        if (result == 0) {
            const std::uint32_t position = index.position;
            const std::string name = index.index_name.str();
            core::file_close(index.index_handle);
            index.index_handle = core::kNoHandle;
            result = open_index(ref, name);
            index.position = position;
        }
    }
    return code != 0 ? code : result;
}

}  // namespace vtl::data
