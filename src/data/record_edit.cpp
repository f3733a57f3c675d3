#include "data/record_edit.h"

#include <string>
#include <vector>

#include "core/env_table.h"
#include "core/file_service.h"
#include "data/dirty_mark.h"
#include "data/file_names.h"
#include "data/file_ref.h"
#include "data/key_index.h"
#include "data/key_value.h"
#include "data/navigation.h"
#include "data/record_buffer.h"
#include "data/record_io.h"
#include "data/transaction.h"

namespace vtl::data {

namespace {

inline constexpr std::string_view kLineNumberField = "N_LINE";

ErrCode writable_ref(int file, FileRef& ref) {
    if (ErrCode e = dat_keyed_ref(file, ref)) return e;
    if (ref.read_only()) return dat_fail(core::err::kPermissionDenied, dat_file_name(ref.number, FileKind::Data));
    return dat_buffer_check(ref.number);
}

ErrCode store(FileRef& ref, ErrCode status) {
    if (status < core::err::kFirstError) ref.ctrl->status = status;
    return status;
}

}  // namespace

bool dat_has_line_numbers(int file) {
    const auto fields = decl_fields(file);
    const FileDecl* d = decl_file(file);
    if (d == nullptr) return false;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (core::env_get(env_sect::kFieldNames, d->first_field + static_cast<int>(i)).view() == kLineNumberField)
            return true;
    return false;
}

ErrCode dat_insert(int file) {
    FileRef ref;
    if (ErrCode e = writable_ref(file, ref)) return e;
    KeyIndex& index = *ref.index;
    const std::uint32_t free_before = index.f;
    const bool dirty_before = index.dirty;
    std::uint32_t r = 0;
    std::uint32_t entry = 0;
    std::vector<bool> equal;
    if (ErrCode e = dat_index_add(ref, r, entry, &equal)) return e;
    if (ErrCode e = dat_write_record(ref.number, r)) {
        // The record is not on disk: the index goes back to what it was (a
        // reused number returns to the end of the free list, a new one is
        // forgotten).
        const bool reused = index.f < free_before;
        dat_index_remove(ref, r);
        if (!reused) --index.f;
        index.dirty = dirty_before;
        return e;
    }
    ref.ctrl->buffer_record = r;
    ErrCode result = core::err::kOk;
    if (!dat_has_line_numbers(ref.number)) {
        // Whether the key was there already was learnt while its place was
        // searched: nothing is read after the record is written.
        const int key = ref.ctrl->current_key == 0 ? 1 : ref.ctrl->current_key;
        if (key >= 1 && static_cast<std::size_t>(key) <= equal.size() && equal[key - 1])
            result = status_code(Status::Duplicate);
    }
    index.position = entry;
    return store(ref, result);
}

ErrCode dat_rewrite(int file) {
    FileRef ref;
    if (ErrCode e = writable_ref(file, ref)) return e;
    const std::uint32_t r = ref.ctrl->buffer_record;
    if (r == kNoRecord) return store(ref, status_code(Status::End));
    if (!dat_changed(ref.number)) return core::err::kOk;
    const std::span<char> b = dat_buffer(ref.number);
    const std::string saved(b.data() + ref.length(), ref.length());
    const std::string working(b.data(), ref.length());
    // Every new place is found before the record is written, so that a
    // failed search leaves the record and the index as they were, and a
    // written record always has its index entries moved.
    KeyMoves moves;
    if (ErrCode e = dat_index_plan_update(ref, r, saved, working, moves)) return e;
    if (ErrCode e = dat_write_record(ref.number, r)) return e;
    std::uint32_t entry = 0;
    dat_index_apply_update(ref, r, moves, entry);
    ref.index->position = entry;
    return core::err::kOk;
}

ErrCode dat_delete(int file, std::uint8_t flags) {
    FileRef ref;
    if (ErrCode e = writable_ref(file, ref)) return e;
    const std::uint32_t r = ref.ctrl->buffer_record;
    if (r == kNoRecord) return store(ref, status_code(Status::End));
    const int key = ref.ctrl->current_key == 0 ? 1 : ref.ctrl->current_key;
    std::string kept;
    if (const KeyDecl* k = decl_key(ref.number, key)) {
        const std::span<char> b = dat_buffer(ref.number);
        kept = key_value_of(*k, std::string_view(b.data() + ref.length(), ref.length()));
    }
    bool listed = false;
    for (int k = 1; k <= ref.index->keys && !listed; ++k) listed = dat_index_entry(*ref.index, k, r) != kNoEntry;
    if (!listed) return store(ref, status_code(Status::End));
    // Only the first byte changes on disk; when it cannot be written the
    // record stays as it was, listed.
    if (ErrCode e = dirty_mark_set(ref)) return e;
    if (ErrCode e = txn_before_change(ref, r)) return e;
    const char mark[1] = {kDeletedMark};
    const core::FileIo io = core::file_write(ref.ctrl->data_handle,
                                             static_cast<core::FileOffset>(r) * ref.length(), std::string_view(mark, 1));
    if (!io.ok() || io.bytes != 1) return dat_fail(core::err::kWriteError, dat_file_name(ref.number, FileKind::Data));
    dat_index_record_changed(ref, r);
    if (ErrCode e = dat_index_remove(ref, r)) return store(ref, e);
    dat_buffer(ref.number)[0] = kDeletedMark;
    ref.ctrl->buffer_record = kNoRecord;
    if ((flags & kDeleteReposition) != 0) return dat_find(ref.number, kKeepKey, core::strval_of(kept), find_flag::kNear);
    return store(ref, core::err::kOk);
}

ErrCode dat_check(int file, int field) {
    const int f = dat_resolve(file);
    const FileDecl* d = decl_file(f);
    if (d == nullptr) return dat_fail_field(file, field == kNoField ? 0 : field);
    if (field != kNoField && (field < 1 || field > d->field_count)) return dat_fail_field(f, field);
    return dat_buffer_check(f);
}

}  // namespace vtl::data
