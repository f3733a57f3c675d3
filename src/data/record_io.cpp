#include "data/record_io.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/file_service.h"
#include "core/file_view.h"
#include "data/dirty_mark.h"
#include "data/file_names.h"
#include "data/file_ref.h"
#include "data/key_index.h"
#include "data/transaction.h"

namespace vtl::data {

namespace {

ErrCode name_failure(const FileRef& ref, ErrCode code) {
    return dat_fail(code, dat_file_name(ref.number, FileKind::Data));
}

}  // namespace

ErrCode dat_read_record(int file, std::uint32_t record, int part) {
    FileRef ref;
    if (ErrCode e = dat_open_ref(file, ref)) return e;
    const std::span<char> b = dat_buffer(ref.number);
    if (b.empty()) return dat_buffer_check(ref.number);
    const std::uint32_t l = ref.length();
    const BufferPart p = static_cast<BufferPart>(part);
    if (p != BufferPart::Working && p != BufferPart::Saved && p != BufferPart::Whole)
        return dat_fail_field(ref.number, 0);
    char* dest = b.data() + (p == BufferPart::Saved ? l : 0);
    // Through the mapping the key searches probe, where it holds the record:
    // the same read, counted and failing as one, without a system call.
    const core::FileIo io = core::file_read_through(ref.index->data_view, ref.ctrl->data_handle,
                                                    static_cast<core::FileOffset>(record) * l, std::span<char>(dest, l), l);
    if (io.bytes != l) return name_failure(ref, core::err::kReadError);
    if (p == BufferPart::Whole) std::memcpy(b.data() + l, b.data(), l);
    if (p != BufferPart::Saved) ref.ctrl->buffer_record = record;
    return core::err::kOk;
}

ErrCode dat_write_record(int file, std::uint32_t record) {
    FileRef ref;
    if (ErrCode e = dat_open_ref(file, ref)) return e;
    const std::span<char> b = dat_buffer(ref.number);
    if (b.empty()) return dat_buffer_check(ref.number);
    const std::uint32_t l = ref.length();
    if (ErrCode e = dirty_mark_set(ref)) return e;
    if (ErrCode e = txn_before_change(ref, record)) return e;
    const core::FileOffset at = static_cast<core::FileOffset>(record) * l;
    const core::FileIo io = core::file_write(ref.ctrl->data_handle, at, std::string_view(b.data(), l));
    if (!io.ok() || io.bytes != l) {
        // Part of it may have reached the file.
        ref.ctrl->data_bytes = -1;
        dat_index_forget_keys(*ref.index);
        return name_failure(ref, core::err::kWriteError);
    }
    if (ref.ctrl->data_bytes >= 0) ref.ctrl->data_bytes = std::max<std::int64_t>(ref.ctrl->data_bytes, at + l);
    // The mapping the searches probe sees the record at once.
    ref.index->data_view.grown(ref.ctrl->data_handle, at + l);
    dat_index_record_written(ref, record, std::string_view(b.data(), l));
    return core::err::kOk;
}

std::uint32_t dat_data_records(int file) {
    FileRef ref;
    if (dat_open_ref(file, ref) != 0 || ref.length() == 0) return 0;
    // A writer asks the system once; a reader each time (another process
    // may be adding records).
    core::FileOffset size = ref.ctrl->data_bytes;
    if (size < 0) {
        size = core::file_size(ref.ctrl->data_handle);
        if (!ref.read_only() && size >= 0) ref.ctrl->data_bytes = size;
    }
    if (size <= 0) return 0;
    return static_cast<std::uint32_t>(size / ref.length());
}

}  // namespace vtl::data
