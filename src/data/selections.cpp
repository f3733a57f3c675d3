/*
 * Collects record numbers from a walk over one key into selection sets kept on each file's stack.
 * dat_select walks with dat_find and dat_locate, takes a free slot of the context's table and
 * pushes it onto the control record's stack; reading and counting use the stack's top, and release
 * pops it. dat_delete_all and dat_update_range fix every record number before their first change.
 */
#include "data/selections.h"

#include <algorithm>
#include <string>

#include "data/file_ref.h"
#include "data/key_ranges.h"
#include "data/navigation.h"
#include "data/record_buffer.h"
#include "data/record_edit.h"
#include "data/record_io.h"
#include "expr/language/evaluator.h"
#include "expr/stores/sysvars.h"

namespace vtl::data {

namespace {

namespace err = core::err;

constexpr unsigned char kHighByte = 0xFF;
constexpr std::int16_t kRelResInserted = 4;

// Codes from kFirstError up, and cancellation, are failures; lower codes are statuses such as End
// that stop a walk without failing it.
bool failed(ErrCode e) { return e >= err::kFirstError || e == err::kCancelled; }

// True when every part of the key begins inside a field.
bool key_in_fields(int file, int key) {
    const KeyDecl* k = decl_key(file, key);
    if (k == nullptr) return false;
    const auto fields = decl_fields(file);
    // A part passes when some field ends past its offset: with one field over bytes 0 to 39, a
    // part at 39 passes and one at 40 fails.
    for (int i = 0; i < k->part_count; ++i)
        if (std::none_of(fields.begin(), fields.end(),
                         [&](const FieldDecl& f) { return f.offset + f.width > k->parts[i].offset; }))
            return false;
    return true;
}

// 1-based, as the control record stores slots; 0 when every slot is taken.
int free_slot() {
    const DataContext& c = data_context();
    for (int s = 0; s < kMaxSelections; ++s)
        if (c.selections[s].file == 0) return s + 1;
    return 0;
}

SelectionSet* active(int file) {
    const int f = dat_resolve(file);
    if (f == 0) return nullptr;
    const int slot = data_context().ctrl[f - 1].selection[0];
    return slot == 0 ? nullptr : &data_context().selections[slot - 1];
}

// The start value of a walk that begins after every key starting with it;
// false when it lies past every key.
bool start_after(std::string_view start, std::string& out) {
    // "AB" followed by two 0xFF bytes becomes "AC"; a value of 0xFF bytes only returns false, an
    // empty one true with an empty start.
    out.assign(start);
    while (!out.empty() && static_cast<unsigned char>(out.back()) == kHighByte) out.pop_back();
    if (out.empty()) return start.empty();
    out.back() = static_cast<char>(static_cast<unsigned char>(out.back()) + 1);
    return true;
}

// The records of the walk: from the start (near) within the limit.
ErrCode collect(int file, int key, StrVal start, StrVal limit, std::uint32_t maximum, StrVal condition,
                std::vector<std::uint32_t>& records) {
    // Stops on a failure, a status from End up, or `maximum` records; only a 0 status adds a
    // record, and statuses come back as 0.
    ErrCode s = dat_find(file, key, start, find_flag::kNear);
    std::uint8_t flags = move_flag::kNext;
    while (!failed(s) && s < status_code(Status::End) && records.size() < maximum) {
        s = dat_locate(file, flags, condition, limit, nullptr);
        // The array grows geometrically: a long selection copies each
        // number a bounded number of times.
        if (s == err::kOk) records.push_back(dat_record_number(file));
        flags = move_flag::kNext | move_flag::kScanFirst;
    }
    return failed(s) ? s : err::kOk;
}

}  // namespace

ErrCode dat_select(int file, int key, StrVal start, StrVal limit, std::uint32_t maximum, int start_mode,
                   StrVal condition) {
    FileRef ref;
    if (ErrCode e = dat_keyed_ref(file, ref)) return e;
    // kKeepKey or 0 takes the current key, or key 1 when none is current.
    const int k = key == kKeepKey || key == 0 ? (ref.ctrl->current_key == 0 ? 1 : ref.ctrl->current_key) : key;
    if (k < 1 || k > ref.decl->key_count) return dat_fail_field(ref.number, 0);
    if (!key_in_fields(ref.number, k)) return dat_fail(err::kNotHandled, decl_file_name(ref.number).view());
    std::uint16_t* stack = ref.ctrl->selection;
    if (stack[kSelectionDepth - 1] != 0) return dat_fail(err::kDataOutBound, decl_file_name(ref.number).view());
    const int slot = free_slot();
    if (slot == 0) return dat_fail(err::kDataOutBound, decl_file_name(ref.number).view());
    // Lets an empty or failed walk put position and buffer back; the chosen key is set again
    // afterwards, so it stays current.
    const DataFileState before = dat_save_state(ref.number);
    std::string from(start.view());
    bool past_end = false;
    if (start_mode == kStartAfter) past_end = !start_after(start.view(), from);
    std::vector<std::uint32_t> records;
    ErrCode e = err::kOk;
    if (past_end) {
        ref.ctrl->current_key = static_cast<std::uint16_t>(k);
    } else {
        e = collect(ref.number, k, core::strval_of(from), limit, maximum, condition, records);
    }
    if (failed(e) || records.empty()) {
        const std::uint16_t kept_key = static_cast<std::uint16_t>(k);
        dat_restore_state(before);
        ref.ctrl->current_key = kept_key;
        return failed(e) ? e : status_code(Status::End);
    }
    SelectionSet& set = data_context().selections[slot - 1];
    set.file = ref.number;
    set.records = std::move(records);
    for (int i = kSelectionDepth - 1; i > 0; --i) stack[i] = stack[i - 1];
    stack[0] = static_cast<std::uint16_t>(slot);
    ref.ctrl->status = status_code(Status::Found);
    return err::kOk;
}

ErrCode dat_select_read(int file, int part, std::uint32_t index) {
    FileRef ref;
    if (ErrCode e = dat_open_ref(file, ref)) return e;
    const SelectionSet* set = active(ref.number);
    if (set == nullptr || index >= set->records.size()) return dat_fail_field(ref.number, 0);
    return dat_read_record(ref.number, set->records[index], part);
}

std::uint32_t dat_select_count(int file) {
    const SelectionSet* set = active(file);
    return set == nullptr ? 0 : static_cast<std::uint32_t>(set->records.size());
}

void dat_select_release(int file) {
    const int f = dat_resolve(file);
    if (f == 0) return;
    std::uint16_t* stack = data_context().ctrl[f - 1].selection;
    // Pops the stack: the active slot is emptied and each saved set moves up one place.
    if (stack[0] != 0) data_context().selections[stack[0] - 1] = SelectionSet{};
    for (int i = 0; i + 1 < kSelectionDepth; ++i) stack[i] = stack[i + 1];
    stack[kSelectionDepth - 1] = 0;
}

void dat_select_release_all(int file) {
    const int f = dat_resolve(file);
    if (f == 0) return;
    // After the stack is emptied, the sweep frees this file's sets the stack no longer names.
    for (int i = 0; i < kSelectionDepth; ++i) dat_select_release(f);
    for (SelectionSet& s : data_context().selections)
        if (s.file == f) s = SelectionSet{};
}

ErrCode dat_delete_all(int file, int key, StrVal prefix, StrVal condition) {
    FileRef ref;
    if (ErrCode e = dat_keyed_ref(file, ref)) return e;
    // The prefix is both start and limit; End, nothing matched, becomes 0.
    const ErrCode s = dat_select(ref.number, key, prefix, prefix, kNoMaximum, kStartAt, condition);
    if (s != err::kOk) return s == status_code(Status::End) ? err::kOk : s;
    ErrCode result = err::kOk;
    const std::uint32_t n = dat_select_count(ref.number);
    // Deleting by collected record numbers keeps the walk undisturbed; the set is released even
    // after a failed delete.
    for (std::uint32_t i = 0; i < n && result == err::kOk; ++i) {
        result = dat_select_read(ref.number, static_cast<int>(BufferPart::Whole), i);
        if (result == err::kOk) result = dat_delete(ref.number, 0);
    }
    dat_select_release(ref.number);
    return result;
}

ErrCode dat_update_range(int file, int key, StrVal prefix, int flags, StrVal expression) {
    FileRef ref;
    if (ErrCode e = dat_keyed_ref(file, ref)) return e;
    const DataFileState state = dat_save_state(ref.number);
    ErrCode result = dat_find(ref.number, key, prefix, 0);
    // The inserted record's key begins with the prefix, so the collection that follows can include
    // it.
    if (!failed(result) && result != status_code(Status::Found) && (flags & kUpdateInsert) != 0) {
        result = dat_key_fill(ref.number, kKeepKey, prefix);
        if (result == err::kOk) result = dat_insert(ref.number);
        if (result == err::kOk) expr::sysvar_set(expr::SysVar::RelRes, kRelResInserted);
    }
    std::vector<std::uint32_t> records;
    if (!failed(result))
        result = collect(ref.number, kKeepKey, prefix, prefix, kNoMaximum, core::strval_empty(), records);
    // A non-failing status from the expression still lets the record be rewritten.
    for (std::size_t i = 0; i < records.size() && !failed(result); ++i) {
        result = dat_read_record(ref.number, records[i], static_cast<int>(BufferPart::Whole));
        if (result == err::kOk) result = expr::expr_check(expression);
        if (!failed(result)) result = dat_rewrite(ref.number);
    }
    // The state is put back in every case; a failed update wins over a failed restore.
    const ErrCode restored = dat_restore_state(state);
    if (failed(result)) return result;
    return restored;
}

}  // namespace vtl::data
