#include "data/reorganise.h"

#include <string>

#include "core/env_table.h"
#include "core/file_service.h"
#include "core/file_service_whole.h"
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

namespace vtl::data {

namespace {

core::StrVal sv(const std::string& s) { return core::strval_of(s); }

// Reads the copy record by record and writes the live ones one after
// another, keeping their keys for the lists.
ErrCode copy_into(int f, core::FileHandle copy, ReorganiseProgress progress, ListBuilder& lists) {
    const std::uint32_t l = decl_file(f)->record_length;
    const core::FileOffset size = core::file_size(copy);
    const std::uint32_t total = size > 0 ? static_cast<std::uint32_t>(size / l) : 0;
    const KeyDecl* key = decl_key(f, 1);
    std::string value;
    std::uint32_t next = 0;
    for (core::FileOffset pos = 0;; pos += l) {
        const std::span<char> b = dat_buffer(f);
        if (b.empty()) return dat_buffer_check(f);
        const core::FileIo io = core::file_read(copy, pos, std::span<char>(b.data(), l), l);
        if (io.code == core::kAtEnd || (io.ok() && io.bytes == 0)) return core::err::kOk;
        if (io.bytes != l) return dat_fail(core::err::kFileIo, dat_file_name(f, FileKind::Reorganise));
        const std::string_view record(b.data(), l);
        if (key != nullptr) key_value_of(*key, record, value);
        if (progress != nullptr)
            if (ErrCode e = progress(total, sv(value))) return e;
        if (record[0] == kDeletedMark) continue;
        if (const ErrCode e = dat_write_record(f, next)) {
            core::env_set_error_text(e, sv(value), false);
            return e;
        }
        lists.add(next++, record);
    }
}

// The live records of the copy into the new file, and the lists of what
// was copied (all of it, or as far as a failure or a cancel let it go) in
// place of its empty index.
ErrCode copy_records(int f, core::FileHandle copy, ReorganiseProgress progress) {
    ListBuilder lists(f);
    const ErrCode result = copy_into(f, copy, progress, lists);
    if (lists.empty()) return result;
    FileRef ref;
    if (const ErrCode e = dat_open_ref(f, ref)) return result != 0 ? result : e;
    const ErrCode assigned = dat_index_assign(ref, {}, lists.lists());
    return result != 0 ? result : assigned;
}

}  // namespace

ErrCode dat_reorganise(int file, ReorganiseProgress progress) {
    FileRef ref;
    if (ErrCode e = dat_ref(file, ref)) return e;
    const int f = ref.number;
    if (ErrCode e = dat_close(f)) return e;
    const std::string lock = dat_lock_path(f);
    if (lock_present(lock)) return dat_fail(core::err::kPermissionDenied, std::string(decl_file_name(f).view()) + ".lock");
    const std::string data = dat_file_name(f, FileKind::Data);
    const std::string copy_name = dat_file_name(f, FileKind::Reorganise);
    const std::string index = dat_file_name(f, FileKind::Index);
    if (core::file_exists(sv(copy_name))) return dat_fail(core::err::kFileExists, copy_name);
    if (ErrCode e = core::file_rename(sv(data), sv(copy_name))) return dat_fail(e, data);
    core::file_remove(sv(index));

    const ErrCode opened = dat_open(f, open_mode::kExclusive);
    if (opened > status_code(Status::End)) {
        core::file_remove(sv(data));
        core::file_rename(sv(copy_name), sv(data));
        return opened;
    }
    const core::FileOpen copy = core::file_open(sv(copy_name), core::open_flag::kUpdate | core::open_flag::kReadOnly);
    if (!copy.ok()) {
        dat_close(f);
        return copy.code;
    }
    ErrCode result = copy_records(f, copy.handle, progress);
    core::file_close(copy.handle);
    const ErrCode closed = dat_close(f);
    if (result == 0) result = closed;
    if (result == 0) core::file_remove(sv(copy_name));
    return result;
}

}  // namespace vtl::data
