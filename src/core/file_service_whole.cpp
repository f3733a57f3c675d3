/*
 * Works on whole files by name, each call opening, using and closing its own handle. Loads read
 * straight into the arena's free region and then claim the bytes read as the current entry. The
 * text load counts its result's length before building it. Saves write through an update handle or
 * hand the bytes to the platform's replace. Line loading finds the file, perhaps through the
 * definitions folder list, and pushes the kept text of matching lines into the environment table.
 */
#include "core/file_service_whole.h"

#include <array>
#include <cstring>
#include <string>

#include "core/arena.h"
#include "core/blocks.h"
#include "core/env_table.h"
#include "core/lists.h"
#include "core/text_ops.h"
#include "core/file_service_state.h"
#include "platform/os_file.h"
#include "platform/os_path.h"
#include "platform/text_codec.h"

namespace vtl::core {

namespace {

// Read only, so a missing file is never created, and silent, so a failed open is answered without
// being recorded.
constexpr std::uint8_t kQuietRead = open_flag::kReadOnly | open_flag::kSilent;

// Where a layout puts the number field (0-based start, length; length 0
// for none) and the text it keeps.
struct LineLayout {
    std::uint8_t field_start;
    std::uint8_t field_len;
    std::uint8_t text_start;
    bool drop_last;  // the text stops before the line's last character
};

// Indexed by layout, with 0-based starts: row 1 reads columns 1-2 and keeps text from column 4.
// Rows 0 and 5 have no field, so every line reads as 0.
constexpr std::array<LineLayout, kLineLayouts> kLayouts = {{
    {0, 0, 0, false},  // 0
    {0, 2, 3, false},  // 1
    {1, 2, 3, true},   // 2
    {0, 4, 5, false},  // 3
    {0, 2, 2, false},  // 4
    {0, 0, 0, false},  // 5
    {0, 5, 0, false},  // 6
}};

// Leading blanks, a sign and digits; anything else ends the number, and a
// field without digits reads as 0.
std::int64_t field_number(std::string_view field) {
    // Examples: " -12" gives -12, "+3x" gives 3, and "" or "ab" give 0.
    std::size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
    std::int64_t value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) value = value * 10 + (field[i] - '0');
    return negative ? -value : value;
}

std::string_view clip(std::string_view line, std::size_t start, std::size_t len) {
    // A start past the line's end gives the empty text where substr would throw; a length past the
    // end is cut by substr.
    if (start >= line.size()) return {};
    return line.substr(start, len);
}

// The open of a line file: the name itself, else, for a bare name, the
// name in each folder of the definitions folder list.
FileOpen open_line_file(StrVal name) {
    FileOpen first = file_open(name, kQuietRead);
    // The folder list is tried only for a bare name: an error value, or a name whose last
    // component starts after position 0, keeps the first answer.
    if (first.ok() || core::strval_error_of(name) != 0 || platform::os_path_name_start(name.view()) != 0) return first;
    const StrVal folders = core::env_get(core::env::kSettings, core::env::kDocPath);
    const int count = core::list_count(folders, core::kListSeparator);
    for (int n = 1; n <= count; ++n) {
        core::ScratchScope scope;
        const StrVal folder = core::text_unquote(core::text_trim(core::list_field(folders, core::kListSeparator, n), core::kTrimBoth));
        if (folder.len == 0) continue;
        const char last = folder.ptr[folder.len - 1];
        // A folder ending in a separator is joined as it is; otherwise a backslash goes between,
        // so "DEFS" and "A.TXT" give "DEFS\A.TXT".
        const StrVal joined = (last == '\\' || last == '/')
                                  ? core::arena_join(folder, name)
                                  : core::arena_join(core::arena_join(folder, core::strval_of("\\")), name);
        const FileOpen o = file_open(joined, kQuietRead);
        if (o.ok()) return o;
    }
    // When no folder holds the name, the caller sees the failure of the name itself.
    return first;
}

}  // namespace

StrVal file_load(StrVal name, FileOffset pos, std::int64_t count) {
    const FileOpen o = file_open(name, open_flag::kReadOnly);
    if (!o.ok()) return core::strval_error(o.code);
    // Any negative pos, kPosCurrent or kPosEnd alike, starts at 0.
    const FileOffset start = pos < 0 ? 0 : pos;
    const FileOffset size = file_size(o.handle);
    // With kLoadAll the rest of the file is wanted: size 100 and pos 30 want 70, and a start at or
    // past the end wants 0.
    const std::int64_t want = count < 0 ? (size > start ? size - start : 0) : count;

    ErrCode code = 0;
    const StrVal room = core::arena_free_region();
    if (want > static_cast<std::int64_t>(core::kMaxText))
        code = err::kStringTooLong;
    else if (want > room.len)
        code = err::kOutOfMemory;
    if (code != 0) {
        // Recorded with the name, since kReadOnly lacks kSilent; the handle is closed before
        // answering.
        const ErrCode recorded = file_record(name.view(), code, open_flag::kReadOnly);
        file_close(o.handle);
        return core::strval_error(recorded);
    }

    const auto n = static_cast<std::uint32_t>(want);
    // The bytes land at the start of the arena's free region, which is why room.len bounds the
    // read.
    const FileIo r = file_read(o.handle, start, std::span<char>(const_cast<char*>(room.ptr), n), n);
    StrVal result;
    // An empty read at the end succeeds with the empty text; kAtEnd with bytes wanted, or fewer
    // bytes than wanted, answers err::kNullValue.
    if (r.code != 0 && !(r.code == kAtEnd && n == 0)) {
        result = core::strval_error(r.code == kAtEnd ? err::kNullValue : r.code);
    } else if (r.bytes < n) {
        result = core::strval_error(err::kNullValue);
    } else if (ErrCode e = core::arena_alloc(r.bytes, core::kNoFill)) {
        result = core::strval_error(e);
    } else {
        result = core::arena_current();  // the bytes were read where the entry starts
    }
    // A failed close is answered only when no earlier error value stands.
    if (ErrCode e = file_close(o.handle); e != 0 && core::strval_error_of(result) == 0) return core::strval_error(e);
    return result;
}

StrVal file_load_text(StrVal name, std::string_view separator) {
    // The whole file is loaded inside this scope, and only the built text leaves it through
    // copy_out.
    core::ScratchScope scope;
    const StrVal whole = file_load(name, 0, kLoadAll);
    if (core::strval_error_of(whole) != 0) return whole;
    std::string_view text = whole.view();
    // Only a Ctrl-Z as the very last byte is dropped; one elsewhere stays in the text.
    if (!text.empty() && text.back() == kCtrlZ) text.remove_suffix(1);

    // First the length, then the bytes.
    std::size_t ends = 0;
    std::size_t end_bytes = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++ends;
            end_bytes += 2;
            ++i;
        } else if (text[i] == '\r' || text[i] == '\n') {
            ++ends;
            ++end_bytes;
        }
    }
    // Example: "a" CR LF "b" CR "c" is 6 bytes with 2 ends of 3 bytes, so separator "|" gives 6 -
    // 3 + 2 = 5 bytes, "a|b|c". The loop below must treat line ends exactly as this count does, or
    // its bytes would not fill the allocation exactly.
    const std::size_t length = text.size() - end_bytes + ends * separator.size();
    if (length > core::kMaxText) return core::strval_error(file_record(name.view(), err::kStringTooLong, 0));
    char* out = core::arena_alloc_ptr(static_cast<std::uint32_t>(length), core::kNoFill);
    if (out == nullptr) return core::strval_error(file_record(name.view(), err::kOutOfMemory, 0));
    char* p = out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            std::memcpy(p, separator.data(), separator.size());
            p += separator.size();
        } else {
            *p++ = text[i];
        }
    }
    return scope.copy_out(StrVal{out, static_cast<std::uint16_t>(length)});
}

ErrCode file_save(StrVal name, FileOffset pos, std::string_view data) {
    // Flags 0: a bad name is recorded as well as answered.
    if (ErrCode e = file_check_name(name, 0)) return e;
    if (pos == kPosReplace) {
        if (const int e = platform::os_replace_file(file_os_path(name), data))
            return file_record(name.view(), file_os_code(e, err::kFileIo), 0);
        return 0;
    }
    // A failed open was already recorded by file_open, so its code is answered as it is.
    const FileOpen o = file_open(name, open_flag::kUpdate);
    if (!o.ok()) return o.code;
    const FileIo w = file_write(o.handle, pos, data);
    // The handle is closed even after a failed write, and a failure of either answers
    // err::kFileIo.
    const ErrCode closed = file_close(o.handle);
    return w.ok() && closed == 0 ? 0 : err::kFileIo;
}

ErrCode file_replace_unrecorded(StrVal name, std::string_view data) {
    if (ErrCode e = file_check_name(name, open_flag::kSilent)) return e;
    if (const int e = platform::os_replace_file(file_os_path(name), data)) return file_os_code(e, err::kFileIo);
    return 0;
}

FileOffset file_size_by_name(StrVal name) {
    const FileOpen o = file_open(name, kQuietRead);
    if (!o.ok()) return 0;
    const FileOffset size = file_size(o.handle);
    file_close(o.handle);
    return size < 0 ? 0 : size;
}

bool file_exists(StrVal name) {
    if (file_check_name(name, open_flag::kSilent) != 0) return false;
    return platform::os_path_exists(file_os_path(name));
}

ErrCode file_remove(StrVal name) {
    if (ErrCode e = file_check_name(name, open_flag::kSilent)) return e;
    if (const int e = platform::os_remove(file_os_path(name))) return file_os_code(e, err::kFileIo);
    return 0;
}

ErrCode file_rename(StrVal old_name, StrVal new_name) {
    if (ErrCode e = file_check_name(old_name, open_flag::kSilent)) return e;
    if (ErrCode e = file_check_name(new_name, open_flag::kSilent)) return e;
    const std::string from = file_os_path(old_name);
    std::string to = file_os_path(new_name);
    bool no_replace = true;
    if (to == from) {
        // The new name finds the old file: only the spelling changes.
        const std::string_view wanted = new_name.view().substr(platform::os_path_name_start(new_name.view()));
        // The target keeps the old file's folder and takes the new name's last component in the
        // caller's spelling, converted to UTF-8: old "DATA\report.txt" and new "data\Report.TXT"
        // give a target ending in "Report.TXT".
        const std::size_t slash = from.find_last_of('/');
        to = (slash == std::string::npos ? std::string() : from.substr(0, slash + 1)) + platform::cp1252_to_utf8(wanted);
        if (to == from) return 0;
        // The target now names the old file itself, so replacing must be allowed; every other
        // rename keeps no_replace, so a taken name fails.
        no_replace = false;
    }
    if (const int e = platform::os_rename(from, to, no_replace)) return file_os_code(e, err::kFileIo);
    return 0;
}

FileLines file_load_lines(StrVal name, int layout, std::int32_t wanted, int section) {
    const FileOpen o = open_line_file(name);
    if (!o.ok()) return FileLines{0, o.code};
    const LineLayout& form = kLayouts[layout > 0 && layout < kLineLayouts ? layout : 0];
    FileLines out;
    for (;;) {
        core::ScratchScope scope;
        const StrVal line = file_read_line(o.handle);
        if (ErrCode e = core::strval_error_of(line)) {
            // An error value of err::kDiskIo ends the load the way the end of the file does,
            // leaving the code 0; any other error value stops it and is answered.
            if (e != err::kDiskIo) out.code = e;
            break;
        }
        const std::string_view text = line.view();
        const std::int64_t number = form.field_len == 0 ? 0 : field_number(clip(text, form.field_start, form.field_len));
        if (number != wanted) continue;
        std::string_view kept = clip(text, form.text_start, std::string_view::npos);
        // With layout 2, "A07Nameq" reads field "07" as 7 and keeps "Name". A line no longer than
        // text_start keeps nothing.
        if (form.drop_last) kept = text.size() > form.text_start ? kept.substr(0, kept.size() - 1) : std::string_view();
        if (ErrCode e = core::env_push(section, core::strval_of(kept))) {
            out.code = e;
            break;
        }
        ++out.count;
    }
    // The close's code is ignored; a load that kept no line and met no failure answers kNoLines.
    file_close(o.handle);
    if (out.code == 0 && out.count == 0) out.code = kNoLines;
    return out;
}

}  // namespace vtl::core
