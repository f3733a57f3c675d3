#include "data/record_file.h"

#include <string>

#include "core/file_service.h"
#include "core/file_service_whole.h"
#include "data/file_names.h"
#include "data/file_ref.h"
#include "data/key_index.h"
#include "data/lock_file.h"
#include "data/navigation.h"
#include "data/record_buffer.h"
#include "data/selections.h"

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
    lock_release(c.lock_path.str());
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
    return dat_index_load(ref);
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

    const bool temporary = dat_temporary_mode();
    const bool exclusive = (flags & open_mode::kExclusive) != 0 && !temporary;
    std::string lock;
    if (exclusive) {
        lock = dat_lock_path(f);
        // A lock this open holds itself is given up by the close below.
        const bool own = c.is_open() && c.lock_path.view() == lock;
        if (!own && lock_present(lock)) return dat_fail(core::err::kPermissionDenied, lock_name(f));
    }
    ErrCode closed = core::err::kOk;
    if (c.is_open()) closed = dat_close(f);
    release(ref);
    if (ErrCode e = dat_buffer_reset(f)) return e;
    if (closed >= core::err::kFirstError) return closed;

    if (exclusive) {
        if (!c.lock_path.assign(lock)) return dat_fail(core::err::kNotHandled, lock_name(f));
        if (ErrCode e = lock_take(lock)) {
            c.lock_path.assign({});
            return dat_fail(e, lock_name(f));
        }
    }
    c.open_flags = flags;
    std::string data_name = dat_file_name(f, FileKind::Data);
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
    const core::FileOpen data = open_part(data_name, ref.read_only());
    if (!data.ok()) {
        release(ref);
        return data.code;
    }
    c.data_handle = data.handle;
    c.data_name.assign(data_name);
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
    ErrCode result = core::file_close(c.data_handle);
    c.data_handle = core::kNoHandle;
    if (ref.has_index()) {
        const ErrCode saved = dat_index_save(ref);
        if (result == 0) result = saved;
    }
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
    dat_index_forget_data(*ref.index);
    core::file_close(c.data_handle);
    c.data_handle = core::kNoHandle;
    const std::string data_name = c.data_name.str();
    const core::FileOpen data = open_part(data_name, ref.read_only());
    if (!data.ok()) {
        if (ref.has_index()) dat_index_save(ref);
        release(ref);
        const ErrCode e = dat_fail(core::err::kFileIo, data_name);
        return code != 0 ? code : e;
    }
    c.data_handle = data.handle;
    ErrCode result = core::err::kOk;
    if (ref.has_index()) {
        KeyIndex& index = *ref.index;
        result = dat_index_write(ref);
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
