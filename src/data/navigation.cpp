/*
 * Positions a file over its KeyIndex. dat_find searches the current key's list and dat_move steps
 * index.position. Both then read the landed record into the whole buffer or clear it, and record
 * the status through store. The index holds one position, read against the current key's list.
 * dat_record_number and dat_record_count read it without changing it.
 */
#include "data/navigation.h"

#include "data/file_ref.h"
#include "data/key_index.h"
#include "data/key_ranges.h"
#include "data/record_buffer.h"
#include "data/record_io.h"

namespace vtl::data {

namespace {

ErrCode store(FileRef& ref, ErrCode status) {
    // Only codes below the first error code are kept as status, so a failure does not overwrite
    // the file's last positioning status.
    if (status < core::err::kFirstError) ref.ctrl->status = status;
    return status;
}

// Empties the buffer: it holds no record afterwards.
void clear_buffer(const FileRef& ref) { dat_clear(ref.number, false); }

}  // namespace

ErrCode dat_use_key(FileRef& ref, int key) {
    if (key != kKeepKey) {
        // Key numbers run from 1 to key_count; any other number fails without touching the current
        // key.
        if (key < 1 || key > ref.decl->key_count) return dat_fail_field(ref.number, 0);
        ref.ctrl->current_key = static_cast<std::uint16_t>(key);
    }
    if (ref.ctrl->current_key == 0) ref.ctrl->current_key = 1;
    return core::err::kOk;
}

ErrCode dat_find(int file, int key, StrVal value, std::uint8_t flags) {
    FileRef ref;
    if (ErrCode e = dat_keyed_ref(file, ref)) return e;
    if (ErrCode e = dat_buffer_check(ref.number)) return e;
    if (ErrCode e = dat_use_key(ref, key)) return e;
    SearchResult found;
    if (ErrCode e = dat_index_search(ref, ref.ctrl->current_key, value, SearchMode::Find, found)) return e;
    // Status 1 reads the record only with kNear; status 2 never reads it.
    if (found.status == 0 || (found.status == 1 && (flags & find_flag::kNear) != 0)) {
        if (ErrCode e = dat_read_record(ref.number, found.record, static_cast<int>(BufferPart::Whole))) return e;
    } else if ((flags & find_flag::kKeyFill) != 0) {
        clear_buffer(ref);
        if (ErrCode e = dat_key_fill(ref.number, ref.ctrl->current_key, value)) return e;
    }
    // The search status is stored and returned even when no record was read.
    return store(ref, found.status);
}

ErrCode dat_move(int file, std::uint8_t flags) {
    FileRef ref;
    if (ErrCode e = dat_keyed_ref(file, ref)) return e;
    if (ErrCode e = dat_buffer_check(ref.number)) return e;
    if ((flags & move_flag::kClear) != 0) {
        clear_buffer(ref);
        return store(ref, status_code(Status::Cleared));
    }
    KeyIndex& index = *ref.index;
    if (ref.ctrl->current_key == 0) ref.ctrl->current_key = 1;
    const int key = ref.ctrl->current_key;
    Status status = Status::Found;
    // An empty index, or a key beyond index.keys, gives status End with position 0 and no read.
    if (index.n == 0 || key > index.keys) {
        index.position = 0;
        status = Status::End;
    } else {
        std::int64_t p = index.position;
        // Only the 0x34 bits choose the move. Any other value leaves p where it is, so the current
        // entry is read again with status Found.
        switch (flags & move_flag::kMoveBits) {
            case move_flag::kNext: ++p; break;
            case move_flag::kPrevious: --p; break;
            case move_flag::kBottom: p = static_cast<std::int64_t>(index.n) - 1; break;
            case move_flag::kTop: p = 0; break;
            default: break;
        }
        // With n=5 at position 0, previous gives p=-1, which is clamped to 0 with status Nearest;
        // at position 4, next gives 5, which is clamped to 4 with status End.
        if (p < 0) {
            p = 0;
            status = Status::Nearest;
        } else if (p >= index.n) {
            p = static_cast<std::int64_t>(index.n) - 1;
            status = Status::End;
        }
        index.position = static_cast<std::uint32_t>(p);
    }
    // End never reads, even though the position was clamped onto the last entry; the buffer is
    // cleared instead.
    if (status == Status::Found || (status == Status::Nearest && (flags & move_flag::kNear) != 0)) {
        const std::uint32_t r = index.at(key, index.position);
        if (ErrCode e = dat_read_record(ref.number, r, static_cast<int>(BufferPart::Whole))) return e;
    } else {
        clear_buffer(ref);
    }
    return store(ref, status_code(status));
}

std::uint16_t dat_status(int file) {
    const int f = dat_resolve(file);
    // An unresolved or closed file answers End rather than the status it last stored.
    if (f == 0 || !data_context().ctrl[f - 1].is_open()) return status_code(Status::End);
    return data_context().ctrl[f - 1].status;
}

bool dat_is_open(int file) {
    const int f = dat_resolve(file);
    return f != 0 && data_context().ctrl[f - 1].is_open();
}

std::uint32_t dat_record_number(int file) {
    const int f = dat_resolve(file);
    if (f == 0) return kNoRecord;
    const DataFileCtrl& ctrl = data_context().ctrl[f - 1];
    if (!ctrl.is_open() || (ctrl.open_flags & open_mode::kNoIndex) != 0) return kNoRecord;
    const KeyIndex& index = data_context().index[f - 1];
    const int key = ctrl.current_key == 0 ? 1 : ctrl.current_key;
    // A key beyond the index, or a position at or past n (including n=0), has no record.
    if (key > index.keys || index.position >= index.n) return kNoRecord;
    return index.at(key, index.position);
}

ErrCode dat_record_count(int file, std::uint32_t& count) {
    count = 0;
    FileRef ref;
    if (ErrCode e = dat_open_ref(file, ref)) return e;
    if (!ref.has_index()) {
        // Without an index, the count comes from the data file's record count.
        count = dat_data_records(ref.number);
        return core::err::kOk;
    }
    KeyIndex& index = *ref.index;
    const int key = ref.ctrl->current_key == 0 ? 1 : ref.ctrl->current_key;
    if (key > index.keys) {
        count = index.n;
        return core::err::kOk;
    }
    const std::uint32_t kept = index.position;
    SearchResult found;
    // Searching for a single blank finds the first entry not below a blank, and the entries from
    // there to the end are counted: with n=10 and the search landing on position 3, the count is
    // 7.
    const ErrCode e = dat_index_search(ref, key, core::strval_of(" "), SearchMode::Find, found);
    // The position is restored before e is checked, so neither a failure nor a success moves the
    // file.
    index.position = kept;
    if (e != 0) return e;
    count = index.n - found.position;
    return core::err::kOk;
}

}  // namespace vtl::data
