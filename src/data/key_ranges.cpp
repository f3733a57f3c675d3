/*
 * Walks a key's list inside a limit and under a condition, counts such records, and converts
 * between a key value and the fields or buffer bytes forming it. dat_limit_check compares the
 * current key value's prefix with the limit. dat_move_within and dat_locate pair dat_move with
 * that check, and dat_locate also evaluates the condition on the working record. dat_count either
 * asks the index alone through count_from, or saves the file's state, finds the start near,
 * repeats dat_locate and restores the state.
 */
#include "data/key_ranges.h"

#include <algorithm>
#include <cstring>

#include "core/arena.h"
#include "core/text_ops.h"
#include "data/field_access.h"
#include "data/file_ref.h"
#include "data/key_index.h"
#include "data/key_value.h"
#include "data/navigation.h"
#include "data/record_buffer.h"
#include "data/record_io.h"
#include "expr/language/evaluator.h"

namespace vtl::data {

namespace {

namespace err = core::err;

// Codes below kFirstError other than kCancelled are statuses that walks act on rather than return
// at once.
bool is_failure(ErrCode e) { return e >= err::kFirstError || e == err::kCancelled; }

// A current key of 0 reads as key 1.
int key_of(const FileRef& ref) { return ref.ctrl->current_key == 0 ? 1 : ref.ctrl->current_key; }

// The current key's value in the working record.
std::string current_key_value(const FileRef& ref) {
    const KeyDecl* k = decl_key(ref.number, key_of(ref));
    if (k == nullptr) return {};
    const std::span<char> b = dat_buffer(ref.number);
    // Only the record's length of the buffer feeds the key value.
    return key_value_of(*k, std::string_view(b.data(), std::min<std::size_t>(b.size(), ref.length())));
}

// The value of the current key's first field (the field holding the first
// byte of its first part).
std::string first_field_of_key(const FileRef& ref) {
    const KeyDecl* k = decl_key(ref.number, key_of(ref));
    if (k == nullptr || k->part_count == 0) return {};
    // The first declared field ending past the first part's offset; empty if the buffer is shorter
    // than that field.
    for (const FieldDecl& f : decl_fields(ref.number))
        if (f.offset + f.width > k->parts[0].offset) {
            const std::span<char> b = dat_buffer(ref.number);
            if (b.size() < static_cast<std::size_t>(f.offset) + f.width) return {};
            return std::string(b.data() + f.offset, f.width);
        }
    return {};
}

// The records from a start value to the end of a key's list, as the walk
// of dat_count would find them; the file's state is left as it was.
ErrCode count_from(FileRef& ref, int key, StrVal start, std::uint32_t& count) {
    if (ErrCode e = dat_buffer_check(ref.number)) return e;
    // kKeepKey means the current key; any other number outside 1..key_count fails as a field
    // error.
    if (key != kKeepKey && (key < 1 || key > ref.decl->key_count)) return dat_fail_field(ref.number, 0);
    const int k = key == kKeepKey ? key_of(ref) : key;
    KeyIndex& index = *ref.index;
    const std::uint32_t kept = index.position;
    SearchResult found;
    const ErrCode e = dat_index_search(ref, k, start, SearchMode::Find, found);
    // dat_index_search stores the found position in index.position, and it is put back so the
    // count moves nothing.
    index.position = kept;
    if (e != 0) return e;
    // Example: n=10 with the first entry not below start at 7 counts entries 7, 8 and 9, so 3.
    count = found.status >= status_code(Status::End) ? 0 : index.n - found.position;
    return err::kOk;
}

}  // namespace

ErrCode dat_peek(int file, int key, StrVal value, int part) {
    FileRef ref;
    if (ErrCode e = dat_keyed_ref(file, ref)) return e;
    if (ErrCode e = dat_buffer_check(ref.number)) return e;
    // The search uses ctrl->current_key, so dat_use_key must run first for `key` to choose the
    // list.
    if (ErrCode e = dat_use_key(ref, key)) return e;
    SearchResult found;
    if (ErrCode e = dat_index_search(ref, ref.ctrl->current_key, value, SearchMode::Find, found)) return e;
    // A near match still reads the record found; only End skips the read, as no record is there.
    if (part != 0 && found.status != status_code(Status::End))
        if (ErrCode e = dat_read_record(ref.number, found.record, part)) return e;
    ref.ctrl->status = found.status;
    return found.status;
}

ErrCode dat_limit_check(int file, std::uint8_t flags, StrVal limit) {
    FileRef ref;
    if (ErrCode e = dat_keyed_ref(file, ref)) return e;
    // A file already at End or beyond answers its status, so a walk cannot pass the end.
    if (ref.ctrl->status >= status_code(Status::End)) return ref.ctrl->status;
    if (!limit.is_text() || limit.len == 0) return err::kOk;
    const std::string key = current_key_value(ref);
    // Example, forwards with limit "AB": key "ABZ" gives prefix "AB", equal and inside; "AC..." is
    // greater and gives End. Backwards, "AA..." gives End. A key shorter than the limit is
    // compared whole.
    const std::string_view prefix = std::string_view(key).substr(0, limit.len);
    // Bytes compare unsigned, as the index orders them.
    const int c = core::text_compare(core::strval_of(prefix), limit);
    const bool backwards = (flags & move_flag::kBackwards) != 0;
    return (backwards ? c < 0 : c > 0) ? status_code(Status::End) : err::kOk;
}

ErrCode dat_move_within(int file, std::uint8_t flags, StrVal limit) {
    const ErrCode s = dat_move(file, flags);
    // A status such as near goes on to the limit check, which answers the file status itself when
    // it is End or beyond.
    if (is_failure(s)) return s;
    return dat_limit_check(file, flags, limit);
}

ErrCode dat_locate(int file, std::uint8_t flags, StrVal condition, StrVal limit, WalkProgress progress) {
    FileRef ref;
    if (ErrCode e = dat_keyed_ref(file, ref)) return e;
    // kScanFirst only decides whether the first pass moves; dat_move and the limit check get the
    // flags without it.
    const std::uint8_t move = static_cast<std::uint8_t>(flags & ~move_flag::kScanFirst);
    bool moved = (flags & move_flag::kScanFirst) != 0;
    for (;;) {
        ErrCode s = err::kOk;
        if (moved) {
            s = dat_move(ref.number, move);
            if (is_failure(s)) return s;
            // A move before the start lands on the first record again: the
            // walk is over.
            if (s == status_code(Status::Nearest)) return status_code(Status::End);
            s = dat_limit_check(ref.number, move, limit);
            if (is_failure(s)) return s;
            // Progress hears only records inside the limit.
            if (s == err::kOk && progress != nullptr) {
                const std::string first = first_field_of_key(ref);
                if (ErrCode p = progress(core::strval_of(first))) return p;
            }
        } else {
            s = dat_limit_check(ref.number, move, limit);
            if (is_failure(s)) return s;
        }
        if (s >= status_code(Status::End)) return status_code(Status::End);
        // A non-text condition is evaluated as the empty text; only 1 ends the walk, and other
        // non-failure answers keep it going.
        const ErrCode truth = expr::expr_condition(condition.is_text() ? condition : core::strval_empty());
        if (is_failure(truth)) return truth;
        if (truth == 1) return err::kOk;
        // Every pass after the first moves before testing.
        moved = true;
    }
}

ErrCode dat_count(int file, int key, StrVal start, StrVal limit, StrVal condition, std::uint32_t& count) {
    count = 0;
    FileRef ref;
    if (ErrCode e = dat_open_ref(file, ref)) return e;
    if (!ref.has_index()) {
        // Without an index the answer is whatever dat_data_records reports, ignoring start, limit
        // and condition.
        count = dat_data_records(ref.number);
        return err::kOk;
    }
    // Without limit and condition every record from the start value on
    // counts: the index answers alone, reading no record but the search's.
    const bool whole = (!limit.is_text() || limit.len == 0) && (!condition.is_text() || condition.len == 0);
    if (whole) return count_from(ref, key, start, count);
    // dat_find and dat_locate move the file and change its status and buffer, hence the saved
    // state.
    const DataFileState state = dat_save_state(ref.number);
    ErrCode s = dat_find(ref.number, key, start, find_flag::kNear);
    std::uint8_t flags = move_flag::kNext;
    while (!is_failure(s) && s < status_code(Status::End)) {
        s = dat_locate(ref.number, flags, condition, limit, nullptr);
        if (s == err::kOk) ++count;
        // The first locate tests the found record itself; later ones add kScanFirst to move past
        // the record just counted. If dat_find reports End or fails, the loop never runs and the
        // count is 0.
        flags = move_flag::kNext | move_flag::kScanFirst;
    }
    // State is restored on every path; a walk failure is returned in preference to the restore's
    // result.
    const ErrCode restored = dat_restore_state(state);
    if (is_failure(s)) return s;
    return restored;
}

ErrCode dat_key_fill(int file, int key, StrVal value) {
    FileRef ref;
    if (ErrCode e = dat_ref(file, ref)) return e;
    // Both 0 and kKeepKey select the current key.
    const KeyDecl* k = decl_key(ref.number, key == kKeepKey || key == 0 ? key_of(ref) : key);
    if (k == nullptr) return dat_fail_field(ref.number, 0);
    const auto fields = decl_fields(ref.number);
    // Each part's field first, so that a part in no field changes nothing.
    int holding[kMaxKeyParts] = {};
    for (int i = 0; i < k->part_count; ++i) {
        const auto it = std::find_if(fields.begin(), fields.end(), [&](const FieldDecl& f) {
            return f.offset + f.width > k->parts[i].offset;
        });
        if (it == fields.end()) return dat_fail(err::kInternal, decl_file_name(ref.number).view());
        holding[i] = it->number;
    }
    const std::string_view v = value.is_text() ? value.view() : std::string_view();
    std::size_t at = 0;
    for (int i = 0; i < k->part_count && at < v.size(); ++i) {
        // Field numbers index fields from 1. Example: widths 4 and 6 with "ABCDEFGH" set "ABCD",
        // then "EFGH". With "AB" only the first field is set, since `at` reaches the value's end.
        const std::size_t width = fields[static_cast<std::size_t>(holding[i]) - 1].width;
        const std::string_view slice = v.substr(at, width);
        at += slice.size();
        const core::ScratchScope scope;
        if (ErrCode e = field_set(ref.number, holding[i], core::strval_of(slice))) return e;
    }
    return err::kOk;
}

ErrCode dat_key_value(int file, int key, int part, std::string& out) {
    out.clear();
    FileRef ref;
    if (ErrCode e = dat_ref(file, ref)) return e;
    const KeyDecl* k = decl_key(ref.number, key == kKeepKey || key == 0 ? key_of(ref) : key);
    // Only parts 1 and 2 build a key here.
    if (k == nullptr || (part != 1 && part != 2)) return dat_fail_field(ref.number, 0);
    const StrVal record = dat_get_buffer(ref.number, part);
    // An error carried by the buffer value is returned before any key is built.
    if (ErrCode e = core::strval_error_of(record)) return e;
    key_value_of(*k, record.view(), out);
    return err::kOk;
}

}  // namespace vtl::data
