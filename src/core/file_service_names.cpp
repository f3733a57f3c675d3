/*
 * Answers questions about names on the disk without opening a handle. Listings and entry details
 * come from one platform directory search, and dates turn the chosen time of that entry into a
 * local stamp. Each path argument is first checked silently by file_check_name, so a bad name is
 * answered and never recorded. Texts are built in the scratch arena at the caller's level.
 */
#include "core/file_service_names.h"

#include <cstring>
#include <string>

#include "core/arena.h"
#include "core/blocks.h"
#include "core/file_service_state.h"
#include "platform/os_dir.h"
#include "platform/os_env.h"
#include "platform/os_file.h"
#include "platform/os_path.h"
#include "platform/text_codec.h"

namespace vtl::core {

// file_info hands the platform's attribute bits on unchanged, so both sets of values must stay
// equal.
static_assert(file_attr::kReadOnly == platform::attr::kReadOnly && file_attr::kHidden == platform::attr::kHidden &&
              file_attr::kDirectory == platform::attr::kDirectory && file_attr::kNormal == platform::attr::kNormal);

namespace {

constexpr std::string_view kTempPrefix = "vt";

}  // namespace

StrVal file_dir_list(StrVal pattern) {
    if (ErrCode e = file_check_name(pattern, open_flag::kSilent)) return core::strval_error(e);
    const auto entries = platform::os_dir_find(pattern.view());
    if (entries.empty()) return core::strval_error(err::kFileNotFound);
    // One NUL goes between each pair of names, so n entries need n - 1 separators: "A.TXT" and "B"
    // take 5 + 1 + 1 = 7 bytes. The empty check above keeps size() - 1 from wrapping.
    std::size_t length = entries.size() - 1;
    for (const auto& e : entries) length += e.name.size();
    if (length > core::kMaxText) return core::strval_error(err::kStringTooLong);
    char* out = core::arena_alloc_ptr(static_cast<std::uint32_t>(length), core::kNoFill);
    if (out == nullptr) return core::strval_error(err::kOutOfMemory);
    char* p = out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i != 0) *p++ = '\0';
        std::memcpy(p, entries[i].name.data(), entries[i].name.size());
        p += entries[i].name.size();
    }
    // The allocation above is the arena's current entry, so the finished list is answered as that
    // entry.
    return core::arena_current();
}

ErrCode file_info(StrVal name, FileInfo& out) {
    if (ErrCode e = file_check_name(name, open_flag::kSilent)) return e;
    const auto entries = platform::os_dir_find(name.view());
    if (entries.empty()) return err::kFileNotFound;
    const platform::OsEntry& e = entries.front();
    out = FileInfo{e.attributes, e.size, e.created_ms, e.accessed_ms, e.written_ms};
    return 0;
}

std::int32_t file_date(StrVal name, FileTime which, FileDateForm form) {
    FileInfo info;
    // Any failure of file_info, a bad name or no match alike, gives kNoDate.
    if (file_info(name, info) != 0) return kNoDate;
    // Any value of which other than Created or Accessed selects the last write time.
    const std::int64_t ms = which == FileTime::Created ? info.created_ms
                            : which == FileTime::Accessed ? info.accessed_ms
                                                          : info.written_ms;
    const platform::LocalStamp stamp = platform::os_local_stamp(ms);
    return form == FileDateForm::Date ? stamp.date : stamp.ms_of_day;
}

ErrCode file_change_dir(StrVal folder) {
    // A bad name gives kFolderFailed rather than the check's own code.
    if (file_check_name(folder, open_flag::kSilent) != 0) return kFolderFailed;
    return platform::os_change_dir(folder.view()) == 0 ? 0 : kFolderFailed;
}

ErrCode file_make_dir(StrVal folder) {
    if (file_check_name(folder, open_flag::kSilent) != 0) return kFolderFailed;
    return platform::os_make_dir(folder.view()) == 0 ? 0 : kFolderFailed;
}

StrVal file_getenv(StrVal name) {
    if (ErrCode e = core::strval_error_of(name)) return core::strval_error(e);
    const auto value = platform::os_env_get(name.view());
    // A missing variable answers the empty text, the same as a variable set to nothing.
    if (!value) return core::strval_empty();
    return core::arena_text(*value);
}

StrVal file_getcwd() {
    const std::string folder = platform::os_current_dir();
    // An empty answer from the platform is taken as a folder the system cannot tell.
    if (folder.empty()) return core::strval_error(err::kFileNotFound);
    if (folder.size() > kCurrentFolderLimit) return core::strval_error(err::kStringTooLong);
    return core::arena_text(folder);
}

StrVal file_temp_name(StrVal extension) {
    if (ErrCode e = core::strval_error_of(extension)) return core::strval_error(e);
    const auto temp = platform::os_env_get("TEMP");
    const std::string folder = platform::os_path_resolve(temp ? *temp : std::string());
    std::string suffix;
    // The platform takes UTF-8, so the extension is converted from code page 1252 before joining,
    // and the created name is converted back below.
    if (extension.len != 0) suffix = "." + platform::cp1252_to_utf8(extension.view());
    std::string name;
    if (const int e = platform::os_create_temp(folder, kTempPrefix, suffix, name))
        return core::strval_error(file_os_code(e, err::kDiskIo));
    return core::arena_text(platform::utf8_to_cp1252(name));
}

}  // namespace vtl::core
