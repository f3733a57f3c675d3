/*
 * Reads and writes a declared file's record buffer, a 2 x L text held in the environment table's
 * record-buffer section at slot file - 1. Every accessor goes through dat_buffer, which hands back
 * a writable span only when the stored text is exactly 2 x L bytes long, so a file never reset by
 * dat_buffer_reset answers 169. part_range turns a part number into an offset and length for get
 * and set, while copy, clear and changed split the span at its middle. dat_save_state and
 * dat_restore_state take and put back the control fields, the index position and the buffer bytes.
 */
#include "data/record_buffer.h"

#include <algorithm>
#include <cstring>

#include "core/env_table.h"
#include "data/file_ref.h"

namespace vtl::data {

namespace {

struct PartRange {
    std::size_t offset = 0;
    std::size_t length = 0;
    bool ok = false;
};

// Maps a part number to bytes of the 2 x L buffer: with L = 40, part 1 gives offset 0 and length
// 40, part 2 offset 40 and length 40, part 3 offset 0 and length 80; any other number, or an
// undeclared file, leaves ok false.
PartRange part_range(int file, int part) {
    const FileDecl* d = decl_file(file);
    if (d == nullptr) return {};
    const std::size_t l = d->record_length;
    switch (static_cast<BufferPart>(part)) {
        case BufferPart::Working: return {0, l, true};
        case BufferPart::Saved: return {l, l, true};
        case BufferPart::Whole: return {0, 2 * l, true};
    }
    return {};
}

// The 169 failure, recorded with the file's name when the file is declared and with an empty name
// otherwise.
ErrCode missing(int file) {
    return dat_fail(core::err::kFileNotInit, decl_file(file) ? decl_file_name(file).view() : std::string_view());
}

}  // namespace

std::span<char> dat_buffer(int file) {
    const FileDecl* d = decl_file(file);
    if (d == nullptr || d->record_length == 0) return {};
    const StrVal v = core::env_get(env_sect::kRecordBuffers, file - 1);
    if (!v.is_text() || v.len != 2u * d->record_length) return {};
    // The table's block is writable memory; only its bytes change here, never
    // a length, so every other entry stays where it is.
    return std::span<char>(const_cast<char*>(v.ptr), v.len);
}

ErrCode dat_buffer_check(int file) { return dat_buffer(file).empty() ? missing(file) : core::err::kOk; }

ErrCode dat_buffer_reset(int file) {
    const FileDecl* d = decl_file(file);
    if (d == nullptr) return dat_fail_field(file, 0);
    const std::string spaces(2u * d->record_length, ' ');
    // A buffer longer than kMaxText cannot be stored as one text, so the reset fails with the
    // file's name instead of storing it.
    if (spaces.size() > core::kMaxText) return dat_fail(core::err::kStringTooLong, decl_file_name(file).view());
    return core::env_set(env_sect::kRecordBuffers, file - 1, core::strval_of(spaces));
}

StrVal dat_get_buffer(int file, int part) {
    const std::span<char> b = dat_buffer(file);
    if (b.empty()) return core::strval_error(missing(file));
    const PartRange r = part_range(file, part);
    if (!r.ok) return core::strval_error(dat_fail_field(file, 0));
    return StrVal{b.data() + r.offset, static_cast<std::uint16_t>(r.length)};
}

ErrCode dat_set_buffer(int file, int part, StrVal value) {
    if (ErrCode e = core::strval_error_of(value)) return e;
    const std::span<char> b = dat_buffer(file);
    if (b.empty()) return missing(file);
    const PartRange r = part_range(file, part);
    if (!r.ok) return dat_fail_field(file, 0);
    // A shorter value is padded: a 3-byte value put into a 40-byte part copies 3 bytes and fills
    // the other 37 with spaces, and a longer value is cut to 40. memmove lets the value point into
    // this same buffer, as a part read with dat_get_buffer does.
    const std::size_t n = std::min<std::size_t>(value.len, r.length);
    std::memmove(b.data() + r.offset, value.ptr, n);
    std::memset(b.data() + r.offset + n, ' ', r.length - n);
    return core::err::kOk;
}

ErrCode dat_copy_buffer(int file, CopyDirection direction) {
    const std::span<char> b = dat_buffer(file);
    if (b.empty()) return missing(file);
    // The span is exactly 2 x L bytes, so its half is L.
    const std::size_t l = b.size() / 2;
    if (direction == CopyDirection::WorkingToSaved)
        std::memcpy(b.data() + l, b.data(), l);
    else
        std::memcpy(b.data(), b.data() + l, l);
    return core::err::kOk;
}

StrVal dat_clear(int file, bool mark) {
    const std::span<char> b = dat_buffer(file);
    if (b.empty()) return core::strval_error(missing(file));
    std::memset(b.data(), ' ', b.size());
    if (mark) b[0] = kDeletedMark;
    // Indexing with file - 1 relies on dat_buffer having returned a non-empty span, which only a
    // declared file yields.
    data_context().ctrl[file - 1].buffer_record = kNoRecord;
    return StrVal{b.data(), static_cast<std::uint16_t>(b.size())};
}

bool dat_changed(int file) {
    const std::span<char> b = dat_buffer(file);
    if (b.empty()) return false;
    const std::size_t l = b.size() / 2;
    // Compared byte by byte, so a difference only in trailing spaces also counts as a change.
    return std::memcmp(b.data(), b.data() + l, l) != 0;
}

DataFileState dat_save_state(int file) {
    DataFileState s;
    FileRef ref;
    if (dat_ref(file, ref) != 0) return s;
    s.file = ref.number;
    s.current_key = ref.ctrl->current_key;
    s.status = ref.ctrl->status;
    s.position = ref.index->position;
    s.buffer_record = ref.ctrl->buffer_record;
    const std::span<char> b = dat_buffer(ref.number);
    // The bytes are copied out of the table, so the snapshot outlives later stores; a missing
    // buffer gives an empty string, which dat_restore_state then answers with 169.
    s.buffer.assign(b.data(), b.size());
    return s;
}

ErrCode dat_restore_state(const DataFileState& state) {
    if (decl_file(state.file) == nullptr) return core::err::kOk;
    DataContext& c = data_context();
    DataFileCtrl& ctrl = c.ctrl[state.file - 1];
    ctrl.current_key = state.current_key;
    ctrl.status = state.status;
    ctrl.buffer_record = state.buffer_record;
    // The control fields and the position are put back before the buffer is checked, so even a 169
    // leaves them restored.
    c.index[state.file - 1].position = state.position;
    const std::span<char> b = dat_buffer(state.file);
    if (b.size() != state.buffer.size() || b.empty()) return missing(state.file);
    std::memcpy(b.data(), state.buffer.data(), b.size());
    return core::err::kOk;
}

}  // namespace vtl::data
