// Stream and whole-file functions over the file service: READ$, WRITE,
// FILESEL and FN#FLEN. A number names an open stream handle; a handle that
// is not open, or that belongs to a record file, is answered with 131
// (Fichero I/O) and no stream is touched.
// READ$ never fails on a file: anything that goes wrong gives the empty
// text, and nothing is recorded.
#include <span>

#include "core/arena.h"
#include "core/blocks.h"
#include "core/file_service.h"
#include "core/file_service_whole.h"
#include "expr/functions/func_library.h"
#include "expr/functions/func_records.h"
#include "expr/values/numbers.h"
#include "expr/stores/params_file.h"

namespace vtl::expr::fn {

namespace {

namespace err = core::err;

constexpr std::int64_t kWholeFile = -1;     // READ$ length: all, or one line of a stream
constexpr std::int64_t kAtEndProbe = 0;     // READ$ length: is the stream at its end?
constexpr char kEndOfFileByte = 26;         // Ctrl-Z, READ$'s answer at the end of a stream
constexpr std::int64_t kCurrentOrEnd = -1;  // READ$: the current position; WRITE: the end
constexpr std::int64_t kSaveParams = -2;    // WRITE to a name: save a parameter file
constexpr std::int64_t kReplaceFile = -3;   // WRITE to a name: the file holds only the text
constexpr std::int64_t kDefaultOpenFlags = core::open_flag::kUpdate;

// The handle a number names when it is open and no record file's.
bool open_handle(const Value& v, core::FileHandle* h) {
    const std::int64_t n = num_div_rounded(v.n, num_unit());
    if (n < 0 || n >= core::kFileHandles) return false;
    *h = static_cast<core::FileHandle>(n);
    const RecordFunctions* records = func_records();
    if (records != nullptr && records->record_handle != nullptr && records->record_handle(*h)) return false;
    return core::file_is_open(*h);
}

// Reads into the arena's free region and makes what was read the current
// entry (the entry takes the region's first bytes, where they already are).
StrVal read_into_arena(core::FileHandle h, core::FileOffset pos, std::int64_t count) {
    const StrVal region = core::arena_free_region();
    const std::span<char> dest(const_cast<char*>(region.ptr), region.len);
    const std::uint32_t wanted = count < 0 ? core::kReadLine
                                 : count > region.len ? region.len
                                                      : static_cast<std::uint32_t>(count);
    const core::FileIo io = core::file_read(h, pos, dest, wanted);
    if (!io.ok()) return core::strval_empty();
    if (core::arena_alloc(io.bytes, core::kNoFill) != err::kOk) return core::strval_empty();
    return core::arena_current();
}

ErrCode read_stream(core::FileHandle h, std::int64_t offset, std::int64_t length) {
    const core::FileOffset pos = offset < 0 ? core::kPosCurrent : offset;
    if (length == kAtEndProbe) {
        const core::FileOffset size = core::file_size(h);
        const bool at_end = offset >= 0 && size != core::kNoSize ? offset >= size : core::file_at_end(h);
        const char byte = kEndOfFileByte;
        return push_text(at_end ? StrVal{&byte, 1} : core::strval_empty());
    }
    const core::ScratchMark mark = core::arena_push();
    const StrVal got = read_into_arena(h, pos, length < 0 ? -1 : length);
    if (got.len == 0) {
        core::arena_release(mark);
        return push_text(core::strval_empty());
    }
    return err::kOk;
}

// A file's bytes from the offset, at most 65535 of them; the empty text
// for anything that fails.
ErrCode read_file(StrVal name, std::int64_t offset, std::int64_t length) {
    const core::FileOpen f = core::file_open(name, core::open_flag::kReadOnly | core::open_flag::kSilent);
    if (!f.ok()) return push_text(core::strval_empty());
    const core::FileOffset size = core::file_size(f.handle);
    if (offset < 0) offset = 0;
    std::int64_t count = size - offset;
    if (length >= 0 && length < count) count = length;
    if (count > static_cast<std::int64_t>(core::kMaxText)) count = core::kMaxText;
    StrVal got = core::strval_empty();
    if (count > 0) got = read_into_arena(f.handle, offset, count);
    core::file_close(f.handle);
    if (got.len == 0) return push_text(core::strval_empty());
    return err::kOk;
}

}  // namespace

ErrCode read_source(const FuncCall& call) {
    const ExprArgs& a = call.args;
    std::int64_t length = kWholeFile, offset = 0;
    if (ErrCode e = expr_arg_int(a, 3, kWholeFile, &length)) return e;
    if (ErrCode e = expr_arg_int(a, 2, 0, &offset)) return e;
    Value source;
    if (ErrCode e = arg_any(a, 1, &source)) return e;
    if (source.text) return read_file(source.s, offset, length);
    core::FileHandle h = 0;
    if (!open_handle(source, &h)) return err::kFileIo;
    return read_stream(h, offset, length);
}

ErrCode write_target(const FuncCall& call) {
    const ExprArgs& a = call.args;
    StrVal text;
    if (ErrCode e = expr_arg_text(a, 3, core::strval_empty(), &text)) return e;
    std::int64_t position = 0;
    if (ErrCode e = expr_arg_int(a, 2, 0, &position)) return e;
    Value target;
    if (ErrCode e = arg_any(a, 1, &target)) return e;
    if (!target.text) {
        core::FileHandle h = 0;
        if (!open_handle(target, &h)) return err::kFileIo;
        if (text.len == 0 || position < kCurrentOrEnd) return err::kFileIo;
        const core::FileIo io = core::file_write(h, position == kCurrentOrEnd ? core::kPosEnd : position, text.view());
        if (!io.ok()) return err::kFileIo;
        return push_number(0);
    }
    if (position == kSaveParams) {
        if (ErrCode e = params_save(target.s.view(), text.view())) return e;
        return push_number(0);
    }
    if (text.len == 0) return err::kFileIo;
    core::FileOffset pos = position;
    if (position == kCurrentOrEnd) {
        pos = core::kPosEnd;
    } else if (position == kReplaceFile) {
        pos = core::kPosReplace;
    } else if (position < 0) {
        return err::kFileIo;
    }
    if (core::file_save(target.s, pos, text.view()) != err::kOk) return err::kFileIo;
    return push_number(0);
}

ErrCode file_select(const FuncCall& call) {
    const ExprArgs& a = call.args;
    std::int64_t flags = kDefaultOpenFlags;
    if (ErrCode e = expr_arg_int(a, 2, kDefaultOpenFlags, &flags)) return e;
    Value first;
    if (ErrCode e = arg_any(a, 1, &first)) return e;
    if (a.count == 2) {
        if (!first.text) return err::kTypeMismatch;
        const std::uint8_t open_flags = static_cast<std::uint8_t>(flags);
        const core::FileOpen f = core::file_open(first.s, open_flags);
        // A file that cannot be opened gives the handle that is none; the
        // failure stays recorded with the name (unless opened silent).
        if (!f.ok()) return push_integer(core::kNoHandle);
        return push_integer(f.handle);
    }
    if (first.text) {
        const RecordFunctions* records = func_records();
        if (records == nullptr || records->select == nullptr) return err::kFileOutBound;
        const ErrCode status = records->select(first.s);
        if (stops(status)) return status;
        return push_integer(status);
    }
    core::FileHandle h = 0;
    if (!open_handle(first, &h)) return err::kFileIo;
    if (ErrCode e = core::file_close(h)) return e;
    return push_number(0);
}

ErrCode file_length(const FuncCall& call) {
    StrVal name;
    if (ErrCode e = expr_arg_text(call.args, 1, core::strval_empty(), &name)) return e;
    const RecordFunctions* records = func_records();
    std::int64_t count = 0;
    if (records != nullptr && records->record_count != nullptr) {
        const ErrCode e = records->record_count(name, &count);
        if (e == err::kOk) return push_integer(count);
        if (e != err::kNotHandled) return e;
    }
    return push_integer(core::file_size_by_name(name));
}

}  // namespace vtl::expr::fn
