#include "data/reorganise.h"

#include <string>

#include "core/env_table.h"
#include "core/file_service.h"
#include "core/file_service_whole.h"
#include "data/context.h"
#include "data/file_names.h"
#include "data/file_ref.h"
#include "data/key_index.h"
#include "data/key_sort.h"
#include "data/key_value.h"
#include "data/lock_file.h"
#include "data/record_buffer.h"
#include "data/record_edit.h"
#include "data/record_file.h"
#include "data/record_io.h"
#include "shell/messages/error_log.h"

namespace vtl::data {

namespace {

core::StrVal sv(const std::string& s) { return core::strval_of(s); }

std::uint32_t bit_of(int f) { return 1u << (f - 1); }

// Marks the file as being reorganised for as long as it lives.
class Running {
public:
    explicit Running(int f) : bit_(bit_of(f)) { data_context().reorganising |= bit_; }
    ~Running() { data_context().reorganising &= ~bit_; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    std::uint32_t bit_;
};

// Reads the copy record by record and writes the live ones one after
// another, keeping their keys for the lists. A partial last record (a
// write cut short before the copy was made) is skipped.
ErrCode copy_into(int f, core::FileHandle copy, const std::string& copy_name, ReorganiseProgress progress,
                  ListBuilder& lists, ReorganiseReport& report) {
    const std::uint32_t l = decl_file(f)->record_length;
    const core::FileOffset size = core::file_size(copy);
    const std::uint64_t bytes = size > 0 ? static_cast<std::uint64_t>(size) : 0;
    const std::uint64_t whole = bytes / l;
    const auto total = static_cast<std::uint32_t>(whole);
    const KeyDecl* key = decl_key(f, 1);
    std::string value;
    std::uint32_t next = 0;
    for (std::uint64_t r = 0; r < whole; ++r) {
        const std::span<char> b = dat_buffer(f);
        if (b.empty()) return dat_buffer_check(f);
        const core::FileIo io =
            core::file_read(copy, static_cast<core::FileOffset>(r * l), std::span<char>(b.data(), l), l);
        if (io.bytes != l) return dat_fail(core::err::kFileIo, copy_name);
        const std::string_view record(b.data(), l);
        if (key != nullptr) key_value_of(*key, record, value);
        if (progress != nullptr)
            if (ErrCode e = progress(total, sv(value))) return e;
        if (record[0] == kDeletedMark) {
            ++report.dropped;
            continue;
        }
        if (const ErrCode e = dat_write_record(f, next)) {
            core::env_set_error_text(e, sv(value), false);
            return e;
        }
        lists.add(next++, record);
        report.kept = next;
    }
    report.torn_bytes = static_cast<std::uint32_t>(bytes % l);
    if (bytes % l != 0)
        shell::log_write("Registro incompleto al final de " + copy_name + " descartado al reorganizar (" +
                             std::to_string(bytes % l) + " bytes)",
                         {});
    return core::err::kOk;
}

// The live records of the copy into the new file, and the lists of what
// was copied (all of it, or as far as a failure or a cancel let it go) in
// place of its empty index: each list sorted once, the lists inserting the
// records one at a time would give.
ErrCode copy_records(int f, core::FileHandle copy, const std::string& copy_name, ReorganiseProgress progress,
                     ReorganiseReport& report) {
    ListBuilder lists(f);
    const ErrCode result = copy_into(f, copy, copy_name, progress, lists, report);
    if (lists.empty()) return result;
    FileRef ref;
    if (const ErrCode e = dat_open_ref(f, ref)) return result != 0 ? result : e;
    const ErrCode assigned = dat_index_assign(ref, {}, lists.lists());
    return result != 0 ? result : assigned;
}

// Builds the pair again from the copy: the data file emptied, the index
// removed, then every live record of the copy inserted; the pair is closed
// (the index saved) and synced before the copy goes.
ErrCode refill(int f, const std::string& data, const std::string& copy_name, const std::string& index,
               ReorganiseProgress progress, ReorganiseReport& report) {
    const core::FileOpen emptied = core::file_open(sv(data), core::open_flag::kTruncate);
    if (!emptied.ok()) return emptied.code;
    if (ErrCode e = core::file_close(emptied.handle)) return dat_fail(e, data);
    const ErrCode removed = core::file_remove(sv(index));
    if (removed != 0 && removed != core::err::kFileNotFound) return dat_fail(removed, index);

    const ErrCode opened = dat_open(f, 0);
    if (opened > status_code(Status::End)) return opened;
    const core::FileOpen copy = core::file_open(sv(copy_name), core::open_flag::kUpdate | core::open_flag::kReadOnly);
    if (!copy.ok()) {
        dat_close(f);
        return copy.code;
    }
    ErrCode result = copy_records(f, copy.handle, copy_name, progress, report);
    core::file_close(copy.handle);
    if (result == 0 && core::file_sync(data_context().ctrl[f - 1].data_handle) != 0)
        result = dat_fail(core::err::kWriteError, data);
    const ErrCode closed = dat_close(f);
    if (result == 0) result = closed;
    if (result == 0) result = core::file_sync_folder(sv(data));
    if (result != 0) return result;
    if (ErrCode e = core::file_remove(sv(copy_name))) return dat_fail(e, copy_name);
    return core::file_sync_folder(sv(data));
}

ErrCode reorganise_locked(int f, ReorganiseProgress progress, ReorganiseReport& report) {
    const std::string data = dat_file_name(f, FileKind::Data);
    const std::string copy_name = dat_file_name(f, FileKind::Reorganise);
    const std::string index = dat_file_name(f, FileKind::Index);
    if (core::file_exists(sv(copy_name))) {
        // An earlier run stopped: the copy is the source. The data file can
        // only hold a part of the copy's records; anything larger is not
        // ours to empty.
        if (core::file_size_by_name(sv(data)) > core::file_size_by_name(sv(copy_name)))
            return dat_fail(core::err::kFileExists, copy_name);
        report.resumed = true;
    } else {
        // The data file becomes the copy, in one step that never replaces.
        if (ErrCode e = core::file_rename(sv(data), sv(copy_name))) return dat_fail(e, data);
        if (ErrCode e = core::file_sync_folder(sv(data))) return e;
    }
    return refill(f, data, copy_name, index, progress, report);
}

}  // namespace

ErrCode dat_reorganise(int file, ReorganiseProgress progress, ReorganiseReport* report) {
    ReorganiseReport scratch;
    ReorganiseReport& told = report != nullptr ? *report : scratch;
    told = ReorganiseReport{};
    FileRef ref;
    if (ErrCode e = dat_ref(file, ref)) return e;
    const int f = ref.number;
    if (ErrCode e = dat_close(f)) return e;
    const std::string lock = dat_lock_path(f);
    int held = kNoLockHeld;
    if (ErrCode e = lock_take(lock, held)) return dat_fail(e, std::string(decl_file_name(f).view()) + ".lock");
    ErrCode result;
    {
        Running running(f);
        result = reorganise_locked(f, progress, told);
    }
    lock_release(lock, held);
    return result;
}

ErrCode dat_reorganise_leftover(int file, std::uint8_t open_flags) {
    const int f = dat_resolve(file);
    if (f == 0 || (open_flags & open_mode::kReadOnly) != 0 || dat_temporary_mode() ||
        (data_context().reorganising & bit_of(f)) != 0)
        return core::err::kOk;
    const std::string copy_name = dat_file_name(f, FileKind::Reorganise);
    if (!core::file_exists(sv(copy_name))) return core::err::kOk;
    shell::log_write("Reorganizaci\xF3n interrumpida de " + dat_file_name(f, FileKind::Data) + ": se termina desde " +
                         copy_name,
                     {});
    const ErrCode e = dat_reorganise(f, nullptr);
    return e >= core::err::kFirstError ? e : core::err::kOk;
}

std::string dat_reorganise_source(int file, std::uint8_t open_flags) {
    const int f = dat_resolve(file);
    if (f != 0 && (open_flags & open_mode::kReadOnly) != 0 && !dat_temporary_mode() &&
        (data_context().reorganising & bit_of(f)) == 0) {
        std::string copy_name = dat_file_name(f, FileKind::Reorganise);
        if (core::file_exists(sv(copy_name))) return copy_name;
    }
    return dat_file_name(f, FileKind::Data);
}

bool dat_reads_copy(int file) {
    FileRef ref;
    if (dat_open_ref(file, ref) != 0) return false;
    return ref.ctrl->data_name.view() == dat_file_name(ref.number, FileKind::Reorganise);
}

}  // namespace vtl::data
